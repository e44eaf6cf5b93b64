/*
 * Checks by name that an object's Animation holds the clips a soldier plays, so that a soldier
 * lacking two of five clips yields two problems.
 */
#include "game/enemies/SoldierChecks.h"

#include <fmt/format.h>

#include "platform/anim/Animation.h"

namespace rl {

void CheckSoldierClips(const GameObject& self, std::initializer_list<const char*> clips,
                       std::vector<FieldProblem>& out) {
  const Animation* animation = self.GetComponent<Animation>();
  if (!animation) {
    // One entry stands for the whole list, since without an Animation no clip can be looked up.
    out.push_back({"", "needs an Animation on its object for its clips"});
    return;
  }
  for (const char* clip : clips)
    if (!animation->State(clip))
      out.push_back({"", fmt::format("the Animation on its object has no clip \"{}\"", clip)});
}

}  // namespace rl
