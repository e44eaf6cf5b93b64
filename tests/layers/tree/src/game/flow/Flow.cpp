#include "platform/weaponkit/Fine.h"
#include "game/enemies/Steering.h"
#include "ads/mediation/AdManager.h"
