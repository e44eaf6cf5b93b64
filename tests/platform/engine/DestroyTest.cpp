// Destruction: delayed removals, whole trees, single behaviours, weak handles, and hooks that
// run while a tree is being destroyed.

#include <gtest/gtest.h>

#include <cmath>

#include <fmt/format.h>

#include "support/Recording.h"

namespace rl::test {
namespace {

// One frame length for the delay tests, so that a delay of 0.3 s means three frames.
constexpr float kFrame = 0.1f;

// Runs frames of 0.1 s until `object` is gone; the number of the frame that removed it, or 0.
int FrameItGoes(World& world, GameObject* object, int limit = 100) {
  // A weak handle is needed because the raw pointer says nothing about whether the object still
  // exists, and after its removal it must not be read.
  Ref<GameObject> ref(object);
  for (int i = 1; i <= limit; ++i) {
    world.RunFrame(kFrame);
    // Frames count from 1, which leaves 0 free to mean that the object outlived the limit.
    if (!ref) return i;
  }
  return 0;
}

// --- Delayed removal -------------------------------------------------------------------------

// A removal request made after `afterFrames` frames of 0.1 s.
struct Request {
  int afterFrames;
  float delay;
};

struct RemovalCase {
  const char* name;
  std::vector<Request> requests;
  int goneAfterFrame;  // the frame at whose end the object is destroyed
};

// gtest finds this by argument-dependent lookup and prints the case's name in messages; without it
// a failing case would show up as raw bytes.
void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.name; }

class DelayedRemoval : public ::testing::TestWithParam<RemovalCase> {};

// Plays one case of the table: before each frame it makes the requests due at that point, then
// notes the frame at whose end the handle went empty. An object that never goes leaves `gone` at
// 0, which no case expects.
TEST_P(DelayedRemoval, HappensAtTheEarliestRequestedTime) {
  World world;
  Ref<GameObject> object(world.CreateObject("o"));
  int gone = 0;
  // Stopping as soon as the object is gone also means that no request is made through an empty
  // handle. The limit lies well past the longest delay in the table, 3 s or 30 frames.
  for (int frame = 0; frame <= 60 && gone == 0; ++frame) {
    for (const Request& r : GetParam().requests)
      if (r.afterFrames == frame) world.Destroy(object.get(), r.delay);
    world.RunFrame(kFrame);
    // `frame` counts the frames already run before this one, so the frame just finished has number
    // frame + 1.
    if (!object) gone = frame + 1;
  }
  EXPECT_EQ(gone, GetParam().goneAfterFrame);
}

// Each request falls due at afterFrames plus delay / 0.1, and the smallest result wins. {0, 0.5}
// with {1, 0.1} gives 5 and 2, so the object goes after frame 2; {0, 3.0} with {4, 0.5} gives 30
// and 9, so 9. A delay of zero, below zero or NaN takes effect at the end of the next frame to
// run: {2, -1.0} goes after frame 3. {0, 0.3} with {1, 0.2} both come to 3, and float rounding
// must not move that by a frame.
const RemovalCase kRemovalCases[] = {
    {"OneRequest", {{0, 0.3f}}, 3},
    {"OneLongRequest", {{0, 1.0f}}, 10},
    {"LaterLongerRequestNeverPostponesIt", {{0, 0.3f}, {1, 0.5f}}, 3},
    {"LongerRequestInTheSameFrameNeverPostponesIt", {{0, 1.0f}, {0, 3.0f}}, 10},
    {"LaterShorterRequestBringsItForward", {{0, 0.5f}, {1, 0.1f}}, 2},
    {"ShorterRequestInTheSameFrameBringsItForward", {{0, 3.0f}, {0, 1.0f}}, 10},
    {"MuchLaterShorterRequestBringsItForward", {{0, 3.0f}, {4, 0.5f}}, 9},
    {"LaterRequestDueAtTheSameTimeChangesNothing", {{0, 0.3f}, {1, 0.2f}}, 3},
    {"SameRequestTwice", {{0, 0.3f}, {0, 0.3f}}, 3},
    {"ImmediateRequestAfterADelayedOne", {{0, 0.5f}, {1, 0.0f}}, 2},
    {"DelayedRequestAfterAnImmediateOne", {{0, 0.0f}, {0, 0.5f}}, 1},
    {"NegativeDelayMeansNow", {{2, -1.0f}}, 3},
    {"NotANumberMeansNow", {{0, NAN}}, 1},
};

// gtest allows only letters, digits and underscores in these names and needs them unique, so the
// table's names have no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Requests, DelayedRemoval, ::testing::ValuesIn(kRemovalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DelayedRemoval, LeftoverRequestsOfAGoneObjectDoNothing) {
  World world;
  CapturedLog captured;
  HookLog log;
  Recorder* r = AddRecorded(world, log, "r");
  // The request without a delay wins at the end of the first frame. The other two would fall due
  // at frames 3 and 5, within the ten frames run below, and must neither call the hook again nor
  // log an error.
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
  // Alone, the child would go after frame 10; its parent takes it along after frame 3.
  world.Destroy(&child->gameObject(), 1.0f);
  world.Destroy(&parent->gameObject(), 0.3f);
  EXPECT_EQ(FrameItGoes(world, &child->gameObject()), 3);
  // Ten more frames bring the run to frame 13, past the point where the child's own request falls
  // due.
  for (int i = 0; i < 10; ++i) world.RunFrame(kFrame);
  EXPECT_EQ(Only(log, "OnDestroy"), (HookLog{"parent.OnDestroy", "child.OnDestroy"}))
      << "the child's own request finds nothing";
  EXPECT_EQ(world.objectCount(), 0u);
}

