#include "platform/render/Renderables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace rl {

uint32_t ParticleBurst::NextRandom() {
  // Its own stream, so that effects never shift the game's random draws. Seeded from when and
  // where it first plays, so that a run's bursts never depend on what else ran in the process.
  if (!seeded_) {
    uint32_t h = 2166136261u;
    auto mix = [&h](uint32_t word) {
      for (int i = 0; i < 4; ++i, word >>= 8) h = (h ^ (word & 0xFFu)) * 16777619u;
    };
    mix(static_cast<uint32_t>(world().time().frameCount));
    const Vec3 at = transform().position();
    for (float f : {at.x, at.y, at.z}) {
      uint32_t bits = 0;  // memcpy, not std::bit_cast: the browser build's library lacks it
      std::memcpy(&bits, &f, sizeof bits);
      mix(bits);
    }
    mix(static_cast<uint32_t>(std::hash<std::string>{}(gameObject().name())));
    seed_ = h != 0 ? h : 0x9E3779B9u;  // xorshift never leaves 0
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
