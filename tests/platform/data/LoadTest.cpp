// Loading sound scenes: every key and field kind lands as written, references resolve (forward
// ones too), and the tree wakes only once it is complete.
#include <gtest/gtest.h>

#include "DataFixtures.h"
#include "TestTypes.h"
#include "platform/data/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace rl::test {
namespace {

// Loads scenes through an AssetLibrary into a World and checks the objects, components and
// references that come out, what has woken and what was logged. The fixture makes its library the
// world's scene source and captures the log for each test. Tests on the stock scenes use library_
// and world_; those that need special files write them to a TempAssets folder, and some build
// their own library and world. Messages from those local worlds still arrive in the fixture's
// log_.
void ExpectVec(Vec3 got, Vec3 want) { test::ExpectVec(got, want, 1e-5f); }

// A quaternion and its negative are the same rotation, so the dot product may be 1 or -1; the
// absolute value accepts both.
void ExpectRotation(Quat got, Vec3 eulerDegrees) {
  EXPECT_NEAR(std::abs(glm::dot(got, EulerDegrees(eulerDegrees))), 1.0f, 1e-5f);
}

class SceneLoadTest : public testing::Test {
 protected:
  void SetUp() override {
    world_.scenes().SetSceneSource(&library_);
    // The counter is static and outlives each test, so it starts again from zero here.
    Waker::awakened = 0;
  }
  GameObject& At(std::string_view path) {
    GameObject* o = world_.FindPath(path);
    EXPECT_TRUE(o) << path;
    // ASSERT macros return without a value and cannot be used in a function that returns a
    // reference. The throw ends the test before a null object is used, after the line above has
    // recorded the path.
    if (!o) throw std::runtime_error("missing object");
    return *o;
  }

