#include "game/flow/Fine.h"
#include <SDL.h>
#include <epoxy/gl.h>
#include <CLI/CLI.hpp>
#include "platform/physics/PhysicsWorld_local.h"
