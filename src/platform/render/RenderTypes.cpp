/*
 * Turns scene-data lists into colours and describes the render components to the type registry,
 * with the limits their fields must keep. Set refuses a malformed colour with a message and leaves
 * the target alone. The Validate callbacks change nothing in the component: they append one
 * problem for each rule broken, so a single pass can report several faults.
 */
#include "platform/render/RenderTypes.h"

#include <cmath>

#include <fmt/format.h>

namespace rl {

bool FieldTraits<Color>::Set(Color& m, const Value& v, const RefContext&, std::string& error) {
  if (!v.isList() || (v.asList().size() != 3 && v.asList().size() != 4)) {
    error = std::string("expected [r, g, b] or [r, g, b, a], got ") +
            (v.isList() ? fmt::format("a list of {}", v.asList().size()) : v.kindName());
    return false;
  }
  // Starting each part at 1 makes a three-part list opaque: [0.2, 0.4, 0.6] gives alpha 1.
  float parts[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  for (size_t i = 0; i < v.asList().size(); ++i) {
    double d;
    if (!field::ReadNumber(v.asList()[i], d, error)) return false;
    // Negated so that NaN, which fails both comparisons, is refused too. The limits in the
    // Validate callbacks on float fields are written this way for the same reason.
    if (!(d >= 0.0 && d <= 1.0)) {
      error = fmt::format("colour parts must be 0 to 1, got {}", d);
      return false;
    }
    parts[i] = static_cast<float>(d);
  }
  m = {parts[0], parts[1], parts[2], parts[3]};
  return true;
}

void RegisterRenderTypes(TypeRegistry& r) {
  r.Add<MeshRenderer>("MeshRenderer")
      .EnumField("mesh", &MeshRenderer::mesh, {"Box", "Sphere", "Capsule", "Cylinder", "Cone", "Plane"})
      .Field("color", &MeshRenderer::color)
      .Field("castShadows", &MeshRenderer::castShadows);
  r.Add<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("depth", &Camera::depth)
      .Validate([](const Camera& c, std::vector<FieldProblem>& out) {
        if (!(c.fieldOfView > 0.0f && c.fieldOfView < 180.0f))
          out.push_back({"fieldOfView", fmt::format("must be more than 0 and less than 180, is {}", c.fieldOfView)});
        if (!(c.nearClipPlane > 0.0f))
          out.push_back({"nearClipPlane", fmt::format("must be more than 0, is {}", c.nearClipPlane)});
        // Compared with the near plane as set, so near 0.3 with far 0.3 is refused: the planes
        // must be apart.
        if (!(c.farClipPlane > c.nearClipPlane))
          out.push_back({"farClipPlane",
                         fmt::format("must be more than nearClipPlane ({}), is {}", c.nearClipPlane, c.farClipPlane)});
      });
  r.Add<Light>("Light")
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Validate([](const Light& l, std::vector<FieldProblem>& out) {
        if (!(l.intensity >= 0.0f)) out.push_back({"intensity", fmt::format("must be 0 or more, is {}", l.intensity)});
      });
  r.Add<ParticleBurst>("ParticleBurst")
      .Field("count", &ParticleBurst::count)
      .Field("lifetime", &ParticleBurst::lifetime)
      .Range(limit::kSeconds)
      .Field("speed", &ParticleBurst::speed)
      .Range(limit::kSpeed)
      .Field("color", &ParticleBurst::color)
      .Field("size", &ParticleBurst::size)
      .Field("gravity", &ParticleBurst::gravity)
      .Range(limit::kAcceleration)
      .Field("playOnAwake", &ParticleBurst::playOnAwake)
      .Field("loop", &ParticleBurst::loop)
      .Field("destroyWhenDone", &ParticleBurst::destroyWhenDone)
      .Action("Play", &ParticleBurst::Play)
      .Validate([](const ParticleBurst& p, std::vector<FieldProblem>& out) {
        // Play clamps count to the same 0 to 10000, so the two limits must change together.
        if (p.count < 0 || p.count > 10000) out.push_back({"count", fmt::format("must be 0 to 10000, is {}", p.count)});
        // Alpha divides by lifetime and Update restarts a loop only when it is above 0, so 0 is
        // refused here, while a size of 0 is accepted.
        if (!(p.lifetime > 0.0f)) out.push_back({"lifetime", fmt::format("must be more than 0, is {}", p.lifetime)});
        if (!(p.size >= 0.0f)) out.push_back({"size", fmt::format("must be 0 or more, is {}", p.size)});
      });
}

}  // namespace rl
