#pragma once
// Object paths as scenario scripts write them: names from a root of the loaded scenes, "/"
// between them, and "name[i]" for the i-th of same-named siblings (see World::FindPath).

#include <string>

#include "platform/data/Registry.h"
#include "platform/engine/World.h"

namespace rl {

// The path that World::FindPath resolves back to `object`; "[i]" only where a name repeats.
std::string PathInWorld(const World& world, const GameObject& object);

// Reads and writes references through the world's paths, naming the world's types.
class WorldRefContext final : public RefContext {
 public:
  explicit WorldRefContext(const World& world) : RefContext(world.types()), world_(world) {}
  GameObject* Resolve(std::string_view path) const override { return world_.FindPath(path); }
  std::string PathOf(const GameObject& object) const override { return PathInWorld(world_, object); }

 private:
  const World& world_;
};

}  // namespace rl
