#pragma once
// Object paths as scenario scripts write them: names from a root of the loaded scenes, "/"
// between them, and "name[i]" for the i-th of same-named siblings (World::FindPath reads them,
// GameObject::path() writes them).

#include "platform/data/Registry.h"
#include "platform/engine/World.h"

namespace rl {

// Reads and writes references through the world's paths, naming the world's types.
class WorldRefContext final : public RefContext {
 public:
  explicit WorldRefContext(const World& world) : RefContext(world.types()), world_(world) {}
  GameObject* Resolve(std::string_view path) const override { return world_.FindPath(path); }

 private:
  const World& world_;
};

}  // namespace rl
