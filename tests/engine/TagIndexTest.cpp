// The tag index: active objects by tag, kept up to date through every change of the world.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include <fmt/format.h>

#include "EngineTestSupport.h"

namespace rl::test {
namespace {

// A set makes the comparison independent of order. Objects that share a name would merge into one
// entry, so the tests using it give every object its own name.
std::set<std::string> Names(const std::vector<GameObject*>& objects) {
  std::set<std::string> out;
  for (GameObject* o : objects) out.insert(o->name());
  return out;
}

std::set<std::string> Tagged(const World& world, std::string_view tag) {
  return Names(world.FindGameObjectsWithTag(tag));
}

using NameSet = std::set<std::string>;

TEST(TagIndex, FollowsActivationOfTheObjectAndOfItsParent) {
  World world;
  GameObject* squad = world.CreateObject("squad");
  GameObject* a = world.CreateObject("a", &squad->transform());
  GameObject* b = world.CreateObject("b", &squad->transform());
  a->SetTag("Enemy");
  b->SetTag("Enemy");
  EXPECT_EQ(Tagged(world, "Enemy"), (NameSet{"a", "b"}));
  EXPECT_EQ(world.CountWithTag("Enemy"), 2u);

  a->SetActive(false);
  EXPECT_EQ(Tagged(world, "Enemy"), (NameSet{"b"}));
  // Now a is off by its own flag and b only through its parent. Turning the squad on again must
  // bring back b alone.
  squad->SetActive(false);
  EXPECT_EQ(world.CountWithTag("Enemy"), 0u);
  EXPECT_EQ(world.FindWithTag("Enemy"), nullptr);
  squad->SetActive(true);
  EXPECT_EQ(Tagged(world, "Enemy"), (NameSet{"b"})) << "a is still inactive itself";
  a->SetActive(true);
  EXPECT_EQ(Tagged(world, "Enemy"), (NameSet{"a", "b"}));
  // The squad object was never given a tag, so it is the one counted here.
  EXPECT_EQ(world.CountWithTag("Untagged"), 1u);
  EXPECT_EQ(world.CountWithTag("Nobody"), 0u);
}

TEST(TagIndex, FollowsTagChangesWhileActiveAndWhileInactive) {
  World world;
  GameObject* o = world.CreateObject("o");
  o->SetTag("Enemy");
  o->SetTag("Player");
  EXPECT_EQ(world.CountWithTag("Enemy"), 0u);
  EXPECT_EQ(world.FindWithTag("Player"), o);

  o->SetActive(false);
  // Retagging an inactive object must not put it in the index, but the new tag has to be the one
  // it is filed under once it is active again.
  o->SetTag("Enemy");
  EXPECT_EQ(world.CountWithTag("Enemy"), 0u);
  EXPECT_EQ(world.CountWithTag("Player"), 0u);
  o->SetActive(true);
  EXPECT_EQ(world.FindWithTag("Enemy"), o);
  EXPECT_EQ(world.CountWithTag("Player"), 0u);
  EXPECT_TRUE(o->CompareTag("Enemy"));
}

TEST(TagIndex, DestroyedObjectsCountUntilTheEndOfTheFrame) {
  World world;
  GameObject* parent = world.CreateObject("parent");
  GameObject* child = world.CreateObject("child", &parent->transform());
  child->SetTag("Enemy");
  parent->SetTag("Enemy");
  // Only the parent is passed to Destroy. The child goes with it, and both stay counted until the
  // frame has run.
  world.Destroy(parent);
  EXPECT_EQ(world.CountWithTag("Enemy"), 2u);
  world.RunFrame(0.02f);
  EXPECT_EQ(world.CountWithTag("Enemy"), 0u);
}

TEST(TagIndex, FollowsReparentingUnderAnInactiveParent) {
  World world;
  GameObject* hidden = world.CreateObject("hidden");
  hidden->SetActive(false);
  GameObject* o = world.CreateObject("o");
  GameObject* child = world.CreateObject("child", &o->transform());
  o->SetTag("Enemy");
  child->SetTag("Enemy");
  // The flags of o and child do not change here. Both become inactive through the new ancestor, so
  // the index has to follow the whole subtree, not just the object that moved.
  o->transform().SetParent(&hidden->transform());
  EXPECT_EQ(world.CountWithTag("Enemy"), 0u);
  o->transform().SetParent(nullptr);
  EXPECT_EQ(Tagged(world, "Enemy"), (NameSet{"o", "child"}));
}

// The index against a scan of every object, after each step of a random sequence of changes.
class TagIndexRandom : public ::testing::TestWithParam<unsigned> {};

// Depth first, each parent before its children.
void Collect(GameObject* o, std::vector<GameObject*>& all) {
  all.push_back(o);
  for (Transform* c : o->transform().children()) Collect(&c->gameObject(), all);
}

// Starts from the roots and ignores activity, so the expected result never depends on the index
// under test.
std::vector<GameObject*> AllObjects(const World& world) {
  std::vector<GameObject*> all;
  for (GameObject* root : world.Roots()) Collect(root, all);
  return all;
}

// Works the answer out from the objects' own flags up the parent chain, as a check on
// activeInHierarchy(). One inactive ancestor is enough for false.
bool ActiveByScan(const GameObject* o) {
  for (const Transform* t = &o->transform(); t; t = t->parent())
    if (!t->gameObject().activeSelf()) return false;
  return true;
}

TEST_P(TagIndexRandom, MatchesAScanOfAllObjects) {
  const std::vector<std::string> tags{"Untagged", "Enemy", "Player", "Pelvis"};
  std::mt19937 rng(GetParam());
  // Gives an index from 0 to n - 1. n must be at least 1, since n - 1 would wrap around for 0; the
  // callers test for an empty list first.
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  World world;
  for (int step = 0; step < 600; ++step) {
    std::vector<GameObject*> all = AllObjects(world);
    // The value 0 creates an object, 1 to 5 change one, and 6 runs a frame. With fewer than four
    // objects the step creates one whatever was drawn, so destruction cannot leave the sequence
    // with nothing to work on.
    const size_t op = all.empty() ? 0 : pick(7);
    std::string what;
    if (op == 0 || all.size() < 4) {
      Transform* parent = all.empty() || pick(3) == 0 ? nullptr : &all[pick(all.size())]->transform();
      GameObject* o = world.CreateObject(fmt::format("o{}", step), parent);
      o->SetTag(tags[pick(tags.size())]);
      what = "create " + o->path();
    } else {
      GameObject* o = all[pick(all.size())];
      // Described before the change, because reparenting alters the path and a frame may remove
      // the object.
      what = fmt::format("op {} on {}", op, o->path());
      switch (op) {
        case 1: o->SetActive(!o->activeSelf()); break;
        case 2: o->SetTag(tags[pick(tags.size())]); break;
        // The chosen parent can be o itself or one of its descendants. The recursive walk in
        // Collect ends only if SetParent lets no cycle form.
        case 3: o->transform().SetParent(pick(4) == 0 ? nullptr : &all[pick(all.size())]->transform()); break;
        case 4: world.Destroy(o); break;
        // Delays run from 0 to 0.03 s against frames of 0.02 s, so a removal may fall due in the
        // next frame or in a later one.
        case 5: world.Destroy(o, 0.01f * static_cast<float>(pick(4))); break;
        default: world.RunFrame(0.02f); break;
      }
    }
    SCOPED_TRACE(fmt::format("step {}: {}", step, what));
    // Collected again because the step may have added or removed objects, which leaves the earlier
    // list out of date.
    all = AllObjects(world);
    // Checked first, since the expected lists below are built from activeInHierarchy().
    for (GameObject* o : all) ASSERT_EQ(o->activeInHierarchy(), ActiveByScan(o)) << o->path();
    for (const std::string& tag : tags) {
      std::vector<GameObject*> expected;
      for (GameObject* o : all)
        if (o->activeInHierarchy() && o->tag() == tag) expected.push_back(o);
      std::vector<GameObject*> indexed = world.FindGameObjectsWithTag(tag);
      // Order is not compared, but sorting keeps duplicates, so an object indexed twice would
      // still fail.
      std::sort(expected.begin(), expected.end());
      std::sort(indexed.begin(), indexed.end());
      ASSERT_EQ(indexed, expected) << tag;
      ASSERT_EQ(world.CountWithTag(tag), expected.size());
    }
  }
}

// Fixed seeds make a failing sequence repeatable.
INSTANTIATE_TEST_SUITE_P(Seeds, TagIndexRandom, ::testing::Values(1u, 7u, 42u, 2026u));

}  // namespace
}  // namespace rl::test
