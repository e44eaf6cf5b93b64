/*
 * Schedules the removal of its own object once, at Start, and registers the delay as a checked
 * data field.
 */
#include "game/combat/AutoDestroy.h"

#include "platform/engine/World.h"

namespace rl {

void AutoDestroy::Start() { world().Destroy(&gameObject(), timeToDestroy); }

void AutoDestroy::Register(TypeRegistry& registry) {
  registry.Add<AutoDestroy>("AutoDestroy")
      .Field("timeToDestroy", &AutoDestroy::timeToDestroy)
      .Range(limit::kSeconds)
      .Validate([](const AutoDestroy& a, std::vector<FieldProblem>& out) {
        // Written as a negated comparison so that NaN is refused too.
        if (!(a.timeToDestroy >= 0.0f)) out.push_back({"timeToDestroy", "must be 0 or more seconds"});
      });
}

}  // namespace rl
