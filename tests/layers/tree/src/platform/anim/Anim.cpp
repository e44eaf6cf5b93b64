#include "platform/data/Fine.h"
#include "platform/physics/Rigidbody.h"