// --- Trees and single behaviours -------------------------------------------------------------

TEST(TreeDestruction, DestroyingAParentDestroysItsWholeTreeInHierarchyOrder) {
  HookLog log;
  World world;
  Recorder* root = AddRecorded(world, log, "root");
  Recorder* a = AddRecorded(world, log, "a", &root->transform());
  AddRecorded(world, log, "a1", &a->transform());
  Recorder* b = AddRecorded(world, log, "b", &root->transform());
  // Made active and then switched off, b has had its Awake but is already disabled when the tree
  // dies. It therefore appears below without Update or OnDisable, yet still gets OnDestroy.
  b->gameObject().SetActive(false);
  AddRecorded(world, log, "c", &root->transform());
  world.CreateObject("bystander");
  Ref<GameObject> leaf(world.FindPath("root/a/a1"));
  // A frame run beforehand gets the Start calls out of the way, so the cleared log holds just the
  // frame of the destruction.
  world.RunFrame(0.02f);
  log.clear();

  world.Destroy(&root->gameObject());
  world.RunFrame(0.02f);
  // The whole tree goes through OnDisable before the first OnDestroy, each pass with parents
  // before children and siblings in the order they were added. A hook may therefore still find the
  // rest of its tree in place while the tree is being disabled.
  EXPECT_EQ(log, (HookLog{"root.Update", "a.Update", "a1.Update", "c.Update",  // destruction waits for the frame's end
                          "root.OnDisable", "a.OnDisable", "a1.OnDisable", "c.OnDisable",  // as a deactivation
                          "root.OnDestroy", "a.OnDestroy", "a1.OnDestroy", "b.OnDestroy", "c.OnDestroy"}));
  EXPECT_FALSE(leaf);
  // Just the bystander is left, since it was never part of the tree.
  EXPECT_EQ(world.objectCount(), 1u);
  EXPECT_EQ(world.Find("a1"), nullptr);
}

TEST(TreeDestruction, DestroyingAChildLeavesItsParentSiblingsAndTheirChildren) {
  HookLog log;
  World world;
  Recorder* parent = AddRecorded(world, log, "parent");
  Recorder* doomed = AddRecorded(world, log, "doomed", &parent->transform());
  Recorder* kept = AddRecorded(world, log, "kept", &parent->transform());
  world.CreateObject("grandchild", &kept->transform());
  world.Destroy(&doomed->gameObject());
  EXPECT_EQ(parent->transform().childCount(), 2u) << "still there until the end of the frame";
  world.RunFrame(0.02f);
  ASSERT_EQ(parent->transform().childCount(), 1u);
  EXPECT_EQ(parent->transform().GetChild(0), &kept->transform());
  EXPECT_EQ(world.FindPath("parent/doomed"), nullptr);
  EXPECT_EQ(world.FindPath("parent/kept/grandchild")->name(), "grandchild");
  // The parent, the kept child and its grandchild remain.
  EXPECT_EQ(world.objectCount(), 3u);
}

