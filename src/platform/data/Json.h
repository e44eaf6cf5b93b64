#pragma once
// JSON text <-> Value, for the edges (scenario scripts, trace output, tools). The JSON library
// itself stays inside platform/data.

#include <optional>
#include <string>
#include <string_view>

#include "platform/data/Value.h"

namespace rl {

// Empty, with the parser's message in `error`, when the text is not one JSON value.
std::optional<Value> ParseJson(std::string_view text, std::string* error = nullptr);
// Compact JSON ("[1,2.5,\"a\"]", objects in their key order); floats print in their shortest
// form that reads back to the same float.
std::string ToJson(const Value& value);

}  // namespace rl
