#include <vector>
#include <glm/vec3.hpp>
#include <fmt/format.h>
#include "platform/engine/Fine.h"
#include "game/flow/SavedKeys.h"
#include <unistd.h>
#include <nlohmann/json.hpp>
