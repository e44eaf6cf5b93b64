/*
 * Checks with two recording systems and one shared log that a World steps a system, and tells it
 * of destroyed objects, only while that system is registered.
 */
#include <gtest/gtest.h>

#include <memory>

#include "EngineTestSupport.h"
#include "platform/engine/World.h"

namespace rl {
namespace {
using test::HookLog;
using test::RecordingSystem;

TEST(Systems, ARemovedSystemIsNeitherSteppedNorToldOfDeaths) {
  HookLog log;
  RecordingSystem kept(log, "kept");
  auto world = std::make_unique<World>();
  {
    RecordingSystem gone(log, "gone");
    world->AddSystem(SystemPhase::Physics, &kept);
    world->AddSystem(SystemPhase::Animation, &gone);
    world->RunFrame(0.02f);
    world->RemoveSystem(&gone);
  }  // `gone` dies before the world: the world must not reach it again
  GameObject* o = world->CreateObject("Crate");
  world->Destroy(o);
  world->RunFrame(0.02f);
  // Never destroyed explicitly, so its line in the log can come only from tearing down the world.
  world->CreateObject("Left");
  world.reset();
  EXPECT_EQ(log, (HookLog{"kept.Step", "gone.Step", "kept.Step", "kept.Destroyed(Crate)", "kept.Destroyed(Left)"}));
}

}  // namespace
}  // namespace rl