TEST(ComponentDestruction, DestroyingABehaviourLeavesItsObjectAndItsOtherBehaviours) {
  HookLog log;
  World world;
  GameObject* o = world.CreateObject("o");
  Ref<Recorder> first(o->AddComponent<Recorder>(log, "first"));
  Ref<Recorder> second(o->AddComponent<Recorder>(log, "second"));
  // Made by converting another handle, this one has to go empty together with its source.
  Ref<Component> asComponent(first);
  Ref<GameObject> object(o);
  world.RunFrame(0.02f);
  log.clear();

  world.Destroy(first.get());
  // Asking twice for the same behaviour must not bring a second OnDisable or OnDestroy.
  world.Destroy(first.get());
  world.RunFrame(0.02f);
  world.RunFrame(0.02f);
  // Both behaviours update in the frame of the request, as removal waits for its end; the second
  // frame adds nothing but second.Update.
  EXPECT_EQ(log, (HookLog{"first.Update", "second.Update", "first.OnDisable", "first.OnDestroy", "second.Update"}));
  EXPECT_FALSE(first);
  EXPECT_FALSE(asComponent);
  EXPECT_TRUE(second);
  EXPECT_TRUE(object);
  EXPECT_EQ(o->components().size(), 1u);
  // With two behaviours of one type, the lookups must move on to the survivor instead of returning
  // the removed one.
  EXPECT_EQ(o->GetComponent<Recorder>(), second.get());
  EXPECT_EQ(world.FindObjectOfType<Recorder>(), second.get());
}

TEST(ComponentDestruction, BehaviourOfADisabledOrSleepingObject) {
  HookLog log;
  World world;
  GameObject* o = world.CreateObject("o");
  auto* disabled = o->AddComponent<Recorder>(log, "disabled");
  // This behaviour woke when it was added, so disabling it logs its OnDisable now, and the clear
  // below drops that entry. Only OnDestroy is still owed.
  disabled->SetEnabled(false);
  GameObject* sleeping = world.CreateObject("sleeping");
  // The object is switched off before the behaviour is added, so that behaviour never wakes and is
  // owed no hook at all.
  sleeping->SetActive(false);
  auto* asleep = sleeping->AddComponent<Recorder>(log, "asleep");
  log.clear();
  world.Destroy(disabled);
  world.Destroy(asleep);
  world.RunFrame(kFrame);
  EXPECT_EQ(log, (HookLog{"disabled.OnDestroy"})) << "no OnDisable without OnEnable, no OnDestroy without Awake";
}

