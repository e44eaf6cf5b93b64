#include "game/flow/Fine.h"
#include <SDL.h>
#include <epoxy/gl.h>
#include <CLI/CLI.hpp>
