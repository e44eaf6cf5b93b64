/*
 * Checks the layer table that decides which colliders may touch, first as parsed data and then in
 * running worlds. The parsing tests feed JSON to PhysicsLayers and compare names, masks, the
 * collision matrix and the exact problem texts. The world tests build a PhysicsWorld, run frames
 * and read a ContactLog or a body's final position to see what the matrix let through. The tests
 * of logged messages install a capturing sink before the call that is expected to log.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/data/Json.h"
#include "platform/engine/Log.h"
#include "platform/physics/Physics.h"
#include "support/SourcePaths.h"

namespace rl::test {
namespace {

// Parses `json` and hands back the problems found, in the order they were reported.
std::vector<std::string> Problems(const char* json) {
  std::vector<std::string> problems;
  std::optional<Value> v = ParseJson(json);
  EXPECT_TRUE(v.has_value()) << json;
  // EXPECT_TRUE does not end the function, so this return keeps `*v` from reading an empty
  // optional.
  if (!v) return {"not JSON"};
  std::optional<PhysicsLayers> layers = PhysicsLayers::FromValue(*v, problems);
  // A table comes back exactly when no problem was listed; a partly valid file yields none.
  EXPECT_EQ(layers.has_value(), problems.empty());
  return problems;
}

TEST(PhysicsLayers, ReadsNamesAndTheMatrix) {
  std::vector<std::string> problems;
  auto layers = PhysicsLayers::FromValue(
      *ParseJson(R"({"layers": ["World", "Player", "Shots"], "ignore": [["Shots", "Shots"], ["Player", "Shots"]]})"),
      problems);
  // The message is evaluated only on failure, so front() is not called on the empty list of a good
  // load.
  ASSERT_TRUE(layers) << problems.front();
  EXPECT_EQ(layers->Find("Shots"), 2);
  EXPECT_EQ(layers->Name(1), "Player");
  EXPECT_TRUE(layers->Collide(0, 2));
  EXPECT_FALSE(layers->Collide(2, 2));
  // The file names the pair once, as Player then Shots, yet it must hold in both orders.
  EXPECT_FALSE(layers->Collide(2, 1));
  EXPECT_FALSE(layers->Collide(1, 2));
  EXPECT_FALSE(layers->Collide(0, 3));  // no such layer
  // Each layer's index is its bit: World is 0 and Shots is 2, giving 1 + 4 = 5.
  EXPECT_EQ(layers->MaskOf({"World", "Shots"}), 0b101u);
  std::vector<std::string> unknown;
  layers->MaskOf({"Nope"}, &unknown);
  EXPECT_EQ(unknown, std::vector<std::string>{"Nope"});
}

// Whole lists are compared, so order counts too: the unknown key comes before the layer errors.
// Paths are zero-based, so /ignore/0/1 is the second name of the first pair.
TEST(PhysicsLayers, EveryProblemWithItsPlace) {
  struct Row {
    const char* json;
    std::vector<std::string> problems;
  };
  for (const Row& r : std::vector<Row>{
           {R"([])", {"/: expected an object, got a list"}},
           {R"({})", {"/: missing \"layers\""}},
           {R"({"layers": []})", {"/layers: needs 1 to 32 layer names, has 0"}},
           {R"({"layers": ["A", "A", 3], "extra": 1})",
            {"/extra: unknown key \"extra\"", "/layers/1: duplicate layer \"A\"",
             "/layers/2: expected a string, got an integer"}},
           {R"({"layers": ["A"], "ignore": [["A", "B"], ["A"], "A"]})",
            {"/ignore/0/1: unknown layer \"B\"", "/ignore/1: expected a pair of layer names, [\"A\", \"B\"]",
             "/ignore/2: expected a pair of layer names, [\"A\", \"B\"]"}},
       })
    EXPECT_EQ(Problems(r.json), r.problems) << r.json;
}

TEST(PhysicsLayers, TheShippedFileIsTheDefault) {
  std::vector<std::string> problems;
  auto shipped = PhysicsLayers::Load(std::string(RIDGELINE_ASSETS) + "/config/physics.json", problems);
  ASSERT_TRUE(shipped) << problems.front();
  PhysicsLayers d = PhysicsLayers::Default();
  for (int a = 0; a < kLayerCount; ++a) {
    EXPECT_EQ(shipped->Name(a), d.Name(a));
    // Covers both (a, b) and (b, a), so a one-sided entry would show up.
    for (int b = 0; b < kLayerCount; ++b) EXPECT_EQ(shipped->Collide(a, b), d.Collide(a, b)) << a << " " << b;
  }
}

// A soldier's bullet leaves the muzzle inside its own soldier and flies on; a shell leaves its
// hull. Both strike the world and the player.
TEST(PhysicsLayers, EnemyShotsPassEnemiesAndStrikeTheWorld) {
  for (const char* shot : {"EnemyBullet", "TankShell"}) {
    PhysicsWorld w;
    // Spans z 0 to 1, so the shot placed at 0.2 starts inside it.
    w.Box("Arm", {0, 0, 0.5f}, {1, 1, 1}, w.Layer("EnemyHitBox"), "UpperArm");
    w.Box("Wall", {0, 0, 20}, {5, 5, 0.2f});
    Rigidbody* b = w.Ball("Shot", {0, 0, 0.2f}, 0.05f, w.Layer(shot));
    b->gameObject().AddComponent<Thruster>();
    auto* log = b->gameObject().AddComponent<ContactLog>();
    // 0.6 s at 2000 units/s² is ample to reach the wall 20 units away.
    for (int i = 0; i < 30; ++i) w.world.RunFrame(0.02f);
    EXPECT_EQ(log->seen, std::vector<std::string>{"Wall/Untagged"}) << shot;
  }
}

TEST(PhysicsLayers, EnemyBulletsNeverStrikeEachOther) {
  PhysicsWorld w;
  Rigidbody* a = w.Ball("A", {0, 0, 0}, 0.1f, w.Layer("EnemyBullet"));
  Rigidbody* b = w.Ball("B", {0, 0, 5}, 0.1f, w.Layer("EnemyBullet"));
  a->velocity = {0, 0, 100};
  auto* log = a->gameObject().AddComponent<ContactLog>();
  // One step carries A 100 * 0.1 = 10 units, straight through B at z = 5; a contact would have
  // stopped it short of B.
  w.world.RunFrame(0.1f);
  EXPECT_TRUE(log->seen.empty());
  EXPECT_NEAR(a->transform().position().z, 10.0f, 1e-3f);
  (void)b;
}

}  // namespace
}  // namespace rl::test

namespace rl::test {
namespace {

TEST(PhysicsLayers, ARunWithABrokenFileSaysWhyAndUsesTheBuiltInLayers) {
  CaptureLogSink log;
  ScopedLogSink capture(&log);
  std::string file = std::string(RIDGELINE_TEST_DATA) + "/../../scenarios/fixtures/kit-broken/config/physics.json";
  PhysicsLayers layers = PhysicsLayers::LoadOrDefault(file);
  // The broken file's valid entries are not kept: the whole built-in table replaces it.
  EXPECT_EQ(layers.Name(3), "EnemyBullet");
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0].text, file + ": /layers/2: duplicate layer \"World\" (the built-in physics layers are used)");
  log.lines.clear();
  PhysicsLayers missing = PhysicsLayers::LoadOrDefault("/nonexistent/physics.json");
  EXPECT_TRUE(log.lines.empty());  // no file: the built-in layers, nothing to say
  EXPECT_EQ(missing.count(), 6u);
}

TEST(PhysicsLayers, AColliderOnNoPhysicsLayerIsOneErrorAndTouchesNothing) {
  CaptureLogSink log;
  ScopedLogSink capture(&log);
  PhysicsWorld w;
  // The error is logged while the box is being placed, so the sink has to be in place before this.
  w.Box("Ghost", {0, 0, 5}, {2, 2, 1}, 9);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].text,
            "\"Ghost\": collider on layer 9, which is not a physics layer: nothing touches it and "
            "only rays asking for every layer strike it");
  RaycastHit hit;
  EXPECT_FALSE(
      physics::Raycast(w.world, {0, 0, 0}, {0, 0, 1}, 50, hit, RaycastOptions{w.physics.layers().MaskOf({"World"})}));
  // The same ray without a layer mask does strike the box, so the miss above comes from the mask
  // alone.
  EXPECT_TRUE(physics::Raycast(w.world, {0, 0, 0}, {0, 0, 1}, 50, hit));
  Rigidbody* ball = w.Ball("Ball", {0, 0, 0});
  ball->velocity = {0, 0, 100};
  w.world.RunFrame(0.1f);
  // The box fills z 4.5 to 5.5, inside the ball's path from 0 to 10.
  EXPECT_NEAR(ball->transform().position().z, 10.0f, 1e-3f);  // flew through it
}

}  // namespace
}  // namespace rl::test
