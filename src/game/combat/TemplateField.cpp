/*
 * Checks a template name against the owner's world before it is stored, so that callers can later
 * treat an empty string as "nothing to make".
 */
#include "game/combat/TemplateField.h"

#include <fmt/format.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace rl {

std::string TemplateField(GameObject& owner, std::string_view templateName, std::string_view field) {
  if (owner.world().CanInstantiate(templateName)) return std::string(templateName);
  Log::Error(
      fmt::format("\"{}\": template \"{}\" cannot be made; {} is left empty", owner.path(), templateName, field));
  return {};
}

}  // namespace rl