  // Members are destroyed in reverse order: world_ goes before the library it loads from, and
  // scoped_ before the sink it points to.
  AssetLibrary library_{kFixtures, DataTestTypes()};
  World world_;
  CaptureLogSink log_;
  ScopedLogSink scoped_{&log_};
};

TEST_F(SceneLoadTest, ObjectKeysAreSetAsWritten) {
  ASSERT_TRUE(world_.scenes().LoadSceneNow("Fields"));
  // Lines of every level are captured, so a mere warning would fail this too.
  EXPECT_TRUE(log_.lines.empty());
  EXPECT_EQ(world_.scenes().sceneName(), "Fields");
  GameObject& holder = At("Holder");
  EXPECT_EQ(holder.tag(), "Player");
  EXPECT_EQ(holder.layer(), 3);
  ExpectVec(holder.transform().localPosition(), {1, 2, 3});
  ExpectRotation(holder.transform().localRotation(), {0, 90, 0});
  ExpectVec(holder.transform().localScale(), {2, 2, 2});
  // Defaults for what is not written.
  GameObject& later = At("Later");
  EXPECT_EQ(later.tag(), "Untagged");
  EXPECT_EQ(later.layer(), 0);
  ExpectVec(later.transform().localScale(), {1, 1, 1});
  EXPECT_FALSE(later.activeSelf());
  // The path lookup also finds inactive objects. The child is inactive in the hierarchy because
  // its parent is.
  EXPECT_FALSE(At("Later/Child").activeInHierarchy());
  EXPECT_FALSE(later.GetComponent<Probe>()->enabled());
  // Indexes count from 0 among siblings of the same name, so Child[1] is the second Child.
  EXPECT_EQ(At("Later/Child[1]").tag(), "Second");
  EXPECT_EQ(world_.FindGameObjectsWithTag("Player").size(), 1u);
}

TEST_F(SceneLoadTest, FieldsOfEveryKindAreSetAsWritten) {
  ASSERT_TRUE(world_.scenes().LoadSceneNow("Fields"));
  const Probe& p = *At("Holder").GetComponent<Probe>();
  EXPECT_EQ(p.count, 7);
  EXPECT_FLOAT_EQ(p.speed, 0.1f);
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.label, "hello");
  ExpectVec(p.offset, {1.5f, -2.0f, 0.25f});
  ExpectRotation(p.turn, {0, 90, 0});
  EXPECT_EQ(p.mode, Mode::Fast);
  EXPECT_EQ(p.numbers, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(p.names, (std::vector<std::string>{"a", "b"}));
  // References written before the objects they name.
  EXPECT_EQ(p.target.get(), &At("Later/Child"));
  EXPECT_EQ(p.partner.get(), At("Later").GetComponent<Probe>());
  ASSERT_EQ(p.targets.size(), 4u);
  EXPECT_EQ(p.targets[0].get(), &At("Later"));
  // An empty reference keeps its slot in the list, so the entries after it do not move up.
  EXPECT_FALSE(p.targets[1]);
  EXPECT_EQ(p.targets[2].get(), &At("Holder"));
  EXPECT_EQ(p.targets[3].get(), &At("Later/Child[1]"));
  const Probe& q = *At("Later").GetComponent<Probe>();
  EXPECT_EQ(q.mode, Mode::Slow);  // by number
  EXPECT_FALSE(q.target);
}

// The example of docs/scene-format.md.
TEST_F(SceneLoadTest, TheDocumentedExampleLoads) {
  ASSERT_TRUE(world_.scenes().LoadSceneNow("Outpost"));
  EXPECT_TRUE(log_.lines.empty());
  const Probe& tower = *At("Tower").GetComponent<Probe>();
  EXPECT_EQ(tower.target.get(), &At("Gate/Post"));
  EXPECT_EQ(tower.partner.get(), At("Sentry 1").GetComponent<Probe>());
  EXPECT_FALSE(At("Tower/Lamp").activeSelf());
  const Probe& sentry = *At("Sentry 1").GetComponent<Probe>();
  EXPECT_FLOAT_EQ(sentry.speed, 2.5f);
  EXPECT_EQ(sentry.target.get(), &At("Sentry 1/Body/Gun"));
  // A component may refer to itself.
  EXPECT_EQ(sentry.partner.get(), &sentry);
  ASSERT_EQ(sentry.targets.size(), 1u);
  EXPECT_EQ(sentry.targets[0].get(), &At("Gate/Post[1]"));
  EXPECT_FALSE(At("Sentry 1/Body/Gun").activeSelf());
  EXPECT_EQ(At("Sentry 1").tag(), "Enemy");
}

TEST_F(SceneLoadTest, PersistentRootsSurviveTheNextLoad) {
  ASSERT_TRUE(world_.scenes().LoadSceneNow("Fields"));
  GameObject* keeper = world_.FindPath("Keeper");
  ASSERT_TRUE(keeper);
  ASSERT_TRUE(world_.scenes().LoadSceneNow("Patrol"));
  // Comparing the pointer shows that the very same object survived, not an equal one made again by
  // the second scene.
  EXPECT_EQ(world_.FindPath("Keeper"), keeper);
  EXPECT_FALSE(world_.FindPath("Holder"));
}

TEST_F(SceneLoadTest, TheTreeWakesOnceWithItsReferencesSet) {
  // A behaviour that reads its reference in Awake sees it set.
  struct Reader : Behaviour {
    Ref<GameObject> target;
    // Tells three outcomes apart: empty means Awake never ran, "(none)" means it ran without a
    // target, and a name means the reference was already set.
    std::string seen;
    void Awake() override { seen = target ? target->name() : "(none)"; }
  };
  TypeRegistry registry;
  registry.Add<Reader>("Reader").Field("target", &Reader::target);
  TempAssets assets;
  assets.Write("scenes/S.json", R"({ "objects": [
      { "name": "First", "components": [ { "type": "Reader", "fields": { "target": "Second" } } ] },
      { "name": "Second", "active": false, "components": [ { "type": "Reader", "fields": { "target": "First" } } ] } ] })");
  AssetLibrary library(assets.root(), registry);
  World world;
  world.scenes().SetSceneSource(&library);
  ASSERT_TRUE(world.scenes().LoadSceneNow("S"));
  // Second comes later in the file and is inactive, yet First can already reach it in Awake.
  EXPECT_EQ(world.FindPath("First")->GetComponent<Reader>()->seen, "Second");
  EXPECT_EQ(world.FindPath("Second")->GetComponent<Reader>()->seen, "");  // inactive: not awake
}

