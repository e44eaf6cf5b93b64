/*
 * Checks particle bursts and the type descriptions of the render components. The burst tests build
 * a World, let the component play on awake and step frames by hand, so positions, fading and
 * restarts can be worked out from speed and lifetime. The last test goes through a TypeRegistry
 * instead, setting fields from Values and validating whole components, and compares the exact
 * error texts.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/World.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderables.h"

namespace rl {
namespace {

// The directions of a burst played at `at` on the first frame of a new world.
std::vector<Vec3> BurstAt(Vec3 at, const char* name = "Flash") {
  World world;
  world.RunFrame(0.02f);
  GameObject* o = world.CreateObject(name);
  o->transform().SetPosition(at);
  auto* burst = o->AddComponent<ParticleBurst>();  // plays on awake
  std::vector<Vec3> out;
  for (const auto& p : burst->particles()) out.push_back(p.velocity);
  return out;
}

TEST(ParticleBurst, ARunsBurstsDependOnTheRunAloneNotOnWhatRanBefore) {
  const std::vector<Vec3> first = BurstAt({1, 2, 3});
  // 20 is the count a burst has when nothing sets it.
  ASSERT_EQ(first.size(), 20u);
  EXPECT_NE(first[0], first[1]);
  for (int i = 0; i < 3; ++i) BurstAt({4, 5, 6});  // other worlds' bursts in between
  // The three bursts in between would shift the directions if all worlds drew from one shared
  // random sequence.
  EXPECT_EQ(BurstAt({1, 2, 3}), first) << "the same burst of the same run flies the same way";
  // Position and object name each change the directions: one unit in z is enough, and so is
  // another name at the same place.
  EXPECT_NE(BurstAt({1, 2, 4}), first);
  EXPECT_NE(BurstAt({1, 2, 3}, "Smoke"), first);
}

TEST(ParticleBurst, FliesOnTheGameClockAndFades) {
  World world;
  GameObject* o = world.CreateObject("Flash");
  o->transform().SetPosition({1, 2, 3});
  // Inactive while the fields are set, since awake plays the burst at once and would use the
  // default count, lifetime and speed.
  o->SetActive(false);
  auto* burst = o->AddComponent<ParticleBurst>();
  burst->count = 50;
  burst->lifetime = 0.5f;
  burst->speed = 10.0f;
  o->SetActive(true);  // plays on awake
  ASSERT_EQ(burst->particles().size(), 50u);
  for (const auto& p : burst->particles()) {
    EXPECT_EQ(p.position, Vec3(1, 2, 3));
    EXPECT_NEAR(glm::length(p.velocity), 10.0f, 1e-3f);
  }
  world.RunFrame(0.1f);
  const auto& first = burst->particles().front();
  // Speed 10 for 0.1 s is a distance of 1.
  EXPECT_NEAR(glm::length(first.position - Vec3(1, 2, 3)), 1.0f, 1e-3f);
  // Alpha falls in step with age: 1 - 0.1 / 0.5 = 0.8.
  EXPECT_NEAR(burst->Alpha(first), 0.8f, 1e-4f);
  // Frozen with the game: nothing moves, nothing ages.
  world.SetTimeScale(0.0f);
  // A copy, because `first` refers to the live particle and would follow any movement.
  Vec3 before = first.position;
  for (int i = 0; i < 50; ++i) world.RunFrame(0.1f);
  EXPECT_EQ(burst->particles().front().position, before);
  world.SetTimeScale(1.0f);
  // With the 0.1 s from before the freeze this makes 0.6 s, past the 0.5 s lifetime. The 50 frozen
  // frames add nothing.
  for (int i = 0; i < 5; ++i) world.RunFrame(0.1f);
  EXPECT_FALSE(burst->isPlaying());
  // A looping burst starts again once the last has faded.
  burst->loop = true;
  burst->Play();
  // 1.2 s is more than two lifetimes, so the burst can be playing only if it restarted.
  for (int i = 0; i < 12; ++i) world.RunFrame(0.1f);
  EXPECT_TRUE(burst->isPlaying());
  // A one-off effect removes its own object once faded.
  burst->loop = false;
  burst->destroyWhenDone = true;
  // 0.6 s outlasts whatever is left of the current round.
  for (int i = 0; i < 6; ++i) world.RunFrame(0.1f);
  EXPECT_EQ(world.Find("Flash"), nullptr);
}

TEST(RenderTypes, ColoursAndChecks) {
  TypeRegistry registry;
  RegisterRenderTypes(registry);
  // The setters ask for a context, but colours and meshes name no objects, so resolving nothing is
  // enough.
  struct NoRefs final : RefContext {
    GameObject* Resolve(std::string_view) const override { return nullptr; }
  } ctx;
  MeshRenderer mesh;
  const TypeInfo* type = registry.Find("MeshRenderer");
  std::string error;
  ASSERT_TRUE(type->Field("color")->set(mesh, Value(Value::List{0.5, 0.25, 1}), ctx, error));
  // Three parts leave alpha at 1.
  EXPECT_EQ(mesh.color, (Color{0.5f, 0.25f, 1.0f, 1.0f}));
  ASSERT_TRUE(type->Field("mesh")->set(mesh, Value("Cone"), ctx, error));
  EXPECT_EQ(mesh.mesh, Primitive::Cone);
  EXPECT_FALSE(type->Field("color")->set(mesh, Value(Value::List{0.5, 2, 1}), ctx, error));
  EXPECT_EQ(error, "colour parts must be 0 to 1, got 2");
  EXPECT_FALSE(type->Field("color")->set(mesh, Value(Value::List{0.5, 1}), ctx, error));
  // The text replaces the earlier error in the same string and isn't appended to it.
  EXPECT_EQ(error, "expected [r, g, b] or [r, g, b, a], got a list of 2");

  Camera camera;
  camera.nearClipPlane = 5;
  camera.farClipPlane = 1;
  std::vector<FieldProblem> problems;
  registry.Find("Camera")->validate(camera, problems);
  // The far plane at 1 lies in front of the near plane at 5; the one problem is placed on the far
  // plane.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].field, "farClipPlane");
  ParticleBurst burst;
  burst.count = -1;
  burst.lifetime = 0;
  problems.clear();
  registry.Find("ParticleBurst")->validate(burst, problems);
  // One problem for the negative count and one for the zero lifetime: validate goes on after the
  // first.
  EXPECT_EQ(problems.size(), 2u);
}

}  // namespace
}  // namespace rl
