#pragma once
// The soldiers' half of the comparison workload W (see bench_workload.cpp), written as plain
// arrays for the raw-Bullet peers: the same grid, waypoints, steering step and firing schedule,
// with nothing of Ridgeline's engine. A peer adds its own bullets and calls Fire for each shot.
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace peers {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kFrames = 3600;
constexpr float kFireInterval = 0.8f;
constexpr int kFirstShotSpread = 48;
constexpr float kBulletRadius = 0.05f;
constexpr float kBulletAcceleration = 2000.0f;  // units/s² along +Z
constexpr int kLifetimeFrames = 240;            // 4 s at 1/60 s
constexpr float kWallZ = 60.0f;

struct Soldiers {
  std::vector<glm::vec3> position;
  std::vector<glm::quat> rotation;
  std::vector<glm::vec3> waypoints;  // three a soldier
  std::vector<int> current;
  std::vector<float> untilShot;

  explicit Soldiers(int n) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const float half = static_cast<float>(side - 1);
    uint32_t seed = 20240101u;
    auto uniform = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < n; ++i) {
      glm::vec3 start{2.0f * static_cast<float>(i % side) - half, 0.0f, 2.0f * static_cast<float>(i / side) - half};
      position.push_back(start);
      rotation.push_back(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
      for (int k = 0; k < 3; ++k) {
        float r = 10.0f * std::sqrt(uniform()), a = 6.2831853f * uniform();
        waypoints.push_back(start + glm::vec3(r * std::cos(a), 0.0f, r * std::sin(a)));
      }
      current.push_back(0);
      untilShot.push_back(static_cast<float>(1 + i % kFirstShotSpread) * kDt - kDt * 0.5f);
    }
  }
  size_t size() const { return position.size(); }

  // One frame of every soldier: the waypoint check, the steering step (rotation speed 3, bias 0.5)
  // and the shot timer; `fire(origin)` for each shot.
  template <class Fire>
  void Step(float dt, Fire&& fire) {
    const glm::vec3 up(0.0f, 1.0f, 0.0f), forward(0.0f, 0.0f, 1.0f);
    for (size_t i = 0; i < position.size(); ++i) {
      glm::vec3& p = position[i];
      glm::quat& q = rotation[i];
      if (glm::distance(p, waypoints[3 * i + static_cast<size_t>(current[i])]) < 0.3f)
        current[i] = (current[i] + 1) % 3;
      const glm::vec3 toTarget = waypoints[3 * i + static_cast<size_t>(current[i])] - p;
      const float distance = glm::length(toTarget);
      float facing = 0.0f;
      if (distance > 1e-6f) {
        glm::vec3 dir = toTarget / distance;
        glm::quat look = glm::quatLookAtLH(dir, up);
        if (glm::dot(q, look) < 0.0f) look = -look;
        q = glm::normalize(glm::slerp(q, look, std::min(dt * 3.0f, 1.0f)));
        facing = glm::dot(dir, q * forward);
      }
      p += q * forward * ((facing + 0.5f) * dt);
      untilShot[i] -= dt;
      if (untilShot[i] <= 1e-6f) {
        untilShot[i] += kFireInterval;
        fire(p + glm::vec3(0.0f, 1.5f, 0.0f));
      }
    }
  }
};

// What a peer counts, printed beside Ridgeline's.
struct Tallies {
  int64_t made = 0, wall = 0, ground = 0, expiredInFront = 0, expiredBehind = 0, flying = 0;
};

}  // namespace peers
