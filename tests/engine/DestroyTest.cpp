// Delayed removals, destruction of trees and of single behaviours.

#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestSupport.h"

namespace rl::test {
namespace {

// Checks when world.Destroy takes effect and what it takes along: delayed requests, object trees,
// single behaviours and the Ref handles that point at them. The tests queue requests between
// frames, advance the world with RunFrame and then read the outcome from a hook log, the object
// count or a Ref that has turned empty. Removal happens at the end of a frame, so a test has to
// run at least one frame before it looks for the effect. Frames last 0.1 s, which lets a delay be
// read as a frame number: 1.0 s means frame 10.
constexpr float kFrame = 0.1f;

// Runs frames of 0.1 s until `object` is gone; the number of the frame that removed it, or 0.
int FrameItGoes(World& world, GameObject* object, int limit = 100) {
  // The raw pointer dangles once the object is removed, so the loop asks this handle and never
  // touches `object` again.
  Ref<GameObject> ref(object);
  for (int i = 1; i <= limit; ++i) {
    world.RunFrame(kFrame);
    if (!ref) return i;
  }
  return 0;
}

// Requests with a delay, each as (time the request is made, delay); the object goes at the
// earliest due time among them.
struct RemovalCase {
  // Becomes the test's name suffix, so it has to be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::vector<std::pair<int, float>> requests;  // (frame before which it is asked, delay)
  // Counted from 1, while the request frames above count from 0: a request at 0 is made before
  // frame 1 runs.
  int goesInFrame;
};

class DelayedRemoval : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(DelayedRemoval, EarliestRequestedTimeWins) {
  World world;
  GameObject* o = world.CreateObject("o");
  Ref<GameObject> ref(o);
  int frame = 0;
  int goneIn = 0;
  // Stops at the frame that removed the object, so no request is made through an empty handle. The
  // limit of 60 frames is 6 s, well past the longest delay in the cases.
  for (; frame < 60 && !goneIn; ++frame) {
    for (const auto& [when, delay] : GetParam().requests)
      if (when == frame) world.Destroy(ref.get(), delay);
    world.RunFrame(kFrame);
    // `frame` counts from 0 and the result from 1, which also keeps 0 free to mean that the object
    // never went.
    if (!ref) goneIn = frame + 1;
  }
  EXPECT_EQ(goneIn, GetParam().goesInFrame);
}

// A due time is the time of the request plus its delay. {4, 0.5f} is asked after four frames, at
// 0.4 s, so it falls due at 0.9 s and wins over 3.0 s: frame 9. {5, 0.5f} is due at 1.0 s, the
// same moment as the first request, and changes nothing. Zero, negative and NaN delays all mean
// the end of the very next frame.
INSTANTIATE_TEST_SUITE_P(
    Requests, DelayedRemoval,
    ::testing::Values(RemovalCase{"One", {{0, 1.0f}}, 10},
                      RemovalCase{"LaterLongerNeverPostpones", {{0, 1.0f}, {0, 3.0f}}, 10},
                      RemovalCase{"LaterLongerAskedLater", {{0, 1.0f}, {5, 2.0f}}, 10},
                      RemovalCase{"LaterShorterBringsForward", {{0, 3.0f}, {0, 1.0f}}, 10},
                      RemovalCase{"ShorterAskedLaterBringsForward", {{0, 3.0f}, {4, 0.5f}}, 9},
                      RemovalCase{"SameTimeAskedTwice", {{0, 1.0f}, {5, 0.5f}}, 10},
                      RemovalCase{"NowAfterADelayedRequest", {{0, 1.0f}, {3, 0.0f}}, 4},
                      RemovalCase{"NegativeDelayIsNow", {{0, -2.0f}}, 1},
                      RemovalCase{"NotANumberIsNow", {{0, NAN}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The undelayed request wins in the first frame. The ten frames then cover 1.0 s, so the requests
// due at 0.3 s and 0.5 s come up when their object is long gone; they must neither run OnDestroy
// again nor log an error.
TEST(DelayedRemoval, LeftoverRequestsOfAGoneObjectDoNothing) {
  World world;
  CapturedLog captured;
  HookLog log;
  Recorder* r = AddRecorded(world, log, "r");
  world.Destroy(&r->gameObject(), 0.5f);
  world.Destroy(&r->gameObject(), 0.3f);
  world.Destroy(&r->gameObject());
  for (int i = 0; i < 10; ++i) world.RunFrame(kFrame);
  EXPECT_EQ(Only(log, "OnDestroy"), (HookLog{"r.OnDestroy"}));
  EXPECT_EQ(captured.errors(), 0u);
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST(DelayedRemoval, ChildWithItsOwnDelayGoesWithAnEarlierParent) {
  HookLog log;
  World world;
  Recorder* parent = AddRecorded(world, log, "parent");
  Recorder* child = AddRecorded(world, log, "child", &parent->transform());
  world.Destroy(&child->gameObject(), 1.0f);
  world.Destroy(&parent->gameObject(), 0.3f);
  // The parent is due at 0.3 s and takes the child along in frame 3, long before the child's own
  // 1.0 s.
  EXPECT_EQ(FrameItGoes(world, &child->gameObject()), 3);
  // Carries the clock past 1.0 s, when the child's leftover request falls due, to show that
  // OnDestroy does not run twice.
  for (int i = 0; i < 10; ++i) world.RunFrame(kFrame);
  EXPECT_EQ(Only(log, "OnDestroy"), (HookLog{"parent.OnDestroy", "child.OnDestroy"}));
}

TEST(TreeDestruction, DestroyingAParentTakesItsWholeTree) {
  HookLog log;
  World world;
  Recorder* root = AddRecorded(world, log, "root");
  Recorder* a = AddRecorded(world, log, "a", &root->transform());
  AddRecorded(world, log, "a1", &a->transform());
  AddRecorded(world, log, "b", &root->transform());
  AddRecorded(world, log, "bystander");
  // Taken while the tree still exists; it watches the deepest object, which is removed only
  // through its ancestors.
  Ref<GameObject> leaf(world.FindPath("root/a/a1"));
  log.clear();
  world.Destroy(&root->gameObject());
  world.RunFrame(kFrame);
  EXPECT_EQ(Only(log, "OnDisable"), (HookLog{"root.OnDisable", "a.OnDisable", "a1.OnDisable", "b.OnDisable"}))
      << "in hierarchy order, as a deactivation";
  EXPECT_EQ(Only(log, "OnDestroy"), (HookLog{"root.OnDestroy", "a.OnDestroy", "a1.OnDestroy", "b.OnDestroy"}));
  EXPECT_FALSE(leaf);
  // Only the bystander is left.
  EXPECT_EQ(world.objectCount(), 1u);
  EXPECT_EQ(world.Find("a1"), nullptr);
}

TEST(TreeDestruction, DestroyingAChildLeavesTheRestOfTheTree) {
  World world;
  GameObject* root = world.CreateObject("root");
  GameObject* a = world.CreateObject("a", &root->transform());
  GameObject* b = world.CreateObject("b", &root->transform());
  world.CreateObject("b1", &b->transform());
  world.Destroy(a);
  world.RunFrame(kFrame);
  // An assertion that ends the test here, because GetChild(0) below needs a child to exist.
  ASSERT_EQ(root->transform().childCount(), 1u);
  EXPECT_EQ(root->transform().GetChild(0), &b->transform());
  EXPECT_EQ(world.FindPath("root/b/b1")->name(), "b1");
  // root, b and b1 remain.
  EXPECT_EQ(world.objectCount(), 3u);
}

TEST(ComponentDestruction, DestroyingABehaviourLeavesItsObjectAndTheOtherBehaviours) {
  HookLog log;
  World world;
  GameObject* o = world.CreateObject("o");
  auto* first = o->AddComponent<Recorder>(log, "first");
  auto* second = o->AddComponent<Recorder>(log, "second");
  Ref<Recorder> firstRef(first);
  // A handle to the base type made from another handle; it has to turn empty together with the one
  // it came from.
  Ref<Component> asComponent(firstRef);
  world.RunFrame(kFrame);
  log.clear();

  world.Destroy(first);
  // The repeated request is deliberate: the hooks below still appear once.
  world.Destroy(first);
  world.RunFrame(kFrame);
  // The behaviour still gets its Update, since its removal waits for the end of the frame.
  // OnDisable comes before OnDestroy because it was enabled.
  EXPECT_EQ(log, (HookLog{"first.Update", "second.Update", "first.OnDisable", "first.OnDestroy"}));
  EXPECT_FALSE(firstRef);
  EXPECT_FALSE(asComponent);
  EXPECT_EQ(o->GetComponent<Recorder>(), second);
  EXPECT_EQ(o->components().size(), 1u);
  EXPECT_EQ(world.FindObjectOfType<Recorder>(), second);

  log.clear();
  world.RunFrame(kFrame);
  EXPECT_EQ(log, (HookLog{"second.Update"}));
}

// Both behaviours are off, but for different reasons. The first woke when it was added and was
// disabled afterwards, so it is owed an OnDestroy only. The second was added to an inactive object
// and never woke, so it leaves without a hook.
TEST(ComponentDestruction, BehaviourOfADisabledOrSleepingObject) {
  HookLog log;
  World world;
  GameObject* o = world.CreateObject("o");
  auto* disabled = o->AddComponent<Recorder>(log, "disabled");
  disabled->SetEnabled(false);
  GameObject* sleeping = world.CreateObject("sleeping");
  sleeping->SetActive(false);
  auto* asleep = sleeping->AddComponent<Recorder>(log, "asleep");
  log.clear();
  world.Destroy(disabled);
  world.Destroy(asleep);
  world.RunFrame(kFrame);
  EXPECT_EQ(log, (HookLog{"disabled.OnDestroy"})) << "no OnDisable without OnEnable, no OnDestroy without Awake";
}

// The behaviour is due twice in one frame, once with its object and once by itself, and must get a
// single OnDestroy.
TEST(ComponentDestruction, BehaviourAndItsObjectDestroyedInTheSameFrame) {
  HookLog log;
  World world;
  Recorder* r = AddRecorded(world, log, "r");
  world.Destroy(&r->gameObject());
  world.Destroy(r);
  world.RunFrame(kFrame);
  EXPECT_EQ(Only(log, "OnDestroy"), (HookLog{"r.OnDestroy"}));
  EXPECT_EQ(world.objectCount(), 0u);
}

// --- Weak handles ------------------------------------------------------------------------------

class Special : public Recorder {
 public:
  using Recorder::Recorder;
};

TEST(Refs, HandlesReadEmptyOnceTheirTargetIsGone) {
  HookLog log;
  World world;
  GameObject* o = world.CreateObject("o");
  auto* special = o->AddComponent<Special>(log, "special");
  Ref<GameObject> object(o);
  Ref<Special> exact(special);
  // Converts from a handle to the derived type, while `component` below is made straight from the
  // pointer.
  Ref<Recorder> base(exact);
  Ref<Component> component(special);
  Ref<GameObject> copy = object;
  Ref<GameObject> empty;
  Ref<GameObject> fromNull(nullptr);

  EXPECT_EQ(object.get(), o);
  EXPECT_EQ(base.get(), special);
  EXPECT_EQ(component.get(), special);
  EXPECT_TRUE(copy == object);
  EXPECT_TRUE(object == o);
  EXPECT_EQ(object->name(), "o");
  EXPECT_FALSE(empty);
  EXPECT_FALSE(fromNull);
  // Empty handles compare equal however they became empty.
  EXPECT_TRUE(empty == fromNull);

  copy.reset();
  EXPECT_FALSE(copy);
  EXPECT_TRUE(object) << "resetting a copy leaves the original";

  world.Destroy(o);
  EXPECT_TRUE(object) << "still there until the end of the frame";
  world.RunFrame(kFrame);
  // One removal has to empty the handles of every type, converted ones included.
  for (bool alive : {static_cast<bool>(object), static_cast<bool>(exact), static_cast<bool>(base),
                     static_cast<bool>(component)})
    EXPECT_FALSE(alive);
  EXPECT_EQ(object.get(), nullptr);
  EXPECT_EQ(base.operator->(), nullptr);
  EXPECT_TRUE(object == empty) << "a handle to a gone object equals an empty one";
  Ref<Component> late(base);
  EXPECT_FALSE(late) << "converting a handle to a gone object gives an empty one";
}

// The handle is declared outside the block, so the world is destroyed first. Reading it afterwards
// must give empty rather than reach into the dead world.
TEST(Refs, HandleOutlivesTheWorld) {
  Ref<GameObject> ref;
  {
    World world;
    ref = world.CreateObject("o");
    EXPECT_TRUE(ref);
  }
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace rl::test
