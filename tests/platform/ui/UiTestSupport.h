#pragma once
// Shared by the UI tests: references resolved as scene paths of a world, and field writes
// through the registry the way scene data and scripts make them.

#include <string>
#include <string_view>

#include "platform/data/Registry.h"
#include "platform/engine/World.h"

namespace rl::test {

// The UI tests' registry: the UI types, and what a test adds to it.
TypeRegistry& UiTestTypes();

class WorldPaths final : public RefContext {
 public:
  explicit WorldPaths(const World& world) : RefContext(&UiTestTypes()), world_(world) {}
  GameObject* Resolve(std::string_view path) const override { return world_.FindPath(path); }

 private:
  const World& world_;
};

// Writes a registered field of `component` from `value`; the refusal message, or "" when taken.
std::string SetField(Component& component, std::string_view field, const Value& value, const RefContext& ctx);
// The problems the type's validator finds, as "field: message" lines joined by "; ".
std::string Problems(const Component& component);

}  // namespace rl::test
