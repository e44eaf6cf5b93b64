#pragma once
// A data file parsed with the line of every value kept, so that the loader can say where a
// problem is. Internal to the data layer.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Value.h"

namespace rl {

// The place of one value of a document, stored in document order (a value, then what it holds).
struct ValueLine {
  uint32_t line = 0;  // 1-based line where the value starts
  uint32_t size = 1;  // this value and everything inside it, counted in values
};

struct JsonDocument {
  Value root;
  std::vector<ValueLine> lines;  // lines[0] is the root; a container's first member follows it
};

// Where and why a text is not JSON.
struct JsonSyntaxError {
  uint32_t line = 1;
  std::string pointer;  // JSON pointer of the value being read ("" for the whole text)
  std::string message;  // the parser's own words, without its position prefix
};

// Deeper nesting is refused as malformed: the loader and Value's destructor recurse per level.
inline constexpr size_t kMaxJsonDepth = 256;

// Parses one JSON value; integers stay integers, other numbers become doubles. False, with
// `error` filled, when the text is not exactly one JSON value.
bool ParseDocument(std::string_view text, JsonDocument& out, JsonSyntaxError& error);

// "~" and "/" escaped as a JSON pointer segment needs them.
std::string EscapePointerSegment(std::string_view segment);

}  // namespace rl
