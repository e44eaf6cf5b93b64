#include "ads/mediation/AdManager.h"
