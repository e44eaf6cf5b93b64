#pragma once
// A template field set when its owner wakes or starts (a soldier's `bullet` and `deadRagdoll`, a
// tank's and a shell's `explosionPrefab`): the template's name when the world can make it, else
// empty, with one error line naming the owner, the template and the field.

#include <string>
#include <string_view>

namespace rl {

class GameObject;

std::string TemplateField(GameObject& owner, std::string_view templateName, std::string_view field);

}  // namespace rl
