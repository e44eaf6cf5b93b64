/*
 * Keeps the table of component types, found by name or by C++ type, and holds the value readers
 * that the field traits share. A reader returns false and fills `error` when a value does not fit,
 * and the traits assign the member only after success, so a refused value leaves the field as it
 * was. Callers add context in front of the message, such as the entry's index.
 */
#include "platform/data/Registry.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace rl {

const FieldInfo* TypeInfo::Field(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const ActionInfo* TypeInfo::Action(std::string_view n) const {
  for (const auto& a : actions)
    if (a.name == n) return &a;
  return nullptr;
}

// Finds or creates the entry for a name. Each entry is allocated on its own, so pointers to it
// stay valid as more types are added. An existing entry keeps its fields and actions until
// TypeBuilder replaces those with the same name.
TypeInfo& TypeRegistry::Slot(const std::string& name, std::type_index type) {
  auto it = byName_.find(name);
  if (it == byName_.end()) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    it = byName_.emplace(name, std::move(info)).first;
  }
  it->second->type = type;
  byType_[type] = it->second.get();
  return *it->second;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

// Comes out sorted by name, the order of the map.
std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (const auto& [name, info] : byName_) out.push_back(info.get());
  return out;
}

namespace field {

std::string DescribeNames(const std::vector<std::string>& names) {
  std::string s = "one of";
  for (size_t i = 0; i < names.size(); ++i) s += (i ? ", \"" : " \"") + names[i] + "\"";
  return s;
}

std::string EntriesProblem(size_t needed, size_t has) {
  return fmt::format("needs at least {} {}, has {}", needed, needed == 1 ? "entry" : "entries", has);
}

// Accepts a whole number written as a decimal: 3.0 reads as 3, while 2.5 is refused. The 9e15
// bound lies just below 2^53, where doubles still hold every integer exactly. `out` may already be
// written when the range test fails, so use it only on true.
bool ReadInt(const Value& v, int64_t lo, int64_t hi, int64_t& out, std::string& error) {
  if (v.isInt()) {
    out = v.asInt();
  } else if (v.isNumber() && std::floor(v.asDouble()) == v.asDouble() && std::abs(v.asDouble()) < 9e15) {
    out = static_cast<int64_t>(v.asDouble());
  } else {
    error = std::string("expected an integer, got ") + v.kindName();
    return false;
  }
  if (out < lo || out > hi) {
    error = fmt::format("{} is out of range ({} to {})", out, lo, hi);
    return false;
  }
  return true;
}

bool ReadNumber(const Value& v, double& out, std::string& error) {
  if (!v.isNumber()) {
    error = std::string("expected a number, got ") + v.kindName();
    return false;
  }
  // Every number field is a float: a value beyond its range would become infinite without a word.
  const double d = v.asDouble();
  // For example 1e39 is finite as a double but is refused here.
  if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    error = fmt::format("{} does not fit a number field (at most {:g} either way)", d,
                        static_cast<double>(std::numeric_limits<float>::max()));
    return false;
  }
  out = d;
  return true;
}

bool ReadVec3(const Value& v, Vec3& out, std::string& error) {
  if (!v.isList() || v.asList().size() != 3) {
    error = std::string("expected [x, y, z], got ") +
            (v.isList() ? fmt::format("a list of {}", v.asList().size()) : v.kindName());
    return false;
  }
  Vec3 r;
  for (int i = 0; i < 3; ++i) {
    double d;
    if (!ReadNumber(v.asList()[static_cast<size_t>(i)], d, error)) return false;
    r[i] = static_cast<float>(d);
  }
  // Copied only once all three numbers are read, so [1, 2, "a"] leaves `out` untouched.
  out = r;
  return true;
}

bool WithinRange(const Value& v, const NumberRange& range, std::string& error) {
  if (v.isNumber()) {
    const double d = v.asDouble();
    // Both ends are included. NaN fails both comparisons and is refused.
    if (d >= range.lo && d <= range.hi) return true;
    error = fmt::format("{} is out of range for {} ({:g} to {:g})", d, range.what, range.lo, range.hi);
    return false;
  }
  if (v.isList()) {
    const Value::List& list = v.asList();
    for (size_t i = 0; i < list.size(); ++i)
      if (!WithinRange(list[i], range, error)) {
        // Each level of nesting adds its own prefix, as in "entry 1: entry 0: ...".
        error = fmt::format("entry {}: {}", i, error);
        return false;
      }
  }
  // Strings, nulls and the like pass: the setter wrapped by TypeBuilder::Range runs next and
  // reports a wrong kind itself.
  return true;
}

Value WriteVec3(Vec3 v) { return Value::List{Value(v.x), Value(v.y), Value(v.z)}; }

// True with a null `out` means the data says null, which clears the reference; callers must test
// for it before using the object.
bool ReadObject(const Value& v, const RefContext& ctx, GameObject*& out, std::string& error) {
  if (v.isNull()) {
    out = nullptr;
    return true;
  }
  if (!v.isString()) {
    error = std::string("expected an object path or null, got ") + v.kindName();
    return false;
  }
  out = ctx.Resolve(v.asString());
  if (!out) {
    error = "no object at path \"" + v.asString() + "\"";
    return false;
  }
  return true;
}

// Used in messages and type descriptions, so an unknown type gets a general word rather than an
// error.
std::string ComponentTypeName(const TypeRegistry* registry, std::type_index type) {
  const TypeInfo* info = registry ? registry->Find(type) : nullptr;
  return info ? info->name : std::string("component");
}

}  // namespace field
}  // namespace rl
