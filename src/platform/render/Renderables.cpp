#include "platform/render/Renderables.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace rl {

uint32_t ParticleBurst::NextRandom() {
  // Its own stream, so that effects never shift the game's random draws.
  if (!seeded_) {
    static uint32_t instances = 0;
    seed_ = 0x9E3779B9u * ++instances;
    seeded_ = true;
  }
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return seed_;
}

void ParticleBurst::Play() {
  int n = std::clamp(count, 0, 10000);
  Vec3 origin = transform().position();
  particles_.reserve(particles_.size() + static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // A uniform direction on the sphere.
    float u = static_cast<float>(NextRandom() % 65536u) / 65535.0f * 2.0f - 1.0f;
    float phi = static_cast<float>(NextRandom() % 65536u) / 65536.0f * 6.2831853f;
    float r = std::sqrt(std::max(0.0f, 1.0f - u * u));
    Vec3 dir{r * std::cos(phi), u, r * std::sin(phi)};
    particles_.push_back({origin, dir * speed, 0.0f});
  }
}

void ParticleBurst::Awake() {
  if (playOnAwake) Play();
}

void ParticleBurst::Update() {
  float dt = world().time().deltaTime;
  if (dt <= 0.0f) return;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [&](const Particle& p) { return !(p.age < lifetime); });
  if (!particles_.empty()) return;
  if (loop && lifetime > 0.0f) Play();
  else if (destroyWhenDone && !gameObject().destroyPending()) world().Destroy(&gameObject());
}

}  // namespace rl
