#pragma once
// What the desktop renderer draws, as data: meshes of primitives, the camera, a directional light
// and particle bursts. Nothing here draws; the renderer reads these components every frame.

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace rl {

// Linear RGBA, each 0..1; written in scene data as [r, g, b] or [r, g, b, a].
struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  friend bool operator==(const Color&, const Color&) = default;
};

enum class Primitive { Box, Sphere, Capsule, Cylinder, Cone, Plane };

// A primitive of unit size (box and plane 1 × 1, sphere diameter 1, capsule, cylinder and cone
// 1 wide and 2 tall along +Y, cone tip up, plane facing +Y), scaled by the object's transform.
class MeshRenderer : public Component {
 public:
  Primitive mesh = Primitive::Box;
  Color color;
  bool castShadows = true;
};

// A perspective camera looking along its object's +Z. The enabled camera of an active object
// with the highest depth is the view.
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;     // vertical, degrees, more than 0 and less than 180
  float nearClipPlane = 0.3f;    // more than 0
  float farClipPlane = 1000.0f;  // more than near
  float depth = 0.0f;
};

// Light from a far source shining along its object's +Z.
class Light : public Component {
 public:
  Color color;
  float intensity = 1.0f;  // 0 or more
};

// A burst of particles from its object: `count` particles at once, flying out in random directions
// at `speed`, fading over `lifetime` seconds of game time (they freeze with the game clock). With
// `loop` a new burst follows each time the last one has faded (fire, smoke).
class ParticleBurst : public Behaviour {
 public:
  struct Particle {
    Vec3 position;  // world
    Vec3 velocity;
    float age;  // seconds
  };

  int32_t count = 20;     // 0 to 10000
  float lifetime = 0.5f;  // seconds, more than 0
  float speed = 4.0f;     // units/s
  Color color{1.0f, 0.8f, 0.3f, 1.0f};
  float size = 0.1f;     // particle edge, units
  float gravity = 0.0f;  // units/s² downward
  bool playOnAwake = true;
  bool loop = false;
  bool destroyWhenDone = false;  // removes its object once the burst has faded (not with loop)

  // Starts a new burst (the particles of the last one keep flying).
  void Play();
  bool isPlaying() const { return !particles_.empty(); }
  const std::vector<Particle>& particles() const { return particles_; }
  // 1 for a new particle, 0 when it has faded.
  float Alpha(const Particle& p) const { return lifetime > 0.0f ? 1.0f - p.age / lifetime : 0.0f; }

  void Awake() override;
  void Update() override;

 private:
  uint32_t NextRandom();
  std::vector<Particle> particles_;
  uint32_t seed_ = 0;
  bool seeded_ = false;
};

}  // namespace rl
