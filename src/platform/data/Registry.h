#pragma once
// The type registry: every component type registers its name, a factory, its fields (for scene
// data and scenario set/print) and its public no-argument operations (for buttons and scenario
// press). One table per type, written next to the type:
//
//   void GameMaster::Register(TypeRegistry& r) {
//     r.Add<GameMaster>("GameMaster")
//         .Field("totalHealthBarLength", &GameMaster::totalHealthBarLength)
//         .Field("functionScript", &GameMaster::functionScript);
//   }
//
// Field types are described by FieldTraits<M>; a module may specialise it for its own records.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/data/Value.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace rl {

class TypeRegistry;

// How references are read and written: object paths as the data or script names them, and the
// component types they may name (null: none known).
class RefContext {
 public:
  explicit RefContext(const TypeRegistry* registry = nullptr) : registry_(registry) {}
  virtual ~RefContext() = default;
  const TypeRegistry* registry() const { return registry_; }
  // The object at `path`, or nullptr.
  virtual GameObject* Resolve(std::string_view path) const = 0;
  // The path written for a reference to `object`; by default the world's path, read back by
  // World::FindPath.
  virtual std::string PathOf(const GameObject& object) const { return object.path(); }

 private:
  const TypeRegistry* registry_;
};

// The values a number field with a physical meaning can take: far beyond what the game plays
// with, well inside what its arithmetic bears (a speed times the frames of a level, the sum of a
// dozen angles, a wait added to the clock). Each number of the field (the entries of a list or
// of [x, y, z] too) must lie in [lo, hi]; docs/scene-format.md has the table of fields.
struct NumberRange {
  double lo = 0;
  double hi = 0;
  const char* what = "";  // "a speed (units a second)"
};

namespace limit {
inline constexpr NumberRange kSpeed{0, 1e4, "a speed (units a second)"};
inline constexpr NumberRange kVelocity{-1e4, 1e4, "a velocity (units a second)"};
inline constexpr NumberRange kAcceleration{-1e5, 1e5, "an acceleration (units a second squared)"};
inline constexpr NumberRange kSeconds{0, 1e6, "a time (seconds)"};
inline constexpr NumberRange kDistance{0, 1e6, "a distance (units)"};
inline constexpr NumberRange kAngle{-1e5, 1e5, "an angle (degrees)"};
inline constexpr NumberRange kTurnRate{0, 1e5, "a turning rate"};
inline constexpr NumberRange kScale{-1e3, 1e3, "a scale"};
inline constexpr NumberRange kFrames{0, 1e4, "a number of frames"};
}  // namespace limit

struct FieldInfo {
  std::string name;
  std::string typeName;  // for messages and docs: "integer", "list of objects", ...
  std::function<Value(const Component&, const RefContext&)> get;
  // On failure leaves the field as it was and says why in `error`.
  std::function<bool(Component&, const Value&, const RefContext&, std::string& error)> set;
  // Keeps the field's value as it is now; what it returns puts exactly that value back. For a
  // write that later checks refuse: the printed value, read back, may differ (or be refused).
  std::function<std::function<void(Component&)>(const Component&)> keep;
  // For list fields: the fewest entries a loaded object may have (0: no limit). Checked by the
  // loader and `ridgeline check` like a `validate` hook, as "needs at least N entries, has M".
  size_t minEntries = 0;
  // For number fields with a physical meaning (TypeBuilder::Range); checked by `set` itself.
  std::optional<NumberRange> range;
};

// A problem a type finds in its own loaded fields ("needs at least 1 entry, has 0"), reported
// by the loader against the named field's place in the file.
struct FieldProblem {
  std::string field;
  std::string message;
  // A warning: data the game copes with at run time in a defined way (the type reports it then
  // itself). `ridgeline check` lists it without failing; a load ignores it.
  bool warning = false;
};

struct ActionInfo {
  std::string name;
  std::function<void(Component&)> run;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::function<Component*(GameObject&)> findOn;  // the first component of this type on an object
  std::vector<FieldInfo> fields;
  std::vector<ActionInfo> actions;
  // Checks the fields after a load has set them and resolved references; optional.
  std::function<void(const Component&, std::vector<FieldProblem>&)> validate;

  const FieldInfo* Field(std::string_view n) const;
  const ActionInfo* Action(std::string_view n) const;
};

template <class M>
struct FieldTraits;  // specialised below for the supported field types

