/*
 * Converts button actions to and from scene data and runs them on a press. Reading resolves the
 * names once, to reject bad data with a message. The action stores the names rather than the
 * resolved operation, so each press looks them up again and copes with a target that has gone
 * since.
 */
#include "platform/ui/Button.h"

#include <fmt/format.h>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace rl {

// A target that no longer resolves is written as null, which Set refuses.
Value FieldTraits<ButtonAction>::Get(const ButtonAction& a, const RefContext& ctx) {
  return Value::Object{
      {"target", a.target ? Value(ctx.PathOf(*a.target)) : Value()}, {"component", a.component}, {"action", a.action}};
}

namespace {
// Writes `out` only on success; otherwise `error` says whether the key was missing, not a string
// or empty.
bool ReadName(const Value& v, const char* key, std::string& out, std::string& error) {
  const Value* member = v.Member(key);
  if (!member) {
    error = fmt::format("a button action needs \"{}\"", key);
    return false;
  }
  if (!member->isString()) {
    error = fmt::format("\"{}\" must be a string, got {}", key, member->kindName());
    return false;
  }
  if (member->asString().empty()) {
    error = fmt::format("\"{}\" must not be empty", key);
    return false;
  }
  out = member->asString();
  return true;
}
}  // namespace

bool FieldTraits<ButtonAction>::Set(ButtonAction& m, const Value& v, const RefContext& ctx, std::string& error) {
  if (!v.isObject()) {
    error = std::string("expected a button action {target, component, action}, got ") + v.kindName();
    return false;
  }
  // Checked before the required keys, so a misspelt "acton" is named itself instead of being
  // reported as a missing "action".
  for (const auto& [key, value] : v.asObject())
    if (key != "target" && key != "component" && key != "action") {
      error = fmt::format("unknown key \"{}\" in a button action", key);
      return false;
    }
  // Filled in locally, so a failure at any later check leaves `m` as it was.
  ButtonAction out;
  if (!ReadName(v, "component", out.component, error) || !ReadName(v, "action", out.action, error)) return false;
  const Value* target = v.Member("target");
  if (!target || target->isNull()) {
    error = "a button action needs \"target\", the path of the object to act on";
    return false;
  }
  GameObject* object = nullptr;
  if (!field::ReadObject(*target, ctx, object, error)) return false;
  // Without a registry in the context every type counts as unknown and the read fails.
  const TypeInfo* type = ctx.registry() ? ctx.registry()->Find(out.component) : nullptr;
  if (!type) {
    error = fmt::format("unknown component type \"{}\"", out.component);
    return false;
  }
  if (!type->Action(out.action)) {
    error = fmt::format("{} has no operation \"{}\"", out.component, out.action);
    return false;
  }
  if (!type->findOn(*object)) {
    error = fmt::format("object \"{}\" has no {}", target->asString(), out.component);
    return false;
  }
  out.target = object;
  m = std::move(out);
  return true;
}

void Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return;
  // If A clicks B and B clicks A, the second call on A stops here; the remaining actions of B,
  // then of A, still run.
  if (clicking_) {
    Log::Error(
        fmt::format("button \"{}\": Click is already running; a cycle of actions ends here", gameObject().path()));
    return;
  }
  // Destruction waits for the end of the frame, so the button outlives its own actions.
  clicking_ = true;
  // An action may change this button's list (a script writing onClick): run a copy.
  const std::vector<ButtonAction> actions = onClick;
  for (const ButtonAction& action : actions) Run(action);
  // Every way out of the loop must reach this reset, or the button would refuse all later presses.
  clicking_ = false;
}

void Button::Run(const ButtonAction& action) {
  GameObject* object = action.target.get();
  const TypeRegistry* types = world().types();
  // Each failed lookup passes null on to the next, so the single check below covers them all.
  const TypeInfo* type = types ? types->Find(action.component) : nullptr;
  const ActionInfo* op = type ? type->Action(action.action) : nullptr;
  Component* component = object && type ? type->findOn(*object) : nullptr;
  if (!component || !op) {
    Log::Error(fmt::format("button \"{}\": cannot run {}.{}: {}", gameObject().path(), action.component, action.action,
                           !object ? "its object is gone" : "the component or operation is missing"));
    return;
  }
  op->run(*component);
}

void Button::Register(TypeRegistry& registry) {
  // Click is itself an operation, so one button's action can press another; this is how cycles
  // arise.
  registry.Add<Button>("Button")
      .Field("interactable", &Button::interactable)
      .Field("onClick", &Button::onClick)
      .Action("Click", &Button::Click);
}

}  // namespace rl
