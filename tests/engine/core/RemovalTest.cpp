// Destruction: delayed removals, whole trees, single behaviours, handles, and hooks that run
// while a tree is being destroyed.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "CoreSupport.h"

namespace rl::coretest {
namespace {

// --- Delayed removal -------------------------------------------------------------------------

// A removal request made after `afterFrames` frames of 0.1 s.
struct Request {
  // 0 means before the first frame. A request made after one frame counts its delay from 0.1 s.
  int afterFrames;
  float delay;
};

struct RemovalCase {
  const char* name;
  std::vector<Request> requests;
  // Counted from 1.
  int goneAfterFrame;  // the frame at whose end the object is destroyed
};

void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.name; }

class CoreDelayedRemoval : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(CoreDelayedRemoval, HappensAtTheEarliestRequestedTime) {
  World world;
  // The handle reads empty once the object is destroyed, which is how the loop below notices the
  // frame.
  Ref<GameObject> object(world.CreateObject("o"));
  int gone = 0;
  // Stops at the destruction, so no request is made through the emptied handle. If the object
  // outlives the 11 frames, gone stays 0, which matches no case.
  for (int frame = 0; frame <= 10 && gone == 0; ++frame) {
    for (const Request& r : GetParam().requests)
      if (r.afterFrames == frame) world.Destroy(object.get(), r.delay);
    world.RunFrame(0.1f);
    if (!object) gone = frame + 1;
  }
  EXPECT_EQ(gone, GetParam().goneAfterFrame);
}

// The due time is the time of the request plus its delay, and the earliest one wins. {1, 0.5f} is
// due at 0.6 s and cannot postpone 0.3 s; {1, 0.1f} is due at 0.2 s and brings 0.5 s forward to
// frame 2. {1, 0.2f} is due at 0.3 s again, and rounding in 0.1 + 0.2 must not move it to frame 4.
const RemovalCase kRemovalCases[] = {
    {"OneRequest", {{0, 0.3f}}, 3},
    {"LaterLongerRequestNeverPostponesIt", {{0, 0.3f}, {1, 0.5f}}, 3},
    {"LaterShorterRequestBringsItForward", {{0, 0.5f}, {1, 0.1f}}, 2},
    {"LaterRequestDueAtTheSameTimeChangesNothing", {{0, 0.3f}, {1, 0.2f}}, 3},
    {"SameRequestTwice", {{0, 0.3f}, {0, 0.3f}}, 3},
    {"ImmediateRequestAfterADelayedOne", {{0, 0.5f}, {1, 0.0f}}, 2},
    {"DelayedRequestAfterAnImmediateOne", {{0, 0.0f}, {0, 0.5f}}, 1},
    {"NegativeDelayMeansNow", {{2, -1.0f}}, 3},
};

INSTANTIATE_TEST_SUITE_P(Requests, CoreDelayedRemoval, ::testing::ValuesIn(kRemovalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CoreRemoval, DelayedRemovalOfAChildGoesEarlierWithItsParent) {
  World world;
  GameObject* parent = world.CreateObject("parent");
  Ref<GameObject> child(world.CreateObject("child", &parent->transform()));
  world.Destroy(child.get(), 0.5f);
  // Due in the first frame, long before the child's own 0.5 s, so the child's request is still
  // pending when the child is gone.
  world.Destroy(parent, 0.1f);
  world.RunFrame(0.1f);
  EXPECT_FALSE(child);
  for (int i = 0; i < 10; ++i) world.RunFrame(0.1f);  // the child's own request finds nothing
  EXPECT_EQ(world.objectCount(), 0u);
}

// --- Trees and single behaviours -------------------------------------------------------------

TEST(CoreRemoval, DestroyingAParentDestroysItsWholeTreeInHierarchyOrder) {
  HookLog log;
  World world;
  Probe& root = AddProbe(world, log, "root");
  Probe& a = AddProbe(world, log, "a", &root.transform());
  AddProbe(world, log, "a1", &a.transform());
  Probe& b = AddProbe(world, log, "b", &root.transform());
  // b woke when it was added and gets its OnDisable here. It therefore has no Update and no second
  // OnDisable in the log below, but still gets OnDestroy.
  b.gameObject().SetActive(false);
  Ref<GameObject> leaf(&world.FindPath("root/a/a1")->transform().gameObject());
  // Uses up the Start hooks, so the log checked below begins with plain updates.
  world.RunFrame(0.02f);
  log.clear();

  world.Destroy(&root.gameObject());
  world.RunFrame(0.02f);
  // Destruction makes two passes over the tree, parents first in both: OnDisable for the active
  // objects, then OnDestroy for the whole tree. No object is torn down while another still waits
  // for its OnDisable.
  EXPECT_EQ(log, (HookLog{"root.Update", "a.Update", "a1.Update",  // destruction waits for the frame's end
                          "root.OnDisable", "a.OnDisable", "a1.OnDisable", "root.OnDestroy", "a.OnDestroy",
                          "a1.OnDestroy", "b.OnDestroy"}));
  EXPECT_FALSE(leaf);
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST(CoreRemoval, DestroyingAChildLeavesItsParentAndSiblings) {
  HookLog log;
  World world;
  Probe& parent = AddProbe(world, log, "parent");
  Probe& doomed = AddProbe(world, log, "doomed", &parent.transform());
  AddProbe(world, log, "kept", &parent.transform());
  world.Destroy(&doomed.gameObject());
  EXPECT_EQ(parent.transform().childCount(), 2u) << "still there until the end of the frame";
  world.RunFrame(0.02f);
  // Has to stop the test on failure, since the next line dereferences the first child.
  ASSERT_EQ(parent.transform().childCount(), 1u);
  EXPECT_EQ(parent.transform().GetChild(0)->gameObject().name(), "kept");
  EXPECT_EQ(world.FindPath("parent/doomed"), nullptr);
}

TEST(CoreRemoval, DestroyingABehaviourLeavesItsObjectAndItsOtherBehaviours) {
  HookLog log;
  World world;
  GameObject* o = world.CreateObject("o");
  Ref<Probe> first(o->AddComponent<Probe>(log, "first"));
  Ref<Probe> second(o->AddComponent<Probe>(log, "second"));
  Ref<GameObject> object(o);
  world.RunFrame(0.02f);
  log.clear();

  world.Destroy(first.get());
  // A second request for the same behaviour must not add a second OnDisable or OnDestroy.
  world.Destroy(first.get());
  world.RunFrame(0.02f);
  world.RunFrame(0.02f);
  // Covers two frames: first still updates in the one that removes it, and second updates in both.
  EXPECT_EQ(log, (HookLog{"first.Update", "second.Update", "first.OnDisable", "first.OnDestroy", "second.Update"}));
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
  EXPECT_TRUE(object);
  EXPECT_EQ(o->components().size(), 1u);
  EXPECT_EQ(o->GetComponent<Probe>(), second.get());
  EXPECT_EQ(world.FindObjectOfType<Probe>(), second.get());
}

TEST(CoreRemoval, DeathsSpreadOverManyFramesKeepTheSceneOrderOfTheRest) {
  HookLog log;
  World world;
  std::vector<Probe*> probes;
  for (int i = 0; i < 60; ++i) probes.push_back(&AddProbe(world, log, fmt::format("p{}", i)));
  world.RunFrame(0.02f);
  // Two of every three go, one or two a frame, some with their behaviour first; new ones come.
  std::vector<std::string> kept, late;
  for (int i = 0; i < 60; ++i) {
    if (i % 3 == 0) {
      kept.push_back(probes[i]->name());
    } else if (i % 3 == 1) {
      // The object goes at the end of the frame run below, taking its probe with it.
      world.Destroy(&probes[i]->gameObject());
    } else {
      world.Destroy(probes[i]);
      // 0.03 s is not reached by this frame of 0.02 s but is by the next, so the object lives for
      // one frame without its behaviour.
      world.Destroy(&probes[i]->gameObject(), 0.03f);
    }
    // Adds six probes, at i = 9, 19 and so on to 59, while removals are in progress. With the 20
    // kept ones, 26 objects remain.
    if (i % 10 == 9) late.push_back(AddProbe(world, log, fmt::format("late{}", i)).name());
    world.RunFrame(0.02f);
  }
  kept.insert(kept.end(), late.begin(), late.end());  // made after all the first ones
  // The last delayed request, made at i = 59, needs one more frame to fall due.
  for (int i = 0; i < 3; ++i) world.RunFrame(0.02f);
  log.clear();
  world.RunFrame(0.02f);
  HookLog expected;
  for (const std::string& name : kept) expected.push_back(name + ".Update");
  // The update order, the roots and the lookup by type must agree on one order, so removing
  // entries from any of these must not reorder the rest.
  EXPECT_EQ(log, expected);
  EXPECT_EQ(world.objectCount(), kept.size());
  std::vector<std::string> roots, found;
  for (GameObject* r : world.Roots()) roots.push_back(r->name());
  for (Probe* p : world.FindObjectsOfType<Probe>()) found.push_back(p->name());
  EXPECT_EQ(roots, kept);
  EXPECT_EQ(found, kept);
  EXPECT_EQ(world.Find("p30")->GetComponent<Probe>()->name(), "p30");
  EXPECT_EQ(world.Find("p31"), nullptr);
}

// --- Handles ---------------------------------------------------------------------------------

TEST(CoreHandles, EveryCopyAndConversionReadsEmptyAfterDestruction) {
  HookLog log;
  World world;
  Probe& probe = AddProbe(world, log, "p");
  Ref<Probe> exact(&probe);
  // Converts a handle to a base type. The result must follow the same object, as the checks after
  // the destruction show.
  Ref<Component> asComponent = exact;
  Ref<Behaviour> asBehaviour(exact);
  Ref<GameObject> object(&probe.gameObject());
  Ref<GameObject> copy = object;
  Ref<GameObject> assigned;
  assigned = copy;
  EXPECT_TRUE(asComponent == &probe);
  EXPECT_TRUE(copy == object);
  EXPECT_EQ(assigned->name(), "p");

  world.Destroy(&probe.gameObject());
  EXPECT_TRUE(object) << "destruction waits for the end of the frame";
  world.RunFrame(0.02f);
  // Goes through pointers because a braced list of handles would hold fresh copies, and the
  // originals would go untested.
  for (const Ref<GameObject>* r : {&object, &copy, &assigned}) {
    EXPECT_FALSE(*r);
    EXPECT_EQ(r->get(), nullptr);
    EXPECT_EQ(r->operator->(), nullptr);
  }
  EXPECT_FALSE(exact);
  EXPECT_FALSE(asComponent);
  EXPECT_FALSE(asBehaviour);
  // Converting an empty handle must give another empty one without touching the destroyed probe.
  Ref<Component> fromDead = exact;
  EXPECT_FALSE(fromDead);
  EXPECT_TRUE(object == copy) << "two empty handles are equal";
  EXPECT_TRUE(object == nullptr);
}

TEST(CoreHandles, HandleToANewObjectAtAReusedAddressStaysEmpty) {
  World world;
  Ref<GameObject> old(world.CreateObject("old"));
  world.Destroy(old.get());
  world.RunFrame(0.02f);
  // Whatever the allocator does with the freed memory, the old handle never reads a new object.
  for (int i = 0; i < 64; ++i) world.CreateObject("new");
  // A handle that kept nothing but the address could read one of the 64 new objects here.
  EXPECT_FALSE(old);
}

TEST(CoreHandles, HandlesOutliveTheirWorld) {
  Ref<GameObject> object;
  Ref<Component> component;
  {
    // Declared before the world because the world's destruction still calls the probe's hooks,
    // which write to this log.
    HookLog log;
    World world;
    Probe& p = AddProbe(world, log, "p");
    object = &p.gameObject();
    component = &p;
  }
  // The world is gone, so a handle must be able to tell that it is empty without reading memory
  // the world owned.
  EXPECT_FALSE(object);
  EXPECT_FALSE(component);
}

// --- Hooks of a dying tree -------------------------------------------------------------------

TEST(CoreRemoval, HooksOfADyingTreeCannotReviveRetagOrExtendIt) {
  HookLog log;
  World world;
  LogCapture captured;
  Probe& root = AddProbe(world, log, "root");
  Probe& child = AddProbe(world, log, "child", &root.transform());
  child.gameObject().SetTag("Enemy");
  GameObject* keeper = world.CreateObject("keeper");
  Ref<GameObject> bornUnderTheDying;
  // Runs during the first pass over the dying tree, while the child is still active. The SetActive
  // calls would normally log more OnDisable and OnEnable entries; the expected log has one
  // OnDisable for each probe.
  root.On("OnDisable", [&](Probe&) {
    // A tag changed at this point must leave no count behind under either the old or the new name,
    // which the two CountWithTag checks confirm.
    child.gameObject().SetTag("Player");  // the child is not yet through its own OnDisable
    child.gameObject().SetActive(false);
    child.gameObject().SetActive(true);
    root.gameObject().SetActive(false);
    root.gameObject().SetActive(true);
  });
  child.On("OnDestroy", [&](Probe& p) {
    // Added to an object already in its OnDestroy, so it never wakes and goes with the object: no
    // Probe is found afterwards.
    p.gameObject().AddComponent<Probe>(log, "latecomer");
    bornUnderTheDying = world.CreateObject("born", &p.transform());
    // Refused, or the dying child would escape to a living parent; keeper ends with no children.
    p.transform().SetParent(&keeper->transform());
  });
  log.clear();

  // Requested before the first frame, so Start and Update still run in the frame that ends with
  // the destruction.
  world.Destroy(&root.gameObject());
  world.RunFrame(0.02f);
  EXPECT_EQ(log, (HookLog{"root.Start", "child.Start", "root.Update", "child.Update", "root.OnDisable",
                          "child.OnDisable", "root.OnDestroy",
                          "child.OnDestroy"}))
      << "no hook of the dying tree runs twice and the latecomer never wakes";
  EXPECT_EQ(world.CountWithTag("Enemy"), 0u);
  EXPECT_EQ(world.CountWithTag("Player"), 0u);
  EXPECT_EQ(keeper->transform().childCount(), 0u);
  ASSERT_TRUE(bornUnderTheDying) << "made as a root instead";
  EXPECT_EQ(bornUnderTheDying->transform().parent(), nullptr);
  // The refused calls together log one error; the test does not pin down which of them does.
  EXPECT_EQ(captured.errors().size(), 1u);
  EXPECT_EQ(world.FindObjectOfType<Probe>(), nullptr);
  world.RunFrame(0.02f);
  EXPECT_EQ(world.objectCount(), 2u) << "keeper and born";
}

TEST(CoreRemoval, OnDestroyThatDestroysMoreIsFollowedInTheSameFrame) {
  HookLog log;
  World world;
  Probe& first = AddProbe(world, log, "first");
  Probe& second = AddProbe(world, log, "second");
  Probe& third = AddProbe(world, log, "third");
  // Called while the frame's removals are being carried out, so the world has to go on until no
  // request is left and not stop at the list it began with.
  first.On("OnDestroy", [&](Probe& p) { p.world().Destroy(&second.gameObject()); });
  // Passes the behaviour and not its object, so third's object survives and is the one counted at
  // the end.
  second.On("OnDestroy", [&](Probe& p) { p.world().Destroy(&third); });
  world.Destroy(&first.gameObject());
  world.RunFrame(0.02f);
  EXPECT_EQ(HooksNamed(log, "OnDestroy"), (HookLog{"first.OnDestroy", "second.OnDestroy", "third.OnDestroy"}));
  EXPECT_EQ(world.objectCount(), 1u);
}

}  // namespace
}  // namespace rl::coretest
