// The steering step every soldier and tank takes each frame, three ways over the same soldiers
// (W's: a grid of 2-unit spacing, three waypoints within 10 units each, rotation speed 3,
// bias 0.5, arrival at 0.3 units):
//   Steer/plain: the arithmetic alone, on plain arrays of positions and rotations (the floor);
//   Steer/transforms: SteerToward on the soldiers' transforms, in a loop;
//   Steer/behaviours: a behaviour per soldier doing it in Update, through the world's frame.
// `ns_per_soldier` is the cost of one soldier's step; compare the three at one N.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "game/combat/Steering.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace rl {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kRotationSpeed = 3.0f, kAccelerate = 0.5f, kArrival = 0.3f;

struct Course {
  std::vector<Vec3> starts;
  std::vector<Vec3> waypoints;  // three a soldier
  explicit Course(int n) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const float half = static_cast<float>(side - 1);
    uint32_t seed = 20240101u;
    auto uniform = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < n; ++i) {
      Vec3 start{2.0f * static_cast<float>(i % side) - half, 0.0f, 2.0f * static_cast<float>(i / side) - half};
      starts.push_back(start);
      for (int k = 0; k < 3; ++k) {
        float r = 10.0f * std::sqrt(uniform()), a = 6.2831853f * uniform();
        waypoints.push_back(start + Vec3(r * std::cos(a), 0.0f, r * std::sin(a)));
      }
    }
  }
};

// Seconds per soldier step, printed in ns by the benchmark's units.
void Count(benchmark::State& state, int n) {
  state.counters["ns_per_soldier"] =
      benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same arithmetic as SteerToward on a root transform: slerp toward the look rotation, the
// rotation normalised as a transform keeps it, then the move along the new forward axis.
void Plain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Course course(n);
  std::vector<Vec3> position = course.starts;
  std::vector<Quat> rotation(static_cast<size_t>(n), IdentityQuat());
  std::vector<int> current(static_cast<size_t>(n), 0);
  for (auto _ : state) {
    for (size_t i = 0; i < position.size(); ++i) {
      Vec3& p = position[i];
      Quat& q = rotation[i];
      if (glm::distance(p, course.waypoints[3 * i + static_cast<size_t>(current[i])]) < kArrival)
        current[i] = (current[i] + 1) % 3;
      const Vec3 toTarget = course.waypoints[3 * i + static_cast<size_t>(current[i])] - p;
      const float distance = glm::length(toTarget);
      float facing = 0.0f;
      if (distance > 1e-6f) {
        q = glm::normalize(Slerp(q, LookRotation(toTarget, kUp), kDt * kRotationSpeed));
        facing = glm::dot(toTarget / distance, q * kForward);
      }
      p += q * kForward * ((facing + kAccelerate) * kDt);
    }
    benchmark::DoNotOptimize(position.data());
  }
  Count(state, n);
}

struct Soldiers {
  World world;
  std::vector<Transform*> transforms;
  std::vector<int> current;
  Course course;
  explicit Soldiers(int n) : course(n) {
    world.BeginBuild();
    for (int i = 0; i < n; ++i) {
      GameObject* o = world.CreateObject("Soldier");
      o->transform().SetPosition(course.starts[static_cast<size_t>(i)]);
      transforms.push_back(&o->transform());
    }
    world.EndBuild();
    current.assign(static_cast<size_t>(n), 0);
  }
  void Step(size_t i) {
    Transform& t = *transforms[i];
    if (glm::distance(t.position(), course.waypoints[3 * i + static_cast<size_t>(current[i])]) < kArrival)
      current[i] = (current[i] + 1) % 3;
    SteerToward(t, course.waypoints[3 * i + static_cast<size_t>(current[i])], kRotationSpeed, kAccelerate, kDt);
  }
};

void Transforms(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Soldiers soldiers(n);
  for (auto _ : state)
    for (size_t i = 0; i < soldiers.transforms.size(); ++i) soldiers.Step(i);
  Count(state, n);
}

class Walker final : public Behaviour {
 public:
  Soldiers* soldiers = nullptr;
  size_t index = 0;
  void Update() override { soldiers->Step(index); }
};

void Behaviours(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Soldiers soldiers(n);
  soldiers.world.BeginBuild();
  for (size_t i = 0; i < soldiers.transforms.size(); ++i) {
    auto* w = soldiers.transforms[i]->gameObject().AddComponent<Walker>();
    w->soldiers = &soldiers;
    w->index = i;
  }
  soldiers.world.EndBuild();
  soldiers.world.RunFrame(kDt);  // every Start
  for (auto _ : state) soldiers.world.RunFrame(kDt);
  Count(state, n);
}

BENCHMARK(Plain)->Name("Steer/plain")->Arg(1000)->Arg(10000);
BENCHMARK(Transforms)->Name("Steer/transforms")->Arg(1000)->Arg(10000);
BENCHMARK(Behaviours)->Name("Steer/behaviours")->Arg(1000)->Arg(10000);

}  // namespace
}  // namespace rl

BENCHMARK_MAIN();