TEST(ComponentDestruction, BehaviourAndItsObjectDestroyedInTheSameFrame) {
  HookLog log;
  World world;
  Recorder* r = AddRecorded(world, log, "r");
  world.Destroy(&r->gameObject());
  // The object's removal already covers its behaviour, so this second request may not run the hook
  // again.
  world.Destroy(r);
  world.RunFrame(kFrame);
  EXPECT_EQ(Only(log, "OnDestroy"), (HookLog{"r.OnDestroy"}));
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST(ComponentDestruction, DeathsSpreadOverManyFramesKeepTheSceneOrderOfTheRest) {
  HookLog log;
  World world;
  std::vector<Recorder*> probes;
  for (int i = 0; i < 60; ++i) probes.push_back(AddRecorded(world, log, fmt::format("p{}", i)));
  world.RunFrame(0.02f);
  // Two of every three go, one or two a frame, some with their behaviour first; new ones come.
  std::vector<std::string> kept, late;
  // The index sorts the sixty objects: remainder 0 stays, 1 goes whole at the end of this frame, 2
  // loses its behaviour first and its object later. Twenty stay.
  for (int i = 0; i < 60; ++i) {
    if (i % 3 == 0) {
      kept.push_back(probes[i]->name());
    } else if (i % 3 == 1) {
      world.Destroy(&probes[i]->gameObject());
    } else {
      world.Destroy(probes[i]);
      // 0.03 s is longer than one 0.02 s frame, so the object lives on for a while without its
      // behaviour.
      world.Destroy(&probes[i]->gameObject(), 0.03f);
    }
    // One newcomer arrives at each index ending in 9, six in all, so additions are mixed in with
    // the removals.
    if (i % 10 == 9) late.push_back(AddRecorded(world, log, fmt::format("late{}", i))->name());
    world.RunFrame(0.02f);
  }
  kept.insert(kept.end(), late.begin(), late.end());  // made after all the first ones
  // The last delayed request is made at i = 59; these frames let it run out before the log is
  // cleared for the measured frame.
  for (int i = 0; i < 3; ++i) world.RunFrame(0.02f);
  log.clear();
  world.RunFrame(0.02f);
  HookLog expected;
  for (const std::string& name : kept) expected.push_back(name + ".Update");
  EXPECT_EQ(log, expected);
  // Twenty kept and six late ones make 26.
  EXPECT_EQ(world.objectCount(), kept.size());
  std::vector<std::string> roots, found;
  for (GameObject* r : world.Roots()) roots.push_back(r->name());
  for (Recorder* p : world.FindObjectsOfType<Recorder>()) found.push_back(p->name());
  // Update order, the list of roots and the search by type must all agree on one order after the
  // removals, with no gaps and nothing listed twice.
  EXPECT_EQ(roots, kept);
  EXPECT_EQ(found, kept);
  // 30 divides by 3 and was kept; 31 leaves remainder 1 and was destroyed.
  EXPECT_EQ(world.Find("p30")->GetComponent<Recorder>()->name(), "p30");
  EXPECT_EQ(world.Find("p31"), nullptr);
}

// --- Weak handles ----------------------------------------------------------------------------

class Special : public Recorder {
 public:
  using Recorder::Recorder;
};

TEST(Refs, EveryCopyAndConversionReadsEmptyOnceTheTargetIsGone) {
  HookLog log;
  World world;
  GameObject* o = world.CreateObject("o");
  auto* special = o->AddComponent<Special>(log, "special");
  // The handles below are made in every way the test cares about: from a raw pointer, by
  // converting to a base type, by copying, by assigning, by default and from null. All but the
  // last two follow the same object or its behaviour.
  Ref<GameObject> object(o);
  Ref<Special> exact(special);
  Ref<Recorder> base(exact);
  Ref<Behaviour> asBehaviour(exact);
  Ref<Component> component(special);
  Ref<GameObject> copy = object;
  Ref<GameObject> assigned;
  assigned = copy;
  Ref<GameObject> empty;
  Ref<GameObject> fromNull(nullptr);

  EXPECT_EQ(object.get(), o);
  EXPECT_EQ(base.get(), special);
  EXPECT_EQ(component.get(), special);
  EXPECT_TRUE(component == special);
  EXPECT_TRUE(copy == object);
  EXPECT_TRUE(object == o);
  EXPECT_EQ(object->name(), "o");
  EXPECT_EQ(assigned->name(), "o");
  EXPECT_FALSE(empty);
  EXPECT_FALSE(fromNull);
  EXPECT_TRUE(empty == fromNull);

  Ref<GameObject> reset = object;
  reset.reset();
  EXPECT_FALSE(reset);
  EXPECT_TRUE(object) << "resetting a copy leaves the original";

  world.Destroy(o);
  EXPECT_TRUE(object) << "still there until the end of the frame";
  world.RunFrame(kFrame);
  // The operator is called by name because that merely returns the pointer; writing (*r)->name()
  // would go through a null pointer.
  for (const Ref<GameObject>* r : {&object, &copy, &assigned}) {
    EXPECT_FALSE(*r);
    EXPECT_EQ(r->get(), nullptr);
    EXPECT_EQ(r->operator->(), nullptr);
  }
  for (bool alive : {static_cast<bool>(exact), static_cast<bool>(base), static_cast<bool>(asBehaviour),
                     static_cast<bool>(component)})
    EXPECT_FALSE(alive);
  EXPECT_EQ(base.operator->(), nullptr);
  EXPECT_TRUE(object == empty) << "a handle to a gone object equals an empty one";
  EXPECT_TRUE(object == copy) << "two empty handles are equal";
  EXPECT_TRUE(object == nullptr);
  // This conversion happens after the target's death, so it has to yield an empty handle without
  // touching the object that is gone.
  Ref<Component> late(base);
  EXPECT_FALSE(late) << "converting a handle to a gone object gives an empty one";
}

TEST(Refs, HandleToANewObjectAtAReusedAddressStaysEmpty) {
  World world;
  Ref<GameObject> old(world.CreateObject("old"));
  world.Destroy(old.get());
  world.RunFrame(0.02f);
  // Whatever the allocator does with the freed memory, the old handle never reads a new object.
  for (int i = 0; i < 64; ++i) world.CreateObject("new");
  EXPECT_FALSE(old);
}

TEST(Refs, HandlesOutliveTheirWorld) {
  Ref<GameObject> object;
  Ref<Component> component;
  {
    // The block ends the world's life without any call to Destroy, so the handles can only go
    // empty through the world's own end. Locals are destroyed in reverse order, so the log, which
    // the recorder was given, outlives the world.
    HookLog log;
    World world;
    Recorder* r = AddRecorded(world, log, "r");
    object = &r->gameObject();
    component = r;
  }
  EXPECT_FALSE(object);
  EXPECT_FALSE(component);
}

// --- Hooks of a dying tree -------------------------------------------------------------------

TEST(TreeDestruction, HooksOfADyingTreeCannotReviveRetagOrExtendIt) {
  HookLog log;
  World world;
  CapturedLog captured;
  Recorder* root = AddRecorded(world, log, "root");
  Recorder* child = AddRecorded(world, log, "child", &root->transform());
  // The tag gives the world something to forget: both this one and the one set during OnDisable
  // must count zero afterwards.
  child->gameObject().SetTag("Enemy");
  GameObject* keeper = world.CreateObject("keeper");
  Ref<GameObject> bornUnderTheDying;
  // Runs while the root is being disabled and the child still waits its turn. Switching either off
  // and on again would normally bring further OnDisable and OnEnable calls; the log below shows
  // one OnDisable for each and no OnEnable.
  root->On("OnDisable", [&](Recorder&) {
    child->gameObject().SetTag("Player");  // the child is not yet through its own OnDisable
    child->gameObject().SetActive(false);
    child->gameObject().SetActive(true);
    root->gameObject().SetActive(false);
    root->gameObject().SetActive(true);
  });
  // Three ways to get out of the destruction or add to it, tried at the last moment: a new
  // component, a new child, and a move to a living parent. The checks below show the component
  // never waking, the new object made as a root, and the keeper without children.
  child->On("OnDestroy", [&](Recorder& p) {
    p.gameObject().AddComponent<Recorder>(log, "latecomer");
    bornUnderTheDying = world.CreateObject("born", &p.transform());
    p.transform().SetParent(&keeper->transform());
  });
  // No frame has run yet, so the clear drops just the set-up hooks and the Start calls still show
  // up below.
  log.clear();

  world.Destroy(&root->gameObject());
  world.RunFrame(0.02f);
  EXPECT_EQ(log, (HookLog{"root.Start", "child.Start", "root.Update", "child.Update", "root.OnDisable",
                          "child.OnDisable", "root.OnDestroy", "child.OnDestroy"}))
      << "no hook of the dying tree runs twice and the latecomer never wakes";
  EXPECT_EQ(world.CountWithTag("Enemy"), 0u);
  EXPECT_EQ(world.CountWithTag("Player"), 0u);
  EXPECT_EQ(keeper->transform().childCount(), 0u);
  ASSERT_TRUE(bornUnderTheDying) << "made as a root instead";
  EXPECT_EQ(bornUnderTheDying->transform().parent(), nullptr);
  // All that the two hooks try adds up to a single logged error.
  EXPECT_EQ(captured.errors(), 1u);
  EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr);
  // One more frame shows that the attempts left nothing behind that changes the world later.
  world.RunFrame(0.02f);
  EXPECT_EQ(world.objectCount(), 2u) << "keeper and born";
}

TEST(TreeDestruction, OnDestroyThatDestroysMoreIsFollowedInTheSameFrame) {
  HookLog log;
  World world;
  Recorder* first = AddRecorded(world, log, "first");
  Recorder* second = AddRecorded(world, log, "second");
  Recorder* third = AddRecorded(world, log, "third");
  // Each hook asks for the next removal while removals are already being carried out, so the world
  // has to keep going until no request is left. Handling just the requests known at the start
  // would leave second and third for a later frame.
  first->On("OnDestroy", [&](Recorder& r) { r.world().Destroy(&second->gameObject()); });
  second->On("OnDestroy", [&](Recorder& r) { r.world().Destroy(third); });
  world.Destroy(&first->gameObject());
  world.RunFrame(0.02f);
  EXPECT_EQ(Only(log, "OnDestroy"), (HookLog{"first.OnDestroy", "second.OnDestroy", "third.OnDestroy"}));
  // The third request named the behaviour alone, so its object is the one that remains.
  EXPECT_EQ(world.objectCount(), 1u);
}

}  // namespace
}  // namespace rl::test
