/*
 * Folds a SceneView into one running 64-bit hash, field by field in a fixed order, so that two
 * frames can be compared by a number. The comparison is bitwise: 0.0 and -0.0 count as different.
 */
#include "app/desktop/SceneKey.h"

#include <cstring>

namespace rl {
namespace {

// FNV-1a, 64 bits, over the bytes of each value.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  }
  template <class T>
  void Value(const T& v) {
    // Meant for single fields; a whole struct could bring in padding bytes that differ between
    // equal values.
    Bytes(&v, sizeof v);
  }
  void Instances(const std::vector<MeshInstance>& list) {
    // The length goes in first, so an instance that moves from opaque to transparent changes the
    // bytes hashed.
    Value(list.size());
    for (const MeshInstance& m : list) {
      Value(m.shape);
      Value(m.model);
      Value(m.color);
    }
  }
};

}  // namespace

uint64_t SceneKey(const SceneView& v) {
  Hasher k;
  k.Value(v.view);
  k.Value(v.projection);
  k.Value(v.eye);
  k.Value(v.lightDirection);
  k.Value(v.lightColor);
  k.Value(v.skyAmbient);
  k.Value(v.groundAmbient);
  k.Value(v.fogColor);
  k.Value(v.zenithColor);
  k.Value(v.sky);
  k.Value(v.fogStart);
  k.Value(v.fogEnd);
  k.Instances(v.opaque);
  k.Instances(v.transparent);
  k.Instances(v.wire);
  k.Value(v.shadows.size());
  for (const BlobShadow& s : v.shadows) {
    k.Value(s.centre);
    k.Value(s.radius);
    k.Value(s.strength);
  }
  k.Value(v.particles.size());
  for (const Billboard& b : v.particles) {
    k.Value(b.position);
    k.Value(b.size);
    k.Value(b.color);
  }
  return k.h == 0 ? 1 : k.h;
}

}  // namespace rl
