/*
 * Converts Color fields to and from data values and declares the registration of the render
 * components.
 */
#pragma once
#include "platform/data/Registry.h"
#include "platform/render/Renderables.h"

namespace rl {

template <>
struct FieldTraits<Color> {
  static std::string TypeName() { return "[r, g, b] or [r, g, b, a], each 0 to 1"; }
  // Always writes alpha, so a colour given as three parts comes back as four.
  static Value Get(const Color& c, const RefContext&) {
    return Value::List{Value(c.r), Value(c.g), Value(c.b), Value(c.a)};
  }
  static bool Set(Color& m, const Value& v, const RefContext&, std::string& error);
};

// Registers MeshRenderer, Camera, Light and ParticleBurst.
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace rl
