// The tag index: active objects by tag, kept up to date through every change of the world, checked
// against a walk of the objects it indexes.

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/engine/TagTable.h"
#include "support/Recording.h"

namespace rl::test {
namespace {

// The random test draws an index from 0 to 3 into this array, so its range has to follow any
// change in length.
const char* const kTags[] = {"Enemy", "Player", "Untagged", "Pelvis"};

// Active objects with `tag`, found by walking every tree.
std::vector<GameObject*> ScanForTag(const World& world, std::string_view tag) {
  std::vector<GameObject*> found;
  std::vector<Transform*> stack;
  for (GameObject* root : world.Roots()) stack.push_back(&root->transform());
  while (!stack.empty()) {
    GameObject& o = stack.back()->gameObject();
    stack.pop_back();
    if (o.activeInHierarchy() && o.CompareTag(tag)) found.push_back(&o);
    // Children are pushed even below an inactive object: the walk visits the whole tree and leaves
    // the decision to activeInHierarchy.
    for (Transform* c : o.transform().children()) stack.push_back(c);
  }
  // Sorted by address, as in Indexed, so that the two lists compare whatever their order. An
  // object listed twice still shows as a difference.
  std::sort(found.begin(), found.end());
  return found;
}

std::vector<GameObject*> Indexed(const World& world, std::string_view tag) {
  std::vector<GameObject*> listed = world.FindGameObjectsWithTag(tag);
  std::sort(listed.begin(), listed.end());
  return listed;
}

// Every object's activeInHierarchy against its own flag and its parents'.
void ExpectActiveMatchesParents(const World& world) {
  std::vector<Transform*> stack;
  for (GameObject* root : world.Roots()) stack.push_back(&root->transform());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    bool active = true;
    // Works the state out afresh from the object's own flag and those of its ancestors up to the
    // root. One inactive ancestor is enough to make it false.
    for (const Transform* up = t; up; up = up->parent()) active = active && up->gameObject().activeSelf();
    EXPECT_EQ(t->gameObject().activeInHierarchy(), active) << t->gameObject().path();
    for (Transform* c : t->children()) stack.push_back(c);
  }
}

// Compares both the listed objects and the separate count with the scan, for each tag in kTags, so
// a change that leaves an object under its old tag fails too.
void ExpectIndexMatchesScan(const World& world) {
  for (const char* tag : kTags) {
    EXPECT_EQ(Indexed(world, tag), ScanForTag(world, tag)) << tag;
    EXPECT_EQ(world.CountWithTag(tag), ScanForTag(world, tag).size()) << tag;
  }
}

// A parent "p" tagged "Enemy" with a child "c" tagged "Enemy"; each case changes them and gives
// the number of active "Enemy" objects after each change.
struct TagStep {
  // Gets the world as well, for changes that create or destroy objects or run a frame.
  std::function<void(World&, GameObject& p, GameObject& c)> change;
  size_t enemies;
};

struct TagCase {
  const char* name;
  std::vector<TagStep> steps;
};

// GoogleTest finds this by overload and prints the case's name in failures instead of its raw
// bytes.
void PrintTo(const TagCase& c, std::ostream* os) { *os << c.name; }

class TagIndex : public ::testing::TestWithParam<TagCase> {};

TEST_P(TagIndex, CountsActiveTaggedObjects) {
  World world;
  GameObject& p = *world.CreateObject("p");
  GameObject& c = *world.CreateObject("c", &p.transform());
  p.SetTag("Enemy");
  c.SetTag("Enemy");
  // An ASSERT, because the counts in the cases are worked out from a start of two.
  ASSERT_EQ(world.CountWithTag("Enemy"), 2u);
  int step = 0;
  for (const TagStep& s : GetParam().steps) {
    s.change(world, p, c);
    EXPECT_EQ(world.CountWithTag("Enemy"), s.enemies) << "after step " << step;
    ExpectIndexMatchesScan(world);
    ++step;
  }
}

// The steps of a case build on each other. In ParentDeactivatedAndBack, switching p off leaves 0,
// switching c off as well keeps 0, switching p on gives 1 because c's own flag is still off, and
// switching c on gives 2.
const TagCase kTagCases[] = {
    {"ObjectDeactivatedAndBack",
     {{[](World&, GameObject&, GameObject& c) { c.SetActive(false); }, 1},
      {[](World&, GameObject&, GameObject& c) { c.SetActive(true); }, 2}}},
    {"ParentDeactivatedAndBack",
     {{[](World&, GameObject& p, GameObject&) { p.SetActive(false); }, 0},
      {[](World&, GameObject&, GameObject& c) { c.SetActive(false); }, 0},
      {[](World&, GameObject& p, GameObject&) { p.SetActive(true); }, 1},
      {[](World&, GameObject&, GameObject& c) { c.SetActive(true); }, 2}}},
    {"RetaggedWhileActive",
     {{[](World&, GameObject&, GameObject& c) { c.SetTag("Player"); }, 1},
      {[](World&, GameObject&, GameObject& c) { c.SetTag("Enemy"); }, 2}}},
    {"RetaggedWhileInactive",
     {{[](World&, GameObject& p, GameObject&) { p.SetActive(false); }, 0},
      {[](World&, GameObject&, GameObject& c) { c.SetTag("Player"); }, 0},
      {[](World&, GameObject& p, GameObject&) { p.SetActive(true); }, 1},
      {[](World&, GameObject&, GameObject& c) { c.SetTag("Enemy"); }, 2}}},
    {"CountedUntilTheEndOfTheFrameOfItsDestruction",
     {{[](World& w, GameObject&, GameObject& c) { w.Destroy(&c); }, 2},
      {[](World& w, GameObject&, GameObject&) { w.RunFrame(0.02f); }, 1}}},
    {"ParentDestroyedTakesTheChildOutAtTheEndOfTheFrame",
     {{[](World& w, GameObject& p, GameObject&) { w.Destroy(&p); }, 2},
      {[](World& w, GameObject&, GameObject&) { w.RunFrame(0.02f); }, 0}}},
    {"ReparentedUnderAnInactiveParentAndBack",
     {{[](World& w, GameObject&, GameObject& c) {
         GameObject* shelf = w.CreateObject("shelf");
         shelf->SetActive(false);
         // The child's own flag stays on; only its new parent is inactive. The count therefore
         // drops to 1, and returns to 2 once c is a root again.
         c.transform().SetParent(&shelf->transform());
       },
       1},
      {[](World&, GameObject&, GameObject& c) { c.transform().SetParent(nullptr); }, 2}}},
    {"MadeUnderAnInactiveParent",
     {{[](World& w, GameObject& p, GameObject&) {
         p.SetActive(false);
         // Tagged while inactive, so it must not be counted yet. When p is switched on, p, c and
         // "late" come in together, which gives 3.
         w.CreateObject("late", &p.transform())->SetTag("Enemy");
       },
       0},
      {[](World&, GameObject& p, GameObject&) { p.SetActive(true); }, 3}}},
};

// The case names become part of the test names, so they have to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Changes, TagIndex, ::testing::ValuesIn(kTagCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Random changes to a world, some made by hooks while objects deactivate or are destroyed;
// after each one the index must list exactly what a scan of all objects finds.
class TagIndexUnderRandomChanges : public ::testing::TestWithParam<unsigned> {};

TEST_P(TagIndexUnderRandomChanges, MatchesAScanAfterEveryStep) {
  HookLog log;
  std::mt19937 rng(GetParam());
  std::vector<Ref<GameObject>> pool;
  // Gives a random object that still exists, or null when there is none. Entries of destroyed
  // objects stay in the pool as empty Refs and are skipped here.
  auto pick = [&]() -> GameObject* {
    std::vector<GameObject*> live;
    for (const auto& r : pool)
      if (r) live.push_back(r.get());
    if (live.empty()) return nullptr;
    return live[std::uniform_int_distribution<size_t>(0, live.size() - 1)(rng)];
  };
  auto tag = [&] { return kTags[std::uniform_int_distribution<int>(0, 3)(rng)]; };
  // Hooks only re-tag and deactivate, so a cascade always ends.
  auto meddle = [&](Recorder&) {
    // Runs in the middle of another change to the world, and may pick an object that this same
    // change is already deactivating or destroying.
    if (GameObject* o = pick()) {
      if (rng() % 2) o->SetTag(tag());
      else o->SetActive(false);
    }
  };
  World world;  // after everything its hooks use: its destruction still runs them

  for (int step = 0; step < 3000; ++step) {
    // Null until the first object exists, and again whenever none is left, so each case that uses
    // it tests it first.
    GameObject* target = pick();
    // Of the nine values, two create an object and two, 7 and 8, run a frame; the other five have
    // one change each.
    switch (rng() % 9) {
      case 0:
      case 1: {
        GameObject* parent = rng() % 2 ? pick() : nullptr;
        GameObject* o = world.CreateObject("o", parent ? &parent->transform() : nullptr);
        o->SetTag(tag());
        // About one new object in three carries hooks that change other objects while it is being
        // deactivated or destroyed.
        if (rng() % 3 == 0) o->AddComponent<Recorder>(log, "meddler")->On("OnDisable", meddle).On("OnDestroy", meddle);
        pool.emplace_back(o);
        break;
      }
      case 2:
        if (target) target->SetActive(rng() % 2 == 0);
        break;
      case 3:
        if (target) target->SetTag(tag());
        break;
      case 4:
        // The delay of 0.05 s ends in the third 0.02 s frame, since 0.04 falls short and 0.06 does
        // not. Other changes can reach the object while its removal is pending.
        if (target) world.Destroy(target, rng() % 2 ? 0.0f : 0.05f);
        break;
      case 5:
        if (target) {
          // The pick can be the target itself or one of its descendants. Whatever SetParent does
          // then, the result has to stay a tree that can be reached from the roots, or the checks
          // below fail.
          GameObject* parent = rng() % 3 ? pick() : nullptr;
          target->transform().SetParent(parent ? &parent->transform() : nullptr, rng() % 2 == 0);
        }
        break;
      case 6:
        // The object has to remain reachable through Roots() afterwards, or the scan would miss
        // what the index still lists.
        if (target) world.DontDestroyOnLoad(target);
        break;
      default: world.RunFrame(0.02f); break;
    }
    ExpectIndexMatchesScan(world);
    ExpectActiveMatchesParents(world);
    // Stops at the first step that fails, since a broken index would most likely repeat the
    // mismatch in the steps after it.
    if (::testing::Test::HasFailure()) {
      ADD_FAILURE() << "first mismatch at step " << step;
      return;
    }
    // Nothing reads this log; clearing it keeps it from growing over the 3000 steps.
    log.clear();
  }
}

// A seed fixes the sequence of random numbers, so a failing run can be repeated with the same
// standard library.
INSTANTIATE_TEST_SUITE_P(Seeds, TagIndexUnderRandomChanges, ::testing::Values(1u, 17u, 256u, 9001u));

TEST(Tags, FindWithTagGivesAnActiveTaggedObjectOrNothing) {
  World world;
  EXPECT_EQ(world.FindWithTag("Enemy"), nullptr);
  EXPECT_TRUE(world.FindGameObjectsWithTag("Enemy").empty());
  GameObject* asleep = world.CreateObject("asleep");
  asleep->SetTag("Enemy");
  // Tagged but inactive: it must not be found, neither alone nor beside the active object made
  // later.
  asleep->SetActive(false);
  EXPECT_EQ(world.FindWithTag("Enemy"), nullptr);
  GameObject* awake = world.CreateObject("awake");
  awake->SetTag("Enemy");
  EXPECT_EQ(world.FindWithTag("Enemy"), awake);
  EXPECT_EQ(world.CountWithTag("enemy"), 0u) << "tags compare exactly";
  EXPECT_EQ(world.CountWithTag("Nobody"), 0u);
  EXPECT_EQ(world.CountWithTag("Untagged"), 0u) << "both objects are tagged";
  EXPECT_TRUE(awake->CompareTag("Enemy"));
}

// The table under the index, past the sizes it grows at: names of every length the hash reads
// differently (empty, 1 to 3 bytes, 4 to 8 in overlapping words, longer in steps), names that differ
// in one byte only or by a byte's place, and a list's address kept through every growth.
TEST(TagTable, FindsEveryTagItWasGivenAndNothingElse) {
  std::vector<std::string> names = {
      "",      "a",     "b",      "ab",       "ba",        "abc",          "acb",
      "Enemy", "Enemz", "Player", "Untagged", "Untagged1", "ScriptObject", "ScriptObjecT"};
  // Up to 39 letters followed by the number, so lengths run from 1 to 42: 0 gives "0", 41 gives
  // "x41", 279 gives 39 letters and "279". The number at the end keeps the names distinct.
  for (int i = 0; i < 300; ++i) names.push_back(std::string(static_cast<size_t>(i % 40), 'x') + std::to_string(i));
  TagTable table;
  std::vector<TagTable::Bucket*> lists;
  for (size_t i = 0; i < names.size(); ++i) {
    TagTable::Bucket& list = table.Get(names[i]);
    EXPECT_TRUE(list.empty()) << names[i];
    // Gives each list a size of its own, 1 for the first name, 2 for the second and so on, so that
    // the second loop can tell whether a lookup reached the right list with its contents intact.
    list.resize(i + 1);
    lists.push_back(&list);
    EXPECT_EQ(&table.Get(names[i]), &list) << "asked again: " << names[i];
  }
  EXPECT_EQ(table.tagCount(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    // Through a const table, so the lookup cannot add an entry. By now the table holds all 314
    // names, and the address has to be the one handed out when the name was first added.
    const TagTable::Bucket* found = std::as_const(table).Find(names[i]);
    ASSERT_EQ(found, lists[i]) << names[i];
    EXPECT_EQ(found->size(), i + 1) << names[i];
  }
  // Near misses: a name cut short, one letter too many, another case, and "xx0", which looks like
  // a generated name although 2 gives "xx2".
  for (const char* absent : {"c", "Enem", "Enemyy", "enemy", "Untagge", "ScriptObjec", "x", "xx0"})
    EXPECT_EQ(table.Find(absent), nullptr) << absent;
  EXPECT_EQ(table.tagCount(), names.size()) << "a lookup adds nothing";
  table.clear();
  EXPECT_EQ(table.tagCount(), 0u);
  for (const std::string& name : names) EXPECT_EQ(table.Find(name), nullptr) << "cleared: " << name;
  // Get adds "Enemy" again, and the next line relies on that to find it.
  EXPECT_TRUE(table.Get("Enemy").empty()) << "a cleared table starts again";
  EXPECT_EQ(table.Find("Enemy"), &table.Get("Enemy"));
}

// Names of the same length differing in one byte anywhere, the kind a game's tags are, hash apart.
TEST(TagTable, HashTellsApartNamesThatDifferInOneByte) {
  std::set<uint64_t> hashes;
  size_t made = 0;
  for (size_t length : {1u, 3u, 4u, 7u, 8u, 9u, 12u, 16u, 17u, 33u}) {
    for (size_t at = 0; at < length; ++at) {
      // None of these is the filler 'q', so each length, place and letter gives a different name.
      // The lengths add up to 110, times four letters makes 440 names, and as many hashes are
      // expected.
      for (char c : {'a', 'b', 'A', '0'}) {
        std::string name(length, 'q');
        name[at] = c;
        hashes.insert(TagTable::Hash(name));
        ++made;
      }
    }
  }
  EXPECT_EQ(hashes.size(), made);
  // The length is passed explicitly because a view built from the literal alone would end at the
  // zero byte and be empty.
  EXPECT_NE(TagTable::Hash(""), TagTable::Hash(std::string_view("\0", 1))) << "the length counts";
}

}  // namespace
}  // namespace rl::test