// A problem that only a type's own check finds (here Needy's "limit", checked once every field
// is set) still stops the whole scene, in a direct and in a background load: nothing of it is
// made or woken, and the scene already loaded stays as it was.
TEST_F(SceneLoadTest, AProblemOnlyATypesCheckFindsLoadsNothing) {
  TempAssets assets;
  assets.Write("scenes/Good.json", R"({ "objects": [ { "name": "Here", "components": [ { "type": "Waker" } ] } ] })");
  // Everything but the limit is valid, including the "Awake" reference, so only the type's own
  // check can refuse this scene. Needy stands on the fourth line of the text, which gives the ":4"
  // below.
  assets.Write("scenes/Bad.json", R"({ "objects": [
      { "name": "Awake", "components": [ { "type": "Waker" } ] },
      { "name": "Odd", "components": [ { "type": "Waker" },
          { "type": "Needy", "fields": { "points": ["Awake"], "limit": -1 } } ] } ] })");
  AssetLibrary library(assets.root(), DataTestTypes());
  World world;
  world.scenes().SetSceneSource(&library);
  ASSERT_TRUE(world.scenes().LoadSceneNow("Good"));
  GameObject* here = world.FindPath("Here");
  // The baseline: Good woke one Waker. Bad holds two more, so if any of it woke, the count at the
  // end would exceed 1.
  ASSERT_EQ(Waker::awakened, 1);
  const std::string problem =
      assets.Expand("{root}/scenes/Bad.json:4: /objects/1/components/1/fields/limit: must not be negative");

  EXPECT_FALSE(world.scenes().LoadSceneNow("Bad"));
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_EQ(log_.lines[0].text, problem);

  // Cleared so that the background load has to log the problem itself, exactly once.
  log_.lines.clear();
  std::shared_ptr<const AsyncLoad> load = world.scenes().LoadSceneAsync("Bad");
  // The load is given frames to finish in. The cap of 20 turns a load that never ends into a
  // failed check instead of a hang.
  for (int frames = 0; !load->isDone && !load->failed && frames < 20; ++frames) world.RunFrame(0.02f);
  EXPECT_TRUE(load->failed);
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_EQ(log_.lines[0].text, problem);

  EXPECT_EQ(Waker::awakened, 1);
  EXPECT_EQ(world.scenes().sceneName(), "Good");
  // Only "Here" is left, so neither attempt leaked an object, not even the valid "Awake".
  EXPECT_EQ(world.objectCount(), 1u);
  EXPECT_EQ(world.FindPath("Here"), here);
  EXPECT_FALSE(world.FindPath("Awake"));
}

TEST_F(SceneLoadTest, AFileOutsideTheScenesFolderLoadsByItsSceneName) {
  TempAssets assets;
  auto file = assets.Write("outside/Some.json", R"({ "scene": "Elsewhere", "objects": [ { "name": "Only" } ] })");
  std::optional<std::string> name = library_.AddSceneFile(file);
  // The name comes from the "scene" key, not from the file name Some. Inside the scenes folder
  // such a mismatch is reported as a problem.
  ASSERT_EQ(name, "Elsewhere");
  EXPECT_TRUE(library_.HasScene("Elsewhere"));
  ASSERT_TRUE(world_.scenes().LoadSceneNow("Elsewhere"));
  EXPECT_TRUE(world_.FindPath("Only"));
}

TEST_F(SceneLoadTest, ABrokenFileOutsideIsNotAdded) {
  TempAssets assets;
  auto file = assets.Write("outside/Bad.json", R"({ "objects": [ { "name": "Only", "tag": 3 } ] })");
  EXPECT_FALSE(library_.AddSceneFile(file));
  EXPECT_FALSE(library_.HasScene("Bad"));
  ASSERT_EQ(log_.lines.size(), 1u);
  // The message carries the path of the file as it was given, not one below the library's root.
  EXPECT_EQ(log_.lines[0].text, file.string() + ":1: /objects/0/tag: expected a string, got an integer");
}

TEST_F(SceneLoadTest, AnUnknownSceneIsOneErrorAndNoPreparation) {
  EXPECT_FALSE(library_.HasScene("Nowhere"));
  EXPECT_FALSE(library_.PrepareScene("Nowhere"));
  // Two calls but one line: HasScene answers silently, and only PrepareScene reports the missing
  // scene.
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_EQ(log_.lines[0].text, "scene \"Nowhere\" not found in " + (kFixtures / "scenes").string());
}

}  // namespace
}  // namespace rl::test
