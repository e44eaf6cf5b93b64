/*
 * Writes an object's path by climbing its parents to a root, then joining the names from the root
 * down. Step names one level at a time, and PathInWorld passes it the parent's children, or the
 * world's roots at the top.
 */
#include "app/WorldPaths.h"

#include <vector>

namespace rl {
namespace {

// "name", or "name[i]" when an earlier sibling has the same name.
template <class Siblings, class NameOf>
std::string Step(const GameObject& object, const Siblings& siblings, NameOf nameOf) {
  // Only same-named siblings ahead of the object count: among A, B, A the last becomes A[1].
  size_t index = 0;
  for (const auto& s : siblings) {
    const GameObject& o = nameOf(s);
    if (&o == &object) break;
    if (o.name() == object.name()) ++index;
  }
  return index == 0 ? object.name() : object.name() + "[" + std::to_string(index) + "]";
}

}  // namespace

std::string PathInWorld(const World& world, const GameObject& object) {
  std::vector<const GameObject*> chain;
  for (const Transform* t = &object.transform(); t; t = t->parent()) chain.push_back(&t->gameObject());
  std::string path;
  for (size_t i = chain.size(); i-- > 0;) {
    const GameObject& o = *chain[i];
    std::string step;
    if (const Transform* parent = o.transform().parent())
      step = Step(o, parent->children(), [](const Transform* t) -> const GameObject& { return t->gameObject(); });
    else
      step = Step(o, world.Roots(), [](const GameObject* g) -> const GameObject& { return *g; });
    path += path.empty() ? step : "/" + step;
  }
  return path;
}

}  // namespace rl
