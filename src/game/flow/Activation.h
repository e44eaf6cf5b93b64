#pragma once
// Showing and hiding the objects a screen references. A reference the scene failed to set is
// reported once when the screen starts (and by `ridgeline check`) and skipped from then on.

#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"

namespace rl {

inline void SetActive(const Ref<GameObject>& object, bool active) {
  if (GameObject* o = object.get()) o->SetActive(active);
}

// A reference field the scene left unset: {"LevelScreen", "is not set"},
// {"descriptions", "entry 3 is not set"}.
struct UnsetReference {
  std::string field;
  std::string message;
};

// One error line per reference the scene left unset.
inline void ReportUnset(const char* type, const GameObject& on, const std::vector<UnsetReference>& unset) {
  for (const UnsetReference& u : unset)
    Log::Error(fmt::format("{} on \"{}\": {} {}", type, on.path(), u.field, u.message));
}

}  // namespace rl
