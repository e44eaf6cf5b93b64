#pragma once
// A JSON-shaped value without the JSON library: what the type registry reads and writes, so that
// the game's headers never pull in the parser. Data files and scenario scripts convert at the edge
// (see Json.h).

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace rl {

class Value {
 public:
  using List = std::vector<Value>;
  using Object = std::vector<std::pair<std::string, Value>>;  // authored key order

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(int i) : v_(static_cast<int64_t>(i)) {}
  Value(int64_t i) : v_(i) {}
  Value(float f) : v_(f) {}
  Value(double d) : v_(d) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(List l) : v_(std::move(l)) {}
  Value(Object o) : v_(std::move(o)) {}

  bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
  bool isBool() const { return std::holds_alternative<bool>(v_); }
  bool isInt() const { return std::holds_alternative<int64_t>(v_); }
  // Any number: integer, float or double.
  bool isNumber() const { return isInt() || std::holds_alternative<float>(v_) || std::holds_alternative<double>(v_); }
  bool isString() const { return std::holds_alternative<std::string>(v_); }
  bool isList() const { return std::holds_alternative<List>(v_); }
  bool isObject() const { return std::holds_alternative<Object>(v_); }

  bool asBool() const { return std::get<bool>(v_); }
  int64_t asInt() const { return std::get<int64_t>(v_); }
  double asDouble() const;  // any number
  const std::string& asString() const { return std::get<std::string>(v_); }
  const List& asList() const { return std::get<List>(v_); }
  const Object& asObject() const { return std::get<Object>(v_); }
  // A member of an object, or nullptr.
  const Value* Member(std::string_view key) const;

  // "null", "a boolean", "an integer", "a number", "a string", "a list", "an object".
  const char* kindName() const;

  // Numbers compare by value whatever their kind.
  friend bool operator==(const Value& a, const Value& b);

  // Floats are kept as floats so that they print back as written ("0.1", not "0.100000001").
  using Storage = std::variant<std::monostate, bool, int64_t, float, double, std::string, List, Object>;
  const Storage& storage() const { return v_; }

 private:
  Storage v_;
};

}  // namespace rl
