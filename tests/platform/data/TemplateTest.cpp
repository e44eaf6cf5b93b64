// Template instances in scenes (root keys, component fields, added components, appended children,
// deep overrides, nesting, references relative to each instance) and templates made at run time.
#include <gtest/gtest.h>

#include "DataFixtures.h"
#include "TestTypes.h"
#include "platform/data/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "support/Logs.h"

namespace rl::test {
namespace {

void ExpectVec(Vec3 got, Vec3 want) { test::ExpectVec(got, want, 1e-4f); }

std::vector<std::string> ChildNames(const GameObject& o) {
  std::vector<std::string> out;
  for (const Transform* t : o.transform().children()) out.push_back(t->gameObject().name());
  return out;
}

class TemplateTest : public testing::Test {
 protected:
  void SetUp() override { world_.scenes().SetSceneSource(&library_); }
  GameObject& At(std::string_view path) {
    GameObject* o = world_.FindPath(path);
    if (!o) throw std::runtime_error("missing object " + std::string(path));
    return *o;
  }
  std::vector<std::string> Errors() const { return ErrorLines(log_); }

  AssetLibrary library_{kFixtures, DataTestTypes()};
  World world_;
  CaptureLogSink log_;
  ScopedLogSink scoped_{&log_};
};

TEST_F(TemplateTest, InstanceRootKeysAndComponentsOverrideTheTemplate) {
  ASSERT_TRUE(world_.scenes().LoadSceneNow("Patrol"));
  EXPECT_TRUE(Errors().empty());
  GameObject& s1 = At("Soldier 1");
  EXPECT_EQ(s1.tag(), "Boss");
  ExpectVec(s1.transform().localPosition(), {4, 0, 9});
  EXPECT_NEAR(std::abs(glm::dot(s1.transform().localRotation(), IdentityQuat())), 1.0f, 1e-5f);
  // The template's Probe keeps its unwritten fields and takes the instance's.
  const Probe& p = *s1.GetComponent<Probe>();
  EXPECT_EQ(p.count, 5);
  EXPECT_FLOAT_EQ(p.speed, 2.5f);
  ASSERT_EQ(p.targets.size(), 1u);
  EXPECT_EQ(p.targets[0].get(), &At("Watcher"));  // a scene path, written at the instance
  // A component the template lacks is added after the template's own.
  ASSERT_EQ(s1.components().size(), 3u);
  EXPECT_TRUE(s1.GetComponent<Waker>());
  EXPECT_TRUE(dynamic_cast<Marker*>(s1.components()[2].get()));
  // Children are appended after the template's.
  EXPECT_EQ(ChildNames(s1), (std::vector<std::string>{"Body", "Point", "Point B", "Extra"}));
  // The other instance has the template as it is.
  GameObject& s2 = At("Soldier 2");
  EXPECT_EQ(s2.tag(), "Enemy");
  ExpectVec(s2.transform().localPosition(), {100, 100, 100});
  EXPECT_FLOAT_EQ(s2.GetComponent<Probe>()->speed, 2.0f);
  EXPECT_EQ(ChildNames(s2), (std::vector<std::string>{"Body", "Point", "Point"}));
}

TEST_F(TemplateTest, DeepOverridesChangeObjectsBelowTheInstance) {
  ASSERT_TRUE(world_.scenes().LoadSceneNow("Patrol"));
  GameObject& gun = At("Soldier 1/Body/Gun");
  EXPECT_FALSE(gun.activeSelf());
  EXPECT_EQ(gun.GetComponent<Probe>()->count, 9);
  EXPECT_TRUE(gun.GetComponent<Marker>());
  ExpectVec(gun.transform().localPosition(), {0, 0.5f, 0.2f});  // the nesting template's key
  EXPECT_EQ(ChildNames(At("Soldier 1/Point B")), (std::vector<std::string>{"Flag"}));
  EXPECT_TRUE(At("Soldier 2/Body/Gun").activeSelf());
  EXPECT_EQ(At("Soldier 2/Body/Gun").GetComponent<Probe>()->count, 1);
}

TEST_F(TemplateTest, ReferencesInsideATemplateResolveWithinEachInstance) {
  ASSERT_TRUE(world_.scenes().LoadSceneNow("Patrol"));
  for (std::string soldier : {"Soldier 1", "Soldier 2"}) {
    const Probe& p = *At(soldier).GetComponent<Probe>();
    EXPECT_EQ(p.target.get(), &At(soldier + "/Body/Gun/Muzzle")) << soldier;  // through the nested template
    EXPECT_EQ(p.partner.get(), &p) << soldier;                                // "." is the root itself
    const Probe& gun = *At(soldier + "/Body/Gun").GetComponent<Probe>();
    EXPECT_EQ(gun.target.get(), &At(soldier + "/Body/Gun/Muzzle")) << soldier;
    EXPECT_EQ(gun.partner.get(), &gun) << soldier;
  }
  const Probe& s2 = *At("Soldier 2").GetComponent<Probe>();
  ASSERT_EQ(s2.targets.size(), 2u);
  EXPECT_EQ(s2.targets[0].get(), &At("Soldier 2/Point"));
  EXPECT_EQ(s2.targets[1].get(), &At("Soldier 2/Point[1]"));
}

TEST_F(TemplateTest, ScenePathsReachIntoInstances) {
  ASSERT_TRUE(world_.scenes().LoadSceneNow("Patrol"));
  const Probe& w = *At("Watcher").GetComponent<Probe>();
  EXPECT_EQ(w.partner.get(), At("Soldier 2").GetComponent<Probe>());
  EXPECT_EQ(w.target.get(), &At("Soldier 1/Point B/Flag"));
  ASSERT_EQ(w.targets.size(), 3u);
  EXPECT_EQ(w.targets[0].get(), &At("Soldier 2/Point[1]"));
  EXPECT_EQ(w.targets[1].get(), &At("Soldier 1/Extra"));
  EXPECT_EQ(w.targets[2].get(), &At("Soldier 2/Body/Gun/Muzzle"));
}

TEST_F(TemplateTest, InstantiateBuildsTheTemplateAtTheGivenPlace) {
  Waker::awakened = 0;
  Quat turn = EulerDegrees({0, 90, 0});
  GameObject* root = world_.Instantiate("Soldier", {10, 0, 5}, turn);
  ASSERT_TRUE(root);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(root->name(), "Soldier");
  EXPECT_FALSE(root->transform().parent());
  ExpectVec(root->transform().position(), {10, 0, 5});
  EXPECT_NEAR(std::abs(glm::dot(root->transform().rotation(), turn)), 1.0f, 1e-5f);
  // Children keep their own local places.
  ExpectVec(root->transform().Find("Body")->localPosition(), {0, 1, 0});
  ExpectVec(root->transform().Find("Body")->position(), {10, 1, 5});
  ExpectVec(root->transform().Find("Point")->position(), {10, 0, 4});  // (1, 0, 0) turned 90 degrees about Y
  // References point into the new tree, and it is awake.
  const Probe& p = *root->GetComponent<Probe>();
  EXPECT_EQ(p.target.get(), &root->transform().Find("Body/Gun/Muzzle")->gameObject());
  EXPECT_EQ(Waker::awakened, 1);
  // A second copy is a tree of its own.
  GameObject* other = world_.Instantiate("Soldier", {0, 0, 0}, IdentityQuat());
  ASSERT_TRUE(other);
  EXPECT_NE(other, root);
  EXPECT_EQ(other->GetComponent<Probe>()->target.get(), &other->transform().Find("Body/Gun/Muzzle")->gameObject());
}

// The lists a template's build fills are kept for its next instance; an instance made while
// another is still being built (here from the first one's Awake) must get lists of its own.
TEST_F(TemplateTest, AnInstanceMadeWhileAnotherWakesIsCompleteToo) {
  Waker::awakened = 0;
  GameObject* inner = nullptr;
  bool made = false;
  Waker::onAwake = [&](Waker& w) {
    if (made) return;
    made = true;  // the inner instance's own Awake makes no third one
    inner = w.world().Instantiate("Soldier", {0, 0, -7}, IdentityQuat());
  };
  GameObject* outer = world_.Instantiate("Soldier", {0, 0, 7}, IdentityQuat());
  Waker::onAwake = nullptr;
  ASSERT_TRUE(outer);
  ASSERT_TRUE(inner);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(Waker::awakened, 2);
  for (GameObject* root : {outer, inner}) {
    const Probe& p = *root->GetComponent<Probe>();
    EXPECT_EQ(p.target.get(), &root->transform().Find("Body/Gun/Muzzle")->gameObject())
        << root->transform().position().z;
    EXPECT_EQ(p.partner.get(), &p);
    ASSERT_EQ(p.targets.size(), 2u);
    EXPECT_EQ(p.targets[1].get(), &root->transform().GetChild(2)->gameObject());  // the second "Point"
  }
  ExpectVec(inner->transform().position(), {0, 0, -7});
  // Later instances reuse the lists and are whole as well.
  for (int i = 0; i < 3; ++i) {
    GameObject* again = world_.Instantiate("Soldier", {1, 0, 0}, IdentityQuat());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetComponent<Probe>()->target.get(), &again->transform().Find("Body/Gun/Muzzle")->gameObject());
  }
  EXPECT_EQ(Waker::awakened, 5);
}

TEST_F(TemplateTest, NestedTemplatesWithPathsOfTheirOwn) {
  GameObject* squad = world_.Instantiate("Squad", {0, 0, 0}, IdentityQuat());
  ASSERT_TRUE(squad);
  EXPECT_TRUE(Errors().empty());
  Transform& t = squad->transform();
  const Probe& p = *squad->GetComponent<Probe>();
  ASSERT_EQ(p.targets.size(), 2u);
  EXPECT_EQ(p.targets[0].get(), &t.Find("Lead/Body/Gun")->gameObject());
  EXPECT_EQ(p.targets[1].get(), &t.Find("Second")->gameObject());
  // The instance entry's field is a Squad path; the template's own fields stay Soldier paths.
  const Probe& second = *t.Find("Second")->gameObject().GetComponent<Probe>();
  EXPECT_EQ(second.target.get(), &t.Find("Lead")->gameObject());
  EXPECT_EQ(second.partner.get(), &second);
  EXPECT_EQ(t.Find("Lead")->gameObject().GetComponent<Probe>()->target.get(),
            &t.Find("Lead/Body/Gun/Muzzle")->gameObject());
}

TEST_F(TemplateTest, AMissingTemplateIsOneErrorAndNothingMade) {
  size_t before = world_.objectCount();
  EXPECT_EQ(world_.Instantiate("Ghost", {0, 0, 0}, IdentityQuat()), nullptr);
  EXPECT_EQ(world_.objectCount(), before);
  EXPECT_EQ(Errors(),
            (std::vector<std::string>{"template \"Ghost\" not found in " + (kFixtures / "resources").string()}));
  // Files that aren't JSON are no templates.
  log_.lines.clear();
  EXPECT_EQ(world_.Instantiate("FireSound", {0, 0, 0}, IdentityQuat()), nullptr);
  EXPECT_EQ(Errors().size(), 1u);
}

TEST(TemplateProblems, ABrokenTemplateIsOneErrorLineAndNothingMade) {
  TempAssets assets;
  assets.Write("resources/Crate.json", R"({ "template": "Crate",
  "object": { "name": "Crate", "colour": "red", "children": [ { "name": "Lid", "tag": 1 } ] } })");
  AssetLibrary library(assets.root(), DataTestTypes());
  World world;
  world.scenes().SetSceneSource(&library);
  CaptureLogSink log;
  ScopedLogSink scoped(&log);
  for (int attempt = 0; attempt < 2; ++attempt) {
    log.lines.clear();
    EXPECT_EQ(world.Instantiate("Crate", {0, 0, 0}, IdentityQuat()), nullptr);
    EXPECT_EQ(world.objectCount(), 0u);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text, assets.Expand("template \"Crate\" cannot be used: {root}/resources/Crate.json:2: "
                                               "/object/colour: unknown key \"colour\" (and 1 more)"));
  }
}

TEST(TemplateProblems, ATemplateFailingItsTypesChecksIsNotMade) {
  TempAssets assets;
  assets.Write("resources/Post.json", R"({ "template": "Post", "object": { "name": "Post",
  "components": [ { "type": "Needy" } ] } })");
  AssetLibrary library(assets.root(), DataTestTypes());
  World world;
  CaptureLogSink log;
  ScopedLogSink scoped(&log);
  EXPECT_EQ(library.InstantiateTemplate(world, "Post", {0, 0, 0}, IdentityQuat()), nullptr);
  EXPECT_EQ(world.objectCount(), 0u);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].text, assets.Expand("template \"Post\" cannot be used: {root}/resources/Post.json:2: "
                                             "/object/components/0: points: needs at least 1 entry, has 0"));
}

}  // namespace
}  // namespace rl::test
