/*
 * Binds lists of {target, component, action} entries to a button's `onClick` field, presses the
 * button and compares the calls that were made. Recorder components on the objects A and B append
 * to one shared list, which SetUp clears, so order across objects is visible. Names and paths are
 * resolved when the list is bound, and bad entries are refused there; a press has to cope with
 * objects that have gone since.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"

namespace rl {
namespace {

// Every call of its operations goes into one list shared by the test, in call order.
std::vector<std::string> gCalls;

class Recorder final : public Component {
 public:
  // Set to the owning object's name in SetUp, so an entry such as "B.Second" tells both the target
  // and the operation.
  std::string label;
  void First() { gCalls.push_back(label + ".First"); }
  void Second() { gCalls.push_back(label + ".Second"); }
};

class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gCalls.clear();
    world.SetTypes(&test::UiTestTypes());
    // Bindings find components and operations by these registered names, so this must come before
    // any Bind(); a name not added here, such as "Third", is refused.
    test::UiTestTypes().Add<Recorder>("Recorder").Action("First", &Recorder::First).Action("Second", &Recorder::Second);
    for (const char* name : {"A", "B"}) {
      GameObject* o = world.CreateObject(name);
      o->AddComponent<Recorder>()->label = name;
    }
    button = world.CreateObject("Button")->AddComponent<Button>();
  }

  // Returns the error text, empty on success. `paths` turns each target path into an object of
  // this world.
  std::string Bind(const Value& actions) { return test::SetField(*button, "onClick", actions, paths); }
  // The target is a Value, not a string, so that a test can also pass an empty one.
  static Value Action(Value target, const char* component, const char* action) {
    return Value::Object{{"target", std::move(target)}, {"component", component}, {"action", action}};
  }

  World world;
  test::WorldPaths paths{world};
  Button* button = nullptr;
};

TEST_F(ButtonTest, APressRunsTheBoundActionsInTheirOrder) {
  // B comes before A and appears twice, so neither creation order nor grouping by object could
  // give the expected list.
  ASSERT_EQ(Bind(Value::List{Action("B", "Recorder", "Second"), Action("A", "Recorder", "First"),
                             Action("B", "Recorder", "First")}),
            "");
  button->Click();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"B.Second", "A.First", "B.First"}));
}

TEST_F(ButtonTest, TheBoundActionsReadBackAsWritten) {
  const Value actions = Value::List{Action("A", "Recorder", "First")};
  ASSERT_EQ(Bind(actions), "");
  const FieldInfo* field = test::UiTestTypes().Of(*button)->Field("onClick");
  EXPECT_EQ(field->get(*button, paths), actions);
}

TEST_F(ButtonTest, AHiddenOrNonInteractableButtonIgnoresPresses) {
  ASSERT_EQ(Bind(Value::List{Action("A", "Recorder", "First")}), "");
  // Each condition is tried with the other one in order; the last press shows that the ignored
  // ones left the binding intact.
  button->interactable = false;
  button->Click();
  button->interactable = true;
  button->gameObject().SetActive(false);
  button->Click();
  EXPECT_TRUE(gCalls.empty());
  button->gameObject().SetActive(true);
  button->Click();
  EXPECT_EQ(gCalls, std::vector<std::string>{"A.First"});
}

TEST_F(ButtonTest, AnActionWhoseObjectIsGoneIsReportedAndTheRestStillRun) {
  ASSERT_EQ(Bind(Value::List{Action("A", "Recorder", "First"), Action("B", "Recorder", "First")}), "");
  // The binding was made while A existed. The frame run after Destroy() lets the removal take
  // effect before the press.
  world.Destroy(world.FindPath("A"));
  world.RunFrame(0.02f);
  // Capturing starts only here, so the single expected line comes from the press.
  CaptureLogSink log;
  ScopedLogSink sink(&log);
  button->Click();
  EXPECT_EQ(gCalls, std::vector<std::string>{"B.First"});
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].level, LogLevel::Error);
  EXPECT_EQ(log.lines[0].text, "button \"Button\": cannot run Recorder.First: its object is gone");
}

TEST_F(ButtonTest, BindingsThatCouldNotRunAreRefusedWhenRead) {
  world.CreateObject("Plain");
  const struct {
    const char* name;
    Value actions;
    const char* error;
  } cases[] = {
      {"not an object", Value::List{"A.First"},
       "entry 0: expected a button action {target, component, action}, got a string"},
      {"unknown key",
       Value::List{Value::Object{{"target", "A"}, {"component", "Recorder"}, {"action", "First"}, {"when", 1}}},
       "entry 0: unknown key \"when\" in a button action"},
      {"no component", Value::List{Value::Object{{"target", "A"}, {"action", "First"}}},
       "entry 0: a button action needs \"component\""},
      {"empty action", Value::List{Action("A", "Recorder", "")}, "entry 0: \"action\" must not be empty"},
      {"no target", Value::List{Action(Value(), "Recorder", "First")},
       "entry 0: a button action needs \"target\", the path of the object to act on"},
      {"unresolved target", Value::List{Action("Missing", "Recorder", "First")},
       "entry 0: no object at path \"Missing\""},
      {"unknown type", Value::List{Action("A", "Nope", "First")}, "entry 0: unknown component type \"Nope\""},
      {"unknown operation", Value::List{Action("A", "Recorder", "Third")},
       "entry 0: Recorder has no operation \"Third\""},
      {"target without it", Value::List{Action("A", "Recorder", "First"), Action("Plain", "Recorder", "First")},
       "entry 1: object \"Plain\" has no Recorder"},
  };
  // Entries are counted from 0. In the last case entry 0 is good and entry 1 is not, and still
  // nothing is bound: a list is taken whole or not at all.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Bind(c.actions), c.error);
    EXPECT_TRUE(button->onClick.empty()) << "a refused list leaves the field as it was";
  }
}

TEST_F(ButtonTest, ClickIsAnOperationScriptsAndOtherButtonsCanPress) {
  ASSERT_EQ(Bind(Value::List{Action("A", "Recorder", "First")}), "");
  const ActionInfo* click = test::UiTestTypes().Of(*button)->Action("Click");
  ASSERT_NE(click, nullptr);
  // Runs Click() through the type's table, as a binding to another button would, and the bound
  // action follows.
  click->run(*button);
  EXPECT_EQ(gCalls, std::vector<std::string>{"A.First"});
}

}  // namespace
}  // namespace rl
