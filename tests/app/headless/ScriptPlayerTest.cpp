/*
 * Runs short text scripts against a small world and checks which component calls, values and trace
 * records each line produces, and in which frame. The fixture registers one probe component,
 * builds three objects and passes a ScriptPlayer to World::RunFrame. The probe records what its
 * own update saw, and the trace stream records what the player printed; together they show the
 * order of steps within a frame. Lines for frame 0 take another route: ApplyBeforeLoad writes
 * them, so it has to run before the first frame. The FieldKeep tests at the end go through the
 * registered game types and check that a write to a field can be undone exactly.
 */
#include "app/headless/ScriptPlayer.h"

#include <set>
#include <sstream>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/GameTypes.h"
#include "app/headless/WorldPaths.h"
#include "platform/data/Json.h"
#include "platform/data/Registry.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Platform.h"

namespace rl {
namespace {

// Records what it sees each frame, so that tests can check when script lines took effect.
class Probe : public Behaviour {
 public:
  // Counted up before the frame's entry is made, so a script print that runs after the updates of
  // frame 2 reads 2.
  int32_t updates = 0;
  float speed = 1.5f;
  std::string label = "idle";
  Ref<GameObject> target;
  std::vector<int32_t> marks;
  std::vector<std::string> seen;

  // Appends to the same list as Update, so the position of the entry shows whether the operation
  // ran before or after that frame's update.
  void Ping() { seen.push_back(fmt::format("ping {}", world().time().frameCount)); }
  void Update() override {
    ++updates;
    const Input& in = world().input();
    // The three key queries are independent and may hold together: a key scripted for frames 1 and
    // 2 gives " down held up" in frame 2. Each word brings its own leading space, so with no key
    // active the entry ends right after the axis number.
    std::string keys;
    if (in.GetKeyDown(KeyCode::Escape)) keys += " down";
    if (in.GetKey(KeyCode::Escape)) keys += " held";
    if (in.GetKeyUp(KeyCode::Escape)) keys += " up";
    seen.push_back(
        fmt::format("update {} speed={} axis={}{}", world().time().frameCount, speed, in.GetAxis("Mouse X"), keys));
  }
};

class ScriptPlayerTest : public testing::Test {
 protected:
  ScriptPlayerTest() {
    // The order of registration is visible to the tests: the error for an unknown field lists
    // updates, speed, label, target, marks in just this order.
    types.Add<Probe>("Probe")
        .Field("updates", &Probe::updates)
        .Field("speed", &Probe::speed)
        .Field("label", &Probe::label)
        .Field("target", &Probe::target)
        .Field("marks", &Probe::marks)
        .Action("Ping", &Probe::Ping);
    world.SetTypes(&types);
  }

  // Child sits under Group, so its script path is Group/Child, and switching Group off affects
  // both objects. Only the Probe object carries the component, which lets a test ask Group for one
  // and be refused.
  void SetUp() override {
    probe = world.CreateObject("Probe")->AddComponent<Probe>();
    group = world.CreateObject("Group");
    child = world.CreateObject("Child", &group->transform());
  }

  // Plays `text` for up to `frames` frames (fewer if it quits) and returns the trace.
  std::string Play(const std::string& text, int frames) {
    // The second argument names the script in error records: an error on its second line starts
    // with "s:2:".
    ScriptParse parse = ParseScript(text, "s");
    // This function returns a string, and ASSERT_TRUE works only in functions returning void. A
    // parse error therefore marks the test as failed but does not stop it here.
    EXPECT_TRUE(parse.ok()) << (parse.ok() ? "" : parse.errors.front());
    // Script and player are kept in the fixture because the tests still read the player's error
    // count and quit flag after Play has returned.
    script = std::move(parse.script);
    player = std::make_unique<ScriptPlayer>(script, trace);
    // Has to come before the loop, so that frame 0 writes are in the store when frame 1 starts.
    player->ApplyBeforeLoad(prefs);
    for (int i = 0; i < frames; ++i) {
      world.RunFrame(0.02f, player.get());
      // Tested after the whole frame has run, so the frame that quits still counts: a quit in
      // frame 3 leaves frameCount at 3.
      if (player->quitRequested()) break;
    }
    return out.str();
  }

