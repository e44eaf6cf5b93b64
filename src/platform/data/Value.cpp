/*
 * Reads, names and compares the kinds a JSON-shaped value can hold, working directly on its
 * variant.
 */
#include "platform/data/Value.h"

namespace rl {

double Value::asDouble() const {
  if (auto* i = std::get_if<int64_t>(&v_)) return static_cast<double>(*i);
  if (auto* f = std::get_if<float>(&v_)) return static_cast<double>(*f);
  return std::get<double>(v_);
}

const Value* Value::Member(std::string_view key) const {
  if (!isObject()) return nullptr;
  for (const auto& [k, v] : asObject())
    if (k == key) return &v;
  return nullptr;
}

const char* Value::kindName() const {
  // The cases follow the order of the alternatives in Storage, so reordering that variant changes
  // these words.
  switch (v_.index()) {
    case 0: return "null";
    case 1: return "a boolean";
    case 2: return "an integer";
    case 3:
    case 4: return "a number";
    case 5: return "a string";
    case 6: return "a list";
    default: return "an object";
  }
}

bool operator==(const Value& a, const Value& b) {
  if (a.isNumber() && b.isNumber()) {
    // Two integers compare exactly: as doubles, 9007199254740993 would equal 9007199254740992.
    // Mixed kinds, such as 1 and 1.0, compare as doubles.
    if (a.isInt() && b.isInt()) return a.asInt() == b.asInt();
    return a.asDouble() == b.asDouble();
  }
  return a.v_ == b.v_;
}

}  // namespace rl
