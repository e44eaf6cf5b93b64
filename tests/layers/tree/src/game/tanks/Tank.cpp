#include "game/enemies/Steering.h"
#include "game/flow/Fine.h"
#include <SDL.h>
#include <btBulletDynamicsCommon.h>
#include <sqlite3.h>