  // Declaration order matters, since members are built from top to bottom and destroyed in
  // reverse. The type registry and the prefs store are handed out by address or reference and must
  // outlive the platform, `world` refers into the platform, and `trace` writes to `out`.
  TypeRegistry types;
  MemoryPrefs prefs;
  // The lambda is called on the spot because the parts must be filled in before the platform is
  // constructed from them.
  Platform platform{[this] {
    PlatformParts parts;
    parts.store = PlatformPart<PrefsStore>::Lent(prefs);
    return parts;
  }()};
  World& world = platform.world();
  // Set in SetUp to objects that the world created; nothing in the fixture deletes them.
  Probe* probe = nullptr;
  GameObject *group = nullptr, *child = nullptr;
  std::ostringstream out;
  TraceWriter trace{out};
  Script script;
  std::unique_ptr<ScriptPlayer> player;
};

// The "ping 2" entry lies between the two updates and already carries frame number 2, so the press
// runs after the frame counter moves on and before the components update.
TEST_F(ScriptPlayerTest, PressRunsTheOperationAtTheStartOfItsFrame) {
  Play("2 press Probe:Probe.Ping\n", 2);
  EXPECT_THAT(probe->seen, testing::ElementsAre("update 1 speed=1.5 axis=0", "ping 2", "update 2 speed=1.5 axis=0"));
}

// The script has no release line: the player lets the key go by itself one frame later, which is
// why frame 3 reports "up" and no longer "held".
TEST_F(ScriptPlayerTest, KeyGoesDownForItsFrameAndUpAtTheNext) {
  Play("2 key Escape\n", 3);
  EXPECT_THAT(probe->seen, testing::ElementsAre("update 1 speed=1.5 axis=0", "update 2 speed=1.5 axis=0 down held",
                                                "update 3 speed=1.5 axis=0 up"));
}

// In frame 2 the release of the first press and the second press fall together, so down, held and
// up are all reported. Without the release, the second press would not count as a new one.
TEST_F(ScriptPlayerTest, KeyOnConsecutiveFramesGoesDownEachTime) {
  Play("1 key Escape\n2 key Escape\n", 2);
  EXPECT_THAT(probe->seen,
              testing::ElementsAre("update 1 speed=1.5 axis=0 down held", "update 2 speed=1.5 axis=0 down held up"));
}

// The value needs no reset line: 0.25 is read in frame 2, and frame 3 reads 0 again.
TEST_F(ScriptPlayerTest, AxisHoldsForItsFrameOnly) {
  Play("2 axis \"Mouse X\" 0.25\n", 3);
  EXPECT_THAT(probe->seen, testing::ElementsAre("update 1 speed=1.5 axis=0", "update 2 speed=1.5 axis=0.25",
                                                "update 3 speed=1.5 axis=0"));
}

// All three lines belong to frame 2. The update already sees speed 4, while the print of `updates`
// gives 2 rather than 1, so sets come before the component updates and prints after them.
TEST_F(ScriptPlayerTest, SetWritesBeforeTheUpdatesAndPrintReadsAfterThem) {
  std::string trace = Play(
      "2 set Probe:Probe.speed 4\n"
      "2 print Probe:Probe.updates\n"
      "2 print Probe:Probe.speed\n",
      2);
  EXPECT_EQ(probe->seen.back(), "update 2 speed=4 axis=0");
  EXPECT_EQ(trace, "VAL 2 Probe:Probe.updates = 2\nVAL 2 Probe:Probe.speed = 4\n");
}

TEST_F(ScriptPlayerTest, SetsAndPrintsEveryKindOfTarget) {
  // Frame 1 writes and frame 2 reads back, so each value has to survive into the next frame. Child
  // prints [1,2.5,-3] although only Group was moved, so the printed position includes the
  // parent's. Level is set as 4.0 and prints as 4, and a key that was never written prints 0.
  std::string trace = Play(
      "0 set pref:Score 12\n"
      "1 set Probe:Probe.label \"busy\"\n"
      "1 set Probe:Probe.target \"Group/Child\"\n"
      "1 set Probe:Probe.marks [3, 1]\n"
      "1 set Group/Child:active false\n"
      "1 set Group:position [1, 2.5, -3]\n"
      "1 set pref:Level 4.0\n"
      "1 set time:scale 0\n"
      "1 set audio:volume 0.25\n"
      "2 print Probe:Probe.label\n"
      "2 print Probe:Probe.target\n"
      "2 print Probe:Probe.marks\n"
      "2 print Group/Child:active\n"
      "2 print Group:active\n"
      "2 print Group/Child:position\n"
      "2 print pref:Score\n"
      "2 print pref:Level\n"
      "2 print pref:Never\n"
      "2 print time:scale\n"
      "2 print time:elapsed\n"
      "2 print audio:volume\n"
      "2 print scene:name\n",
      2);
  EXPECT_EQ(trace,
            "VAL 2 Probe:Probe.label = \"busy\"\n"
            "VAL 2 Probe:Probe.target = \"Group/Child\"\n"
            "VAL 2 Probe:Probe.marks = [3,1]\n"
            "VAL 2 Group/Child:active = false\n"
            "VAL 2 Group:active = true\n"
            "VAL 2 Group/Child:position = [1,2.5,-3]\n"
            "VAL 2 pref:Score = 12\n"
            "VAL 2 pref:Level = 4\n"
            "VAL 2 pref:Never = 0\n"
            "VAL 2 time:scale = 0\n"
            // Frame 1 had already begun with scale 1 when the script froze time.
            "VAL 2 time:elapsed = 0.02\n"
            "VAL 2 audio:volume = 0.25\n"
            "VAL 2 scene:name = \"\"\n");
  EXPECT_EQ(player->errorCount(), 0);
}

// Only Group is switched off, yet the count drops from 2 to 0, because Child counts as inactive
// through its parent.
TEST_F(ScriptPlayerTest, TagCountFollowsActivation) {
  child->SetTag("Enemy");
  group->SetTag("Enemy");
  std::string trace = Play("1 print tag:Enemy\n2 set Group:active false\n2 print tag:Enemy\n", 2);
  EXPECT_EQ(trace, "VAL 1 tag:Enemy = 2\nVAL 2 tag:Enemy = 0\n");
}

// Each frame lasts 0.02 s, so the 0.03 s delay is still running at 0.02 and is over at 0.04. A
// print in frame 2 must already miss the object, which shows that destruction is carried out
// before the prints.
TEST_F(ScriptPlayerTest, PrintSeesTheFramesDestruction) {
  world.Destroy(child, 0.03f);  // due in frame 2
  std::string trace = Play("1 print Group/Child:active\n2 print Group/Child:active\n", 2);
  EXPECT_EQ(trace, "VAL 1 Group/Child:active = true\nERR 2 s:2: no object at path \"Group/Child\"\n");
}

// Calls the two stages by hand, since Play would run them back to back. The store holds 7 with no
// frame run yet, and 9 only after frame 1.
TEST_F(ScriptPlayerTest, FrameZeroLinesGoToTheStoreBeforeAnyFrame) {
  ScriptParse parse = ParseScript("0 set pref:LevelDescription 7\n1 set pref:LevelDescription 9\n", "s");
  ScriptPlayer early(parse.script, trace);
  early.ApplyBeforeLoad(prefs);
  EXPECT_EQ(prefs.GetInt("LevelDescription"), 7);
  world.RunFrame(0.02f, &early);
  EXPECT_EQ(prefs.GetInt("LevelDescription"), 9);
}

// Ten frames are allowed but three are run, so the print for frame 5 is not reached. The empty
// trace also shows that the player writes no record for the quit itself.
TEST_F(ScriptPlayerTest, QuitEndsTheRunAfterItsFrame) {
  Play("3 quit\n5 print time:scale\n", 10);
  EXPECT_TRUE(player->quitRequested());
  EXPECT_EQ(world.time().frameCount, 3);
  EXPECT_EQ(out.str(), "");
}

// A script line and the reason expected for it, without the "ERR 1 s:1: " prefix, which the test
// adds.
struct UnknownName {
  const char* line;
  const char* message;
};

class ScriptPlayerUnknown : public ScriptPlayerTest, public testing::WithParamInterface<UnknownName> {};

// The error falls in frame 1 of 2, so an update count of 2 proves that neither that frame's update
// nor the next frame was dropped.
TEST_P(ScriptPlayerUnknown, IsAnErrLineAndTheRunGoesOn) {
  std::string trace = Play(GetParam().line, 2);
  EXPECT_EQ(trace, fmt::format("ERR 1 s:1: {}\n", GetParam().message));
  EXPECT_EQ(player->errorCount(), 1);
  EXPECT_EQ(probe->updates, 2);
}

// The rows follow the parts of a target: object, component type, component on that object, then
// operation or field. After these come values of the wrong kind and an unknown key. Ping is
// registered as an operation, so printing it is refused as an unknown field. List entries are
// counted from 0, so in [1, "x"] the string is entry 1.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptPlayerUnknown,
    testing::Values(
        UnknownName{"1 press Nobody:Probe.Ping", "no object at path \"Nobody\""},
        UnknownName{"1 press Probe:Nothing.Ping", "unknown component type \"Nothing\""},
        UnknownName{"1 press Group:Probe.Ping", "object \"Group\" has no Probe component"},
        UnknownName{"1 press Probe:Probe.Jump", "Probe has no operation \"Jump\" (operations: Ping)"},
        UnknownName{"1 set Probe:Probe.colour 1",
                    "Probe has no field \"colour\" (fields: updates, speed, label, target, marks)"},
        UnknownName{"1 print Probe:Probe.Ping",
                    "Probe has no field \"Ping\" (fields: updates, speed, label, target, marks)"},
        UnknownName{"1 set Probe:Probe.speed \"fast\"", "cannot set Probe.speed: expected a number, got a string"},
        UnknownName{"1 set Probe:Probe.target \"Nowhere\"", "cannot set Probe.target: no object at path \"Nowhere\""},
        UnknownName{"1 set Probe:Probe.marks [1, \"x\"]",
                    "cannot set Probe.marks: entry 1: expected an integer, got a string"},
        UnknownName{"1 key Hyper", "unknown key \"Hyper\""},
        UnknownName{"1 set Nobody:active true", "no object at path \"Nobody\""},
        UnknownName{"1 print Group/Nobody:position", "no object at path \"Group/Nobody\""}));

// --- A write the checks refuse leaves the field exactly as it was -------------------------------

// Values to try on a field that prints as `v`: changes of it first (for lists and objects, a
// change of one member), then values of every kind, then the names its description quotes.
std::vector<Value> Changes(const Value& v, const std::string& typeName, int depth = 0) {
  // Calls itself for the members of lists and objects. `depth` is 0 for the field's own value, and
  // only that level adds the fixed values and quoted names further down.
  std::vector<Value> out;
  if (v.isBool()) out.emplace_back(!v.asBool());
  // Steps both ways, so that a field at the edge of its range can still take one of them: 5 gives
  // 6 and 4.
  if (v.isInt()) out.insert(out.end(), {Value(v.asInt() + 1), Value(v.asInt() - 1)});
  // Whole numbers were handled above. 1.5 gives 2.5 and 0.75; for 0.0 the half is no change, and
  // only the sum helps.
  if (v.isNumber() && !v.isInt()) out.insert(out.end(), {Value(v.asDouble() + 1.0), Value(v.asDouble() * 0.5)});
  if (v.isString()) out.emplace_back(v.asString() + "x");
  // Lists and objects are opened at depths 0 to 2; deeper ones add nothing, which bounds the
  // recursion.
  if (v.isList() && depth < 3) {
    const Value::List& list = v.asList();
    // An empty list has no entry to repeat, remove or change, and calling back() or pop_back() on
    // it would be undefined.
    if (!list.empty()) {
      // The added entry copies the last one, so it has a shape the field already holds: [a,b]
      // gives [a,b,b] and [a].
      Value::List longer = list, shorter = list;
      longer.push_back(list.back());
      shorter.pop_back();
      out.insert(out.end(), {Value(longer), Value(shorter)});
      // Only the first entry is varied, which keeps the number of candidates small for long lists.
      for (const Value& first : Changes(list.front(), typeName, depth + 1)) {
        Value::List changed = list;
        changed.front() = first;
        out.emplace_back(changed);
      }
    }
  }
  if (v.isObject() && depth < 3)
    for (size_t i = 0; i < v.asObject().size(); ++i)
      for (const Value& member : Changes(v.asObject()[i].second, typeName, depth + 1)) {
        // Starts from a fresh copy each time, so a candidate differs from the original in exactly
        // one member.
        Value::Object changed = v.asObject();
        changed[i].second = member;
        out.emplace_back(changed);
      }
  // The values below replace a whole field, so nested calls stop here.
  if (depth > 0) return out;
  // Values of unsuitable kinds belong here too: a field refuses them, and the caller then checks
  // that the refusal changed nothing. "Holder" is the path of the one object in the caller's
  // world.
  for (const char* json : {"true",
                           "false",
                           "0",
                           "1",
                           "2",
                           "7",
                           "-1",
                           "0.5",
                           "2.5",
                           "\"\"",
                           "\"x\"",
                           "\"Holder\"",
                           "[]",
                           "[0,0,0]",
                           "[1,2,3]",
                           "[1]",
                           "[true]",
                           "[\"Holder\"]",
                           "[[1,2,3]]",
                           "[{}]",
                           "{}",
                           "null",
                           "\"2030-01-02T03:04:05\""})
    out.push_back(*ParseJson(json));
  // The quoted names of an enumeration or a network ("one of \"Top\", \"Bottom\"").
  for (size_t open = typeName.find('"'); open != std::string::npos; open = typeName.find('"', open + 1)) {
    // Quotes are used up in pairs. Moving `open` to the closing quote makes the next search start
    // behind it; otherwise the ", " between two names would itself be read as a name.
    const size_t close = typeName.find('"', open + 1);
    if (close == std::string::npos) break;
    const std::string name = typeName.substr(open + 1, close - open - 1);
    // Offered bare and as a list of one, for fields that hold a single name and for fields that
    // hold several.
    out.insert(out.end(), {Value(name), Value(Value::List{Value(name)})});
    open = close;
  }
  return out;
}

// Every field of every type the scenes may name: after a value it takes, what `keep` returned
// before puts the field back to print exactly as it did (ToJson tells 1 from 1.0). The script
// player's rollback of a refused write is this.
TEST(FieldKeep, EveryGameFieldComesBackExactlyAfterAWrite) {
  TypeRegistry types;
  RegisterGameTypes(types);
  World world;
  world.SetTypes(&types);
  // Gives object references something to resolve to, since a path that leads nowhere is refused.
  world.CreateObject("Holder");
  const WorldRefContext refs(world);
  size_t fields = 0;
  std::set<std::string> unchanged;
  for (const TypeInfo* type : types.All()) {
    // One instance serves all fields of its type and is not attached to an object. The restores
    // therefore also keep one field's trial from carrying over into the next.
    std::unique_ptr<Component> c = type->create();
    for (const FieldInfo& f : type->fields) {
      ++fields;
      const std::string name = type->name + "." + f.name;
      const std::string before = ToJson(f.get(*c, refs));
      bool changed = false;
      for (const Value& candidate : Changes(f.get(*c, refs), f.typeName)) {
        // Must be taken before the write, because it holds the value to go back to; each candidate
        // gets a new one.
        const std::function<void(Component&)> restore = f.keep(*c);
        std::string error;
        if (!f.set(*c, candidate, refs, error)) {
          EXPECT_EQ(ToJson(f.get(*c, refs)), before) << name << ": a refused " << ToJson(candidate) << " changed it";
          continue;
        }
        // An accepted value that prints the same, such as 0 on a field already at 0, would prove
        // nothing about restoring, so the next candidate is tried.
        if (ToJson(f.get(*c, refs)) == before) continue;
        restore(*c);
        EXPECT_EQ(ToJson(f.get(*c, refs)), before) << name << " after " << ToJson(candidate);
        changed = true;
        break;
      }
      // Collected rather than failed at once, because some kinds of field are excused below.
      if (!changed) unchanged.insert(name);
    }
  }
  // The values tried reach every field but the read-only ones, references to a component (they
  // need an object with one) and lists of structured entries (they need entries of their own).
  EXPECT_GT(fields, 100u);
  // Checked by name because the loop below would excuse the field if its description contained a
  // '{'.
  EXPECT_EQ(unchanged.count("AdManager.adSequences"), 0u);
  for (const std::string& name : unchanged) {
    const size_t dot = name.find('.');
    const FieldInfo* f = types.Find(name.substr(0, dot))->Field(name.substr(dot + 1));
    // The excuses are matched against the wording of the type description, so rewording one there
    // changes which fields may stay untouched.
    const bool unreachable = f->typeName.find("read only") != std::string::npos ||
                             f->typeName.starts_with("path of an object with ") ||
                             f->typeName.find('{') != std::string::npos;
    EXPECT_TRUE(unreachable) << name << " (" << f->typeName << ") took no value";
  }
}

// The ad manager's sequences print with their running count and first-request flag, which their
// reader does not take: a write the manager's check refuses must still leave them as they were.
TEST(FieldKeep, ARefusedWriteOfTheAdSequencesLeavesThemAsTheyWere) {
  TypeRegistry types;
  RegisterGameTypes(types);
  MemoryPrefs prefs;
  Platform platform{[&] {
    PlatformParts parts;
    parts.store = PlatformPart<PrefsStore>::Lent(prefs);
    return parts;
  }()};
  World& world = platform.world();
  world.SetTypes(&types);
  const TypeInfo* type = types.Find("AdManager");
  ASSERT_NE(type, nullptr);
  // The component type is known here only through its registry entry, so the instance comes from
  // create() and is then attached to an object the script can name.
  auto* manager = world.CreateObject("AdManager")->AddComponent(type->create());
  const FieldInfo* f = type->Field("adSequences");
  ASSERT_NE(f, nullptr);
  std::string error;
  const WorldRefContext refs(world);
  ASSERT_TRUE(f->set(*manager, *ParseJson(R"([{"adSequence": ["UNITYADS"]}, {"adSequence": ["UNITYADS"]},
                                              {"adSequence": ["UNITYADS"]}, {"adSequence": ["UNITYADS"], "skipFirst": false}])"),
                     refs, error))
      << error;
  // Taken after the successful write, so it contains four filled sequences, the last with its own
  // skipFirst.
  const std::string before = ToJson(f->get(*manager, refs));

  std::ostringstream out;
  TraceWriter trace(out);
  // The count of four entries matches the current value, but the first has an empty adSequence,
  // which the error reports as sequence 0.
  Script script = ParseScript("1 set AdManager:AdManager.adSequences [{\"adSequence\": []}, {}, {}, {}]\n", "s").script;
  ScriptPlayer player(script, trace);
  player.ApplyBeforeLoad(prefs);
  world.RunFrame(0.02f, &player);
  EXPECT_NE(out.str().find("cannot set AdManager.adSequences: sequence 0: adSequence is empty"), std::string::npos)
      << out.str();
  // Compares the full printed form, so a flag or count that was merely rebuilt from defaults would
  // show up as a difference.
  EXPECT_EQ(ToJson(f->get(*manager, refs)), before);
}

}  // namespace
}  // namespace rl
