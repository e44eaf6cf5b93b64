// A step's sweeps on the job pool: the same moves, contacts and their order at any number of
// threads, the same as a step that moves one body after the other; and shots that can strike
// shots still move one after the other.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "PhysicsFixture.h"
#include "platform/engine/JobPool.h"

namespace rl::test {
namespace {

// The exact bits of a vector, so that two runs compare bit for bit.
std::string Bits(Vec3 v) {
  uint32_t b[3];
  std::memcpy(b, &v, sizeof b);
  return fmt::format("{:08x}{:08x}{:08x}", b[0], b[1], b[2]);
}

// A shot: pushed along its forward axis, it notes its first contact in the shared log (in the
// order the world reports them) and is removed there.
class Shot : public Behaviour {
 public:
  std::vector<std::string>* log = nullptr;
  void Update() override {
    if (auto* body = gameObject().GetComponent<Rigidbody>())
      body->AddForce(transform().forward() * 2000.0f, ForceMode::Acceleration);
  }
  void OnCollisionEnter(const Collision& c) override {
    if (gameObject().destroyPending()) return;
    log->push_back(fmt::format("{} {} {} {} {}", name(), c.gameObject->name(), Bits(c.point), Bits(c.normal),
                               Bits(c.relativeVelocity)));
    world().Destroy(&gameObject());
  }
  std::string name() const { return gameObject().name(); }
};

// Moves its kinematic body sideways every frame: its measured velocity enters the contacts.
class Slider : public Behaviour {
 public:
  void Update() override {
    Vec3 p = transform().position();
    transform().SetPosition(p + Vec3(std::sin(p.z + p.x) * 0.3f, 0.0f, 0.0f));
  }
};

struct VolleyRun {
  std::vector<std::string> log;        // contacts in report order
  std::vector<std::string> positions;  // every live shot's position and velocity after each frame
};

// Twenty shots a frame for 30 frames, fanned out from a row of muzzles at a wall, a ground, posts,
// a cluster of bone-like boxes under one root and a kinematic body that slides; 60 frames in all.
// `pool`: the step's job pool, if any; `forceOrder`: a still body after every shot, on a layer the
// shots' sweeps ask for, makes every step move one body after the other.
VolleyRun Volley(JobPool* pool, bool forceOrder) {
  VolleyRun run;
  PhysicsWorld w;
  if (pool) w.physics.UseJobs(pool);
  w.Box("Ground", {0, -0.5f, 0}, {200, 1, 200});
  w.Box("Wall", {0, 10, 60}, {200, 20, 1});
  for (int i = 0; i < 12; ++i)
    w.Box(fmt::format("Post{}", i), {-30.0f + 5.0f * static_cast<float>(i), 2, 20.0f + static_cast<float>(i % 3) * 7},
          {0.6f, 4, 0.6f});
  GameObject* soldier = w.Object("Soldier", {4, 0, 35});
  for (int i = 0; i < 6; ++i) {
    GameObject* bone = w.world.CreateObject(fmt::format("Bone{}", i));
    bone->transform().SetParent(&soldier->transform());
    bone->transform().SetLocalPosition({0.0f, 0.3f * static_cast<float>(i), 0.0f});
    bone->AddComponent<BoxCollider>()->size = {0.5f, 0.3f, 0.4f};
  }
  GameObject* player = w.Object("Mover", {-6, 1, 30}, w.Layer("Player"));
  player->AddComponent<BoxCollider>()->size = {3, 2, 1};
  player->AddComponent<Rigidbody>()->isKinematic = true;
  player->AddComponent<Slider>();
  // A still body of the world's layer, far away, holds a layer the shots' sweeps ask for: the
  // shots before it and those after it cannot share a run with it.
  auto stillBall = [&](int i) { w.Ball(fmt::format("Still{}", i), {500.0f + static_cast<float>(i), 50, 500}, 0.1f); };
  if (forceOrder) {
    GameObject* holder = w.Object("Holder", {-500, 50, 500});
    GameObject* child = w.world.CreateObject("Carried");  // a body whose start follows its parent's
    child->transform().SetParent(&holder->transform());
    child->AddComponent<SphereCollider>()->radius = 0.1f;
    child->AddComponent<Rigidbody>()->useGravity = false;
  }
  w.physics.SyncTransforms();
  std::vector<Shot*> shots;
  int made = 0;
  for (int frame = 0; frame < 60; ++frame) {
    for (int k = 0; frame < 30 && k < 20; ++k, ++made) {
      const float x = -20.0f + 2.0f * static_cast<float>(k);
      Rigidbody* body = w.Ball(fmt::format("Shot{}", made), {x, 1.5f, 0.0f}, 0.05f, w.Layer("EnemyBullet"));
      // Fanned: a little up or down and sideways, so that some meet the ground, posts or the mover.
      const float yaw = 0.02f * static_cast<float>((made * 7) % 23 - 11);
      const float pitch = 0.01f * static_cast<float>((made * 5) % 9 - 5);
      body->transform().SetRotation(glm::quat(Vec3(pitch, yaw, 0.0f)));
      auto* shot = body->gameObject().AddComponent<Shot>();
      shot->log = &run.log;
      if (forceOrder) stillBall(made);
    }
    w.world.RunFrame(1.0f / 60.0f);
    for (Shot* s : w.world.FindObjectsOfType<Shot>()) {
      const auto* body = s->gameObject().GetComponent<Rigidbody>();
      run.positions.push_back(
          fmt::format("{} {} {} {}", frame, s->name(), Bits(s->transform().position()), Bits(body->velocity)));
    }
  }
  return run;
}

TEST(StepJobs, ShotsMoveAndStrikeTheSameAtAnyThreadCountAndAsOneAfterTheOther) {
  const VolleyRun alone = Volley(nullptr, false);
  // The scene is busy enough to tell runs apart: most shots strike something, of several kinds.
  ASSERT_GT(alone.log.size(), 400u);
  for (const char* target : {" Ground ", " Wall ", " Post", " Bone", " Mover "})
    EXPECT_TRUE(std::any_of(alone.log.begin(), alone.log.end(),
                            [&](const std::string& l) { return l.find(target) != std::string::npos; }))
        << "no shot struck" << target;
  struct Way {
    const char* name;
    int threads;
    bool forceOrder;
  };
  for (const Way& way : {Way{"1 thread", 1, false}, Way{"2 threads", 2, false}, Way{"4 threads", 4, false},
                         Way{"5 threads", 5, false}, Way{"one body after the other", 4, true}}) {
    JobPool pool(way.threads);
    const VolleyRun run = Volley(&pool, way.forceOrder);
    EXPECT_EQ(run.log, alone.log) << way.name;
    EXPECT_EQ(run.positions, alone.positions) << way.name;
  }
}

// Two balls on a layer that strikes itself: B falls through the place A moves to this step. A
// step in body order lets B strike A there when A moves first, and miss it when B does.
TEST(StepJobs, BodiesThatCanStrikeEachOtherStillMoveOneAfterTheOther) {
  for (bool aFirst : {true, false})
    for (int threads : {1, 4}) {
      PhysicsWorld w;
      JobPool pool(threads);
      w.physics.UseJobs(&pool);
      // Enough other shots that the pool would take them (they fly apart, far away).
      for (int i = 0; i < 100; ++i)
        w.Ball(fmt::format("Far{}", i), {1000.0f + 3.0f * static_cast<float>(i), 0, 0}, 0.05f)->velocity = {0, 0, 50};
      Rigidbody* a = nullptr;
      Rigidbody* b = nullptr;
      auto makeA = [&] { (a = w.Ball("A", {0, 0, 0}, 0.2f))->velocity = {60, 0, 0}; };
      auto makeB = [&] { (b = w.Ball("B", {1, 3, 0}, 0.2f))->velocity = {0, -300, 0}; };
      if (aFirst) makeA(), makeB();
      else makeB(), makeA();
      auto* seen = b->gameObject().AddComponent<ContactLog>();
      w.world.RunFrame(1.0f / 60.0f);
      if (aFirst) {
        ASSERT_EQ(seen->seen.size(), 1u) << threads << " threads";
        EXPECT_EQ(seen->seen[0], "A/Untagged");
        EXPECT_NEAR(b->transform().position().y, 0.4f, 0.01f) << "B stops on A where A moved to";
      } else {
        EXPECT_TRUE(seen->seen.empty()) << threads << " threads: B moved before A came";
      }
      EXPECT_NEAR(a->transform().position().x, 1.0f, 1e-4f);
    }
}

}  // namespace
}  // namespace rl::test
