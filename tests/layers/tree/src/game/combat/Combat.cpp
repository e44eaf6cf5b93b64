#include "game/flow/Fine.h"
#include "game/tanks/TankScript.h"