namespace field {
// "one of \"A\", \"B\"": for enumeration fields.
std::string DescribeNames(const std::vector<std::string>& names);
// "needs at least 3 entries, has 2": the words of a list that is too short, for `validate` hooks
// that check lengths themselves.
std::string EntriesProblem(size_t needed, size_t has);
// True when every number in `v` (itself, or the entries of a list, at any depth) lies in the
// range; other values pass, for the field's own reading to judge.
bool WithinRange(const Value& v, const NumberRange& range, std::string& error);

// The words for a field type: FieldTraits<M>::TypeName(registry) where the traits name component
// types (references), else FieldTraits<M>::TypeName().
template <class M>
std::string TypeNameOf(const TypeRegistry& registry) {
  if constexpr (requires { FieldTraits<M>::TypeName(registry); }) return FieldTraits<M>::TypeName(registry);
  else return FieldTraits<M>::TypeName();
}
}  // namespace field

template <class T>
class TypeBuilder {
 public:
  TypeBuilder(const TypeRegistry& registry, TypeInfo& info) : registry_(registry), info_(info) {}

  template <class M>
  TypeBuilder& Field(std::string name, M T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = field::TypeNameOf<M>(registry_);
    f.get = [member](const Component& c, const RefContext& ctx) {
      return FieldTraits<M>::Get(static_cast<const T&>(c).*member, ctx);
    };
    f.set = [member](Component& c, const Value& v, const RefContext& ctx, std::string& error) {
      return FieldTraits<M>::Set(static_cast<T&>(c).*member, v, ctx, error);
    };
    if constexpr (std::is_copy_constructible_v<M> && std::is_copy_assignable_v<M>) {
      f.keep = [member](const Component& c) -> std::function<void(Component&)> {
        return [member, kept = static_cast<const T&>(c).*member](Component& to) { static_cast<T&>(to).*member = kept; };
      };
    } else {
      // A member that cannot be copied is a read-only view (the ads adapter's state): its writes
      // are all refused, so there is nothing to put back.
      f.keep = [](const Component&) -> std::function<void(Component&)> { return [](Component&) {}; };
    }
    lastField_ = f.name;
    Replace(info_.fields, std::move(f));
    return *this;
  }

  // A field declared in a base class of T, registered as T's own (the table still names it).
  template <class M, class Base>
  requires(std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>) TypeBuilder& Field(std::string name,
                                                                                      M Base::*member) {
    return Field<M>(std::move(name), static_cast<M T::*>(member));
  }

  // An enumeration field, written as a member name or its number.
  template <class E>
  TypeBuilder& EnumField(std::string name, E T::*member, std::vector<std::string> names) {
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = field::DescribeNames(names);
    f.get = [member, names](const Component& c, const RefContext&) -> Value {
      auto i = static_cast<int64_t>((static_cast<const T&>(c).*member));
      return i >= 0 && static_cast<size_t>(i) < names.size() ? Value(names[static_cast<size_t>(i)]) : Value(i);
    };
    f.set = [member, names](Component& c, const Value& v, const RefContext&, std::string& error) {
      // A number must name a member: game code indexes tables by these values.
      if (v.isInt() && v.asInt() >= 0 && static_cast<uint64_t>(v.asInt()) < names.size()) {
        static_cast<T&>(c).*member = static_cast<E>(v.asInt());
        return true;
      }
      if (v.isString())
        for (size_t i = 0; i < names.size(); ++i)
          if (names[i] == v.asString()) {
            static_cast<T&>(c).*member = static_cast<E>(i);
            return true;
          }
      error = "expected " + field::DescribeNames(names) + ", got " +
              (v.isString() ? "\"" + v.asString() + "\""
               : v.isInt()  ? std::to_string(v.asInt())
                            : v.kindName());
      return false;
    };
    f.keep = [member](const Component& c) -> std::function<void(Component&)> {
      return [member, kept = static_cast<const T&>(c).*member](Component& to) { static_cast<T&>(to).*member = kept; };
    };
    lastField_ = f.name;
    Replace(info_.fields, std::move(f));
    return *this;
  }

  // The list field registered just before needs at least `count` entries once loaded:
  //   r.Add<LevelManager>("LevelManager").Field("level1", &LevelManager::level1).MinEntries(1);
  TypeBuilder& MinEntries(size_t count) {
    for (auto& f : info_.fields)
      if (f.name == lastField_) f.minEntries = count;
    return *this;
  }

