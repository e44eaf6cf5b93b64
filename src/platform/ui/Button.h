#pragma once
// A button: a press runs its bound actions in order. Each action names an object, a component
// type on it and one of that type's registered no-argument operations, written in scene data as
//   { "target": "Canvas/ScriptObject", "component": "FunctionScript", "action": "Pause" }

#include <string>
#include <vector>

#include "platform/data/Registry.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace rl {

struct ButtonAction {
  Ref<GameObject> target;
  std::string component;  // a registered component type the target carries
  std::string action;     // a registered operation of that type
};

// Reading checks, against the reader's registry, that the type and the operation exist and that
// the target carries the component. A press finds them in the world's registry (World::types).
template <>
struct FieldTraits<ButtonAction> {
  static std::string TypeName() { return "button action {target, component, action}"; }
  static Value Get(const ButtonAction& a, const RefContext& ctx);
  static bool Set(ButtonAction& m, const Value& v, const RefContext& ctx, std::string& error);
};

class Button final : public Component {
 public:
  bool interactable = true;
  std::vector<ButtonAction> onClick;

  // The press: runs every bound action in order. A hidden (inactive) or non-interactable button
  // ignores presses, as it would on screen. An action whose object or component has gone is
  // skipped with one error line; the others still run. A press that reaches this button again
  // while its actions run (a cycle of actions) is refused with one error line.
  void Click();

  static void Register(TypeRegistry& registry);

 private:
  void Run(const ButtonAction& action);
  bool clicking_ = false;  // its actions are running
};

}  // namespace rl
