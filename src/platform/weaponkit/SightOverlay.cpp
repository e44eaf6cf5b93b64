/*
 * Looks up the panel and its flags afresh on each update and switches the sight object to match,
 * touching it only when its state differs. Whatever is missing on the way, be it the object, type,
 * component or a flag, counts as not set.
 */
#include "platform/weaponkit/SightOverlay.h"

#include "platform/data/Registry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace rl {

bool SightOverlay::ShouldShow() const {
  GameObject* panel = world().FindWithTag(panelTag);
  if (!panel) return true;
  const TypeRegistry* types = world().types();
  const TypeInfo* type = types ? types->Find(panelComponent) : nullptr;
  if (!type) return true;
  Component* c = type->findOn(*panel);
  if (!c) return true;
  // Reading a field takes a reference resolver; only booleans matter here, so one that finds
  // nothing is enough.
  struct NoRefs final : RefContext {
    GameObject* Resolve(std::string_view) const override { return nullptr; }
  } noRefs;
  for (const std::string& name : flags)
    if (const FieldInfo* f = type->Field(name)) {
      Value v = f->get(*c, noRefs);
      if (v.isBool() && v.asBool()) return false;
    }
  return true;
}

void SightOverlay::Update() {
  GameObject* target = sight.get();
  if (!target && transform().childCount() > 0) target = &transform().GetChild(0)->gameObject();
  if (!target || target == &gameObject()) return;
  bool show = ShouldShow();
  if (target->activeSelf() != show) target->SetActive(show);
}

}  // namespace rl
