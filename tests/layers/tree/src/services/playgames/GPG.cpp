#include "game/flow/SavedKeys.h"
#include "services/playgames/Fine.h"
