// The comparison workload W on raw Bullet, bullets as swept spheres: a collision world holding
// only the ground and the wall, and each bullet a plain record (position, velocity, age) swept
// along its frame's motion with convexSweepTest, removed by swapping the last one into its place.
// This is the floor of what Ridgeline's bullets cost: nothing but the sweep and the arithmetic.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <chrono>
#include <vector>

#include "Report.h"
#include "Soldiers.h"

namespace peers {
namespace {

struct Shot {
  btVector3 position;
  btVector3 velocity;
  float firedAtZ;
  int age;
};

void Workload(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Tallies tallies;
  double seconds = 0.0, cpuSeconds = 0.0;
  for (auto _ : state) {
    tallies = {};
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    btBoxShape groundShape(btVector3(100.0f, 0.5f, 100.0f)), wallShape(btVector3(100.0f, 10.0f, 0.5f));
    btCollisionObject ground, wall;
    ground.setCollisionShape(&groundShape);
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, -0.5f, 0.0f)));
    wall.setCollisionShape(&wallShape);
    wall.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, 10.0f, kWallZ)));
    world.addCollisionObject(&ground);
    world.addCollisionObject(&wall);
    btSphereShape sphere(kBulletRadius);
    Soldiers soldiers(n);
    std::vector<Shot> shots;
    const btVector3 push(0.0f, 0.0f, kBulletAcceleration * kDt);
    auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadSeconds();
    for (int f = 0; f < kFrames; ++f) {
      for (size_t i = 0; i < shots.size();) {
        // A shot made in a frame is pushed from the next one on, and moves from the one after.
        Shot& s = shots[i];
        bool ended = false;
        if (++s.age > 1) {
          btVector3 to = s.position + s.velocity * kDt;
          btCollisionWorld::ClosestConvexResultCallback hit(s.position, to);
          world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), s.position),
                                btTransform(btQuaternion::getIdentity(), to), hit);
          if (hit.hasHit()) {
            ++(hit.m_hitCollisionObject == &wall ? tallies.wall : tallies.ground);
            ended = true;
          } else {
            s.position = to;
          }
        }
        if (!ended && s.age > kLifetimeFrames) {
          ++(s.firedAtZ < kWallZ ? tallies.expiredInFront : tallies.expiredBehind);
          ended = true;
        }
        if (ended) {
          s = shots.back();
          shots.pop_back();
        } else {
          s.velocity += push;
          ++i;
        }
      }
      soldiers.Step(kDt, [&](glm::vec3 at) {
        shots.push_back({btVector3(at.x, at.y, at.z), btVector3(0.0f, 0.0f, 0.0f), at.z, 0});
        ++tallies.made;
      });
      benchmark::DoNotOptimize(soldiers.size());  // the census: every soldier lives
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpuSeconds = ThreadSeconds() - cpuStart;
    state.SetIterationTime(seconds);
    tallies.flying = static_cast<int64_t>(shots.size());
    world.removeCollisionObject(&wall);
    world.removeCollisionObject(&ground);
  }
  Report(state, seconds, cpuSeconds, n, tallies);
}

BENCHMARK(Workload)->Name("W")->Arg(10)->Arg(100)->Arg(1000)->Arg(5000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(
    benchmark::kMillisecond);

}  // namespace
}  // namespace peers

BENCHMARK_MAIN();
