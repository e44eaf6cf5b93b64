// The comparison workload W on raw Bullet, bullets as rigid bodies of a dynamics world with
// continuous collision detection (a motion threshold and a swept sphere), as an engine built on
// Bullet's dynamics would have them: each bullet is a btRigidBody added to the world, pushed by a
// force every frame, removed after the step in which it touched the ground or the wall.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>

#include "Report.h"
#include "Soldiers.h"

namespace peers {
namespace {

constexpr int kStatic = 1, kBullets = 2;  // collision groups: bullets touch the statics only

struct Shot {
  std::unique_ptr<btRigidBody> body;
  float firedAtZ;
  int age;
  bool struck;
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
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0.0f, 0.0f, 0.0f));  // the bullets fly without gravity
    btBoxShape groundShape(btVector3(100.0f, 0.5f, 100.0f)), wallShape(btVector3(100.0f, 10.0f, 0.5f));
    btRigidBody ground(0.0f, nullptr, &groundShape), wall(0.0f, nullptr, &wallShape);
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, -0.5f, 0.0f)));
    wall.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, 10.0f, kWallZ)));
    world.addRigidBody(&ground, kStatic, kBullets);
    world.addRigidBody(&wall, kStatic, kBullets);
    btSphereShape sphere(kBulletRadius);
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    sphere.calculateLocalInertia(1.0f, inertia);
    Soldiers soldiers(n);
    std::vector<Shot> shots;
    const btVector3 force(0.0f, 0.0f, kBulletAcceleration);  // mass 1
    auto remove = [&](size_t i) {
      world.removeRigidBody(shots[i].body.get());
      shots[i] = std::move(shots.back());
      shots[i].body->setUserIndex(static_cast<int>(i));
      shots.pop_back();
    };
    auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadSeconds();
    for (int f = 0; f < kFrames; ++f) {
      world.stepSimulation(kDt, 0);
      // The bullets that touched something in the step end there.
      for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
        btPersistentManifold* pair = dispatcher.getManifoldByIndexInternal(m);
        if (pair->getNumContacts() == 0) continue;
        const btCollisionObject* a = pair->getBody0();
        const btCollisionObject* b = pair->getBody1();
        const btCollisionObject* bullet = a == &ground || a == &wall ? b : a;
        const btCollisionObject* other = bullet == a ? b : a;
        Shot& s = shots[static_cast<size_t>(bullet->getUserIndex())];
        if (s.struck) continue;
        s.struck = true;
        ++(other == &wall ? tallies.wall : tallies.ground);
      }
      for (size_t i = 0; i < shots.size();) {
        Shot& s = shots[i];
        if (s.struck) {
          remove(i);
        } else if (++s.age > kLifetimeFrames) {
          ++(s.firedAtZ < kWallZ ? tallies.expiredInFront : tallies.expiredBehind);
          remove(i);
        } else {
          s.body->applyCentralForce(force);
          ++i;
        }
      }
      soldiers.Step(kDt, [&](glm::vec3 at) {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &sphere, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(at.x, at.y, at.z));
        auto body = std::make_unique<btRigidBody>(info);
        body->setActivationState(DISABLE_DEACTIVATION);
        body->setCcdMotionThreshold(kBulletRadius);
        body->setCcdSweptSphereRadius(kBulletRadius * 0.8f);
        body->setUserIndex(static_cast<int>(shots.size()));
        world.addRigidBody(body.get(), kBullets, kStatic);
        body->setGravity(btVector3(0.0f, 0.0f, 0.0f));
        shots.push_back({std::move(body), at.z, 0, false});
        ++tallies.made;
      });
      benchmark::DoNotOptimize(soldiers.size());  // the census: every soldier lives
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpuSeconds = ThreadSeconds() - cpuStart;
    state.SetIterationTime(seconds);
    tallies.flying = static_cast<int64_t>(shots.size());
    while (!shots.empty()) remove(shots.size() - 1);
    world.removeRigidBody(&wall);
    world.removeRigidBody(&ground);
  }
  Report(state, seconds, cpuSeconds, n, tallies);
}

BENCHMARK(Workload)->Name("W")->Arg(10)->Arg(100)->Arg(1000)->Arg(5000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(
    benchmark::kMillisecond);

}  // namespace
}  // namespace peers

BENCHMARK_MAIN();