  // The number field registered just before holds values in `range` only; anything else is
  // refused as it is set, by the loader and by scenario `set` lines alike:
  //   r.Add<PlayerController>("PlayerController").Field("walkSpeed", &PlayerController::walkSpeed).Range(limit::kSpeed);
  TypeBuilder& Range(NumberRange range) {
    for (auto& f : info_.fields)
      if (f.name == lastField_) {
        f.range = range;
        f.set = [set = std::move(f.set), range](Component& c, const Value& v, const RefContext& ctx,
                                                std::string& error) {
          return field::WithinRange(v, range, error) && set(c, v, ctx, error);
        };
      }
    return *this;
  }

  // Checks run by the loader and `ridgeline check` once the fields are set and references
  // resolved (after every object of the file has its fields). Each FieldProblem is reported at
  // that field's place in the file: where the field is written, else at the component's entry,
  // else (a field that comes from a template) at the instance. Not run for a component whose
  // own fields failed to load.
  TypeBuilder& Validate(std::function<void(const T&, std::vector<FieldProblem>&)> fn) {
    info_.validate = [fn = std::move(fn)](const Component& c, std::vector<FieldProblem>& out) {
      fn(static_cast<const T&>(c), out);
    };
    return *this;
  }

  TypeBuilder& Action(std::string name, void (T::*fn)()) {
    Replace(info_.actions, ActionInfo{std::move(name), [fn](Component& c) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  // An operation declared in a base class of T.
  template <class Base>
  requires(std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>) TypeBuilder& Action(std::string name,
                                                                                       void (Base::*fn)()) {
    return Action(std::move(name), static_cast<void (T::*)()>(fn));
  }

 private:
  template <class Info>
  static void Replace(std::vector<Info>& list, Info item) {
    for (auto& existing : list)
      if (existing.name == item.name) {
        existing = std::move(item);
        return;
      }
    list.push_back(std::move(item));
  }
  const TypeRegistry& registry_;
  TypeInfo& info_;
  std::string lastField_;  // the field MinEntries applies to
};

// One per program run (or test), passed to what reads data or names types: the asset library,
// the worlds it loads into (World::types), the script player.
class TypeRegistry {
 public:
  // Registering a type again (same name, same C++ type) refreshes its table.
  template <class T>
  TypeBuilder<T> Add(std::string name) {
    TypeInfo& info = Slot(name, typeid(T));
    info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    info.findOn = [](GameObject& o) -> Component* { return o.GetComponent<T>(); };
    return TypeBuilder<T>(*this, info);
  }

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  const TypeInfo* Of(const Component& c) const { return Find(std::type_index(typeid(c))); }
  template <class T>
  const TypeInfo* Of() const {
    return Find(std::type_index(typeid(T)));
  }
  std::vector<const TypeInfo*> All() const;

 private:
  TypeInfo& Slot(const std::string& name, std::type_index type);
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
};

// --- Field types ---------------------------------------------------------------------------------

namespace field {
bool ReadInt(const Value& v, int64_t lo, int64_t hi, int64_t& out, std::string& error);
// A number that fits a float (every number field is one); larger magnitudes are an error.
bool ReadNumber(const Value& v, double& out, std::string& error);
bool ReadVec3(const Value& v, Vec3& out, std::string& error);
Value WriteVec3(Vec3 v);
// The object a reference names: null for null; an error when the path names nothing.
bool ReadObject(const Value& v, const RefContext& ctx, GameObject*& out, std::string& error);
// The registered name of a component type, or "component" when `registry` is null or lacks it.
std::string ComponentTypeName(const TypeRegistry* registry, std::type_index type);
}  // namespace field

template <>
struct FieldTraits<bool> {
  static std::string TypeName() { return "boolean"; }
  static Value Get(bool b, const RefContext&) { return b; }
  static bool Set(bool& m, const Value& v, const RefContext&, std::string& error) {
    if (!v.isBool()) {
      error = std::string("expected a boolean, got ") + v.kindName();
      return false;
    }
    m = v.asBool();
    return true;
  }
};

template <>
struct FieldTraits<int32_t> {
  static std::string TypeName() { return "integer"; }
  static Value Get(int32_t i, const RefContext&) { return i; }
  static bool Set(int32_t& m, const Value& v, const RefContext&, std::string& error) {
    int64_t out;
    if (!field::ReadInt(v, INT32_MIN, INT32_MAX, out, error)) return false;
    m = static_cast<int32_t>(out);
    return true;
  }
};

template <>
struct FieldTraits<float> {
  static std::string TypeName() { return "number"; }
  static Value Get(float f, const RefContext&) { return f; }
  static bool Set(float& m, const Value& v, const RefContext&, std::string& error) {
    double d;
    if (!field::ReadNumber(v, d, error)) return false;
    m = static_cast<float>(d);
    return true;
  }
};

template <>
struct FieldTraits<std::string> {
  static std::string TypeName() { return "string"; }
  static Value Get(const std::string& s, const RefContext&) { return s; }
  static bool Set(std::string& m, const Value& v, const RefContext&, std::string& error) {
    if (!v.isString()) {
      error = std::string("expected a string, got ") + v.kindName();
      return false;
    }
    m = v.asString();
    return true;
  }
};

template <>
struct FieldTraits<Vec3> {
  static std::string TypeName() { return "[x, y, z]"; }
  static Value Get(Vec3 p, const RefContext&) { return field::WriteVec3(p); }
  static bool Set(Vec3& m, const Value& v, const RefContext&, std::string& error) {
    return field::ReadVec3(v, m, error);
  }
};

// Rotations are written as Euler angles in degrees, [x, y, z].
template <>
struct FieldTraits<Quat> {
  static std::string TypeName() { return "[x, y, z] degrees"; }
  static Value Get(const Quat& q, const RefContext&) { return field::WriteVec3(ToEulerDegrees(q)); }
  static bool Set(Quat& m, const Value& v, const RefContext&, std::string& error) {
    Vec3 e;
    if (!field::ReadVec3(v, e, error)) return false;
    m = EulerDegrees(e);
    return true;
  }
};

template <>
struct FieldTraits<Ref<GameObject>> {
  static std::string TypeName() { return "object path"; }
  static Value Get(const Ref<GameObject>& r, const RefContext& ctx) { return r ? Value(ctx.PathOf(*r)) : Value(); }
  static bool Set(Ref<GameObject>& m, const Value& v, const RefContext& ctx, std::string& error) {
    GameObject* o;
    if (!field::ReadObject(v, ctx, o, error)) return false;
    m = o;
    return true;
  }
};

// A reference to a component, written as the path of the object that carries it.
template <class C>
struct FieldTraits<Ref<C>> {
  static std::string TypeName(const TypeRegistry& registry) {
    return "path of an object with " + field::ComponentTypeName(&registry, typeid(C));
  }
  static Value Get(const Ref<C>& r, const RefContext& ctx) { return r ? Value(ctx.PathOf(r->gameObject())) : Value(); }
  static bool Set(Ref<C>& m, const Value& v, const RefContext& ctx, std::string& error) {
    GameObject* o;
    if (!field::ReadObject(v, ctx, o, error)) return false;
    if (!o) {
      m = nullptr;
      return true;
    }
    C* c = o->GetComponent<C>();
    if (!c) {
      error = "object \"" + v.asString() + "\" has no " + field::ComponentTypeName(ctx.registry(), typeid(C));
      return false;
    }
    m = c;
    return true;
  }
};

template <class M>
struct FieldTraits<std::vector<M>> {
  static std::string TypeName() { return "list of " + FieldTraits<M>::TypeName(); }
  static std::string TypeName(const TypeRegistry& registry) { return "list of " + field::TypeNameOf<M>(registry); }
  static Value Get(const std::vector<M>& list, const RefContext& ctx) {
    Value::List out;
    out.reserve(list.size());
    for (const M& item : list) out.push_back(FieldTraits<M>::Get(item, ctx));
    return out;
  }
  static bool Set(std::vector<M>& m, const Value& v, const RefContext& ctx, std::string& error) {
    if (!v.isList()) {
      error = std::string("expected a list, got ") + v.kindName();
      return false;
    }
    std::vector<M> out(v.asList().size());
    for (size_t i = 0; i < out.size(); ++i)
      if (!FieldTraits<M>::Set(out[i], v.asList()[i], ctx, error)) {
        error = "entry " + std::to_string(i) + ": " + error;
        return false;
      }
    m = std::move(out);
    return true;
  }
};

}  // namespace rl
