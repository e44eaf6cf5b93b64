/*
 * Checks how a device profile is read from JSON, patched while running and reported on when wrong.
 * A schema lists the section types; a profile built on it fills each section from its JSON object,
 * with defaults for whatever is absent. Loading and patching both take all or nothing: any problem
 * leaves the sections, the stored value and the listeners untouched. The merge that patches rest
 * on is tested by itself at the end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/data/Json.h"
#include "platform/services/DeviceProfile.h"
#include "platform/services/ServiceContext.h"

namespace rl {
namespace {

// A service section of the kind a stand-in module declares.
struct RadioSection {
  // The key of this section in the profile's top object, and its name in the "known:" list of an
  // unknown section.
  static constexpr std::string_view kName = "radio";
  bool enabled = true;
  double latency = 0.5;
  std::string band = "fm";
  std::vector<std::string> answers{"yes"};
  // Starts empty and takes any strings, unlike `answers`, whose entries must come from a fixed
  // set.
  std::vector<std::string> stations;

  void Read(const ProfileNode& node) {
    // Names every setting the section accepts. The order matters to the tests: the message for an
    // unknown setting lists them the same way. When the node is refused, the fields stay as they
    // are.
    if (!node.Object({"enabled", "latency", "band", "answers", "stations"})) return;
    node.Read("enabled", enabled);
    // Takes 0 to 1e+12 and refuses anything outside, as the -1 case below shows.
    node.ReadSeconds("latency", latency);
    node.ReadChoice("band", band, {"fm", "am"});
    // Accepts a non-empty list or a single choice, and stores a single choice as a list of one.
    node.ReadPattern("answers", answers, {"yes", "no"});
    node.Read("stations", stations);
  }
};

class DeviceProfileTest : public testing::Test {
 protected:
  DeviceProfileTest() {
    // Runs after `profile` has been built from the still empty schema, yet before any text is
    // loaded, so both sections are known by the first Load.
    schema.Add<NetworkSection>();
    schema.Add<RadioSection>();
  }
  // The problems of loading `text` as "p.json".
  std::vector<std::string> Load(const std::string& text) {
    std::vector<std::string> problems;
    profile.LoadText(text, "p.json", problems);
    return problems;
  }
  // Has to stay above `profile`, whose initializer uses it.
  DeviceProfileSchema schema;
  DeviceProfile profile{schema};
};

TEST_F(DeviceProfileTest, AbsentSectionsAndSettingsKeepTheirDefaults) {
  // Gives one setting of one section, so the checks cover both a missing section and missing
  // settings beside a present one.
  EXPECT_TRUE(Load("{\"radio\": {\"band\": \"am\"}}").empty());
  EXPECT_TRUE(profile.Get<NetworkSection>().online);
  const RadioSection& radio = profile.Get<RadioSection>();
  EXPECT_EQ(radio.band, "am");
  EXPECT_TRUE(radio.enabled);
  EXPECT_EQ(radio.latency, 0.5);
  EXPECT_EQ(radio.answers, std::vector<std::string>{"yes"});
}

TEST_F(DeviceProfileTest, PatternsAreListsOrOneChoiceAndRepeat) {
  EXPECT_TRUE(Load("{\"radio\": {\"answers\": [\"no\", \"yes\", \"yes\"]}}").empty());
  const auto& answers = profile.Get<RadioSection>().answers;
  std::vector<std::string> drawn;
  for (uint64_t i = 0; i < 5; ++i) drawn.push_back(PatternEntry(answers, i));
  // The index wraps at the length of the list: 0 to 4 over three entries picks 0, 1, 2, 0, 1.
  EXPECT_EQ(drawn, (std::vector<std::string>{"no", "yes", "yes", "no", "yes"}));
  EXPECT_TRUE(Load("{\"radio\": {\"answers\": \"no\"}}").empty());
  // The second load replaces the three entries of the first.
  EXPECT_EQ(profile.Get<RadioSection>().answers, std::vector<std::string>{"no"});
}

struct Broken {
  const char* name;
  const char* text;
  std::vector<std::string> problems;  // a problem ending in "*" is matched by what comes before it
};

// Turns the expected texts into matchers. "invalid literal*" becomes a prefix match without the
// star, so the tests don't depend on how the JSON parser ends its message; the rest must match in
// full.
std::vector<testing::Matcher<const std::string&>> Expected(const std::vector<std::string>& problems) {
  std::vector<testing::Matcher<const std::string&>> out;
  for (const std::string& p : problems)
    if (p.ends_with('*')) out.push_back(testing::StartsWith(p.substr(0, p.size() - 1)));
    else out.push_back(testing::Eq(p));
  return out;
}

TEST_F(DeviceProfileTest, EveryProblemIsPlacedByLineAndPointerAndNothingIsTaken) {
  const std::vector<Broken> cases = {
      {"setting kinds",
       "{\"radio\": {\n  \"enabled\": \"yes\",\n  \"latency\": -1,\n  \"band\": \"uhf\",\n  \"stations\": [\"a\", "
       "2]\n}}",
       {"p.json:2: /radio/enabled: expected true or false, got a string",
        "p.json:3: /radio/latency: expected a number of seconds from 0 to 1e+12, got -1",
        "p.json:4: /radio/band: expected one of \"fm\", \"am\"",
        "p.json:5: /radio/stations/1: expected a string, got an integer"}},
      {"patterns",
       "{\"radio\": {\"answers\": []}}",
       {"p.json:1: /radio/answers: expected a non-empty list of \"yes\", \"no\" (repeated in turn), or one of them"}},
      {"pattern entry",
       "{\"radio\": {\"answers\": [\"yes\",\n \"maybe\"]}}",
       {"p.json:2: /radio/answers/1: expected one of \"yes\", \"no\""}},
      {"unknown section and setting",
       "{\"radio\": {\"volume\": 3},\n \"tv\": {}}",
       {"p.json:2: /tv: unknown section \"tv\" (known: \"network\", \"radio\")",
        "p.json:1: /radio/volume: unknown setting \"volume\" (known: \"enabled\", \"latency\", \"band\", \"answers\", "
        "\"stations\")"}},
      {"section of the wrong kind", "{\"network\": [true]}", {"p.json:1: /network: expected an object, got a list"}},
      {"duplicates at any depth",
       "{\"radio\": {\"stations\": [{\"a\": 1,\n \"a\": 2}]},\n \"radio\": {}}",
       {"p.json:2: /radio/stations/0/a: duplicate key \"a\" (first at line 1)",
        "p.json:3: /radio: duplicate key \"radio\" (first at line 1)"}},
      {"text after the object",
       "{}\n\n x",
       {"p.json:3: /: not JSON: syntax error while parsing value - invalid literal*"}},
      {"empty", "", {"p.json:1: /: not JSON: syntax error while parsing value - unexpected end of input*"}},
  };
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.name);
    // A new profile for each case, so the checks for defaults below can't pass or fail because of
    // an earlier one.
    DeviceProfile fresh(schema);
    std::vector<std::string> problems;
    EXPECT_FALSE(fresh.LoadText(c.text, "p.json", problems));
    // Unordered, as the order in which problems are found isn't part of the contract; a missing or
    // an extra one still fails.
    EXPECT_THAT(problems, testing::UnorderedElementsAreArray(Expected(c.problems)));
    EXPECT_EQ(fresh.Get<RadioSection>().band, "fm");
    // The stored value stays an empty object even where parts of the text were valid.
    EXPECT_EQ(fresh.value(), Value(Value::Object{}));
  }
}

TEST_F(DeviceProfileTest, PatchMergesReplacesAndRemovesAndTellsTheListeners) {
  ASSERT_TRUE(Load("{\"network\": {\"online\": true}, \"radio\": {\"band\": \"am\", \"latency\": 2}}").empty());
  int told = 0;
  DeviceProfile::ListenerId id = profile.Subscribe([&] { ++told; });
  std::vector<std::string> problems;
  ASSERT_TRUE(
      profile.Patch(*ParseJson(R"({"network": {"online": false}, "radio": {"latency": null, "answers": ["no"]}})"),
                    "s:1: device", problems));
  // One call for the whole patch, though it changes two sections and three settings.
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(profile.Get<NetworkSection>().online);
  EXPECT_EQ(profile.Get<RadioSection>().band, "am");    // kept
  EXPECT_EQ(profile.Get<RadioSection>().latency, 0.5);  // removed: back to the default
  EXPECT_EQ(profile.Get<RadioSection>().answers, std::vector<std::string>{"no"});
  // The value holds just what was set, without defaults: the null took latency out, band kept its
  // place and the new answers came last.
  EXPECT_EQ(ToJson(profile.value()), R"({"network":{"online":false},"radio":{"band":"am","answers":["no"]}})");

  profile.Unsubscribe(id);
  // A null for a whole section drops it, so online returns to its default of true.
  ASSERT_TRUE(profile.Patch(*ParseJson(R"({"network": null})"), "s:2: device", problems));
  EXPECT_EQ(told, 1);
  // `told` stayed at 1 above because the listener was removed before this patch.
  EXPECT_TRUE(profile.Get<NetworkSection>().online);
}

TEST_F(DeviceProfileTest, PatchThatBreaksTheProfileIsRefusedWhole) {
  ASSERT_TRUE(Load("{\"radio\": {\"band\": \"am\"}}").empty());
  int told = 0;
  profile.Subscribe([&] { ++told; });
  std::vector<std::string> problems;
  EXPECT_FALSE(profile.Patch(*ParseJson(R"({"network": {"online": false}, "radio": {"band": 7}, "tv": 1})"),
                             "s.scenario:4: device", problems));
  // The label handed to Patch stands where a loaded file has its name and line. Both problems are
  // reported, and a number for band gets the same text as an unknown word.
  EXPECT_THAT(problems, testing::UnorderedElementsAre(
                            "s.scenario:4: device: /tv: unknown section \"tv\" (known: \"network\", \"radio\")",
                            "s.scenario:4: device: /radio/band: expected one of \"fm\", \"am\""));
  EXPECT_EQ(told, 0);
  // The network part was valid by itself, yet isn't applied: online would be false.
  EXPECT_TRUE(profile.Get<NetworkSection>().online);
  EXPECT_EQ(profile.Get<RadioSection>().band, "am");
}

TEST(MergePatch, FollowsTheStandardsExamples) {
  struct Case {
    const char* target;
    const char* patch;
    const char* result;
  };
  // The examples of RFC 7386, appendix A (the ones with object targets and patches).
  const std::vector<Case> cases = {
      {R"({"a":"b"})", R"({"a":"c"})", R"({"a":"c"})"},
      {R"({"a":"b"})", R"({"b":"c"})", R"({"a":"b","b":"c"})"},
      {R"({"a":"b"})", R"({"a":null})", R"({})"},
      {R"({"a":"b","b":"c"})", R"({"a":null})", R"({"b":"c"})"},
      {R"({"a":["b"]})", R"({"a":"c"})", R"({"a":"c"})"},
      {R"({"a":"c"})", R"({"a":["b"]})", R"({"a":["b"]})"},
      {R"({"a":{"b":"c"}})", R"({"a":{"b":"d","c":null}})", R"({"a":{"b":"d"}})"},
      {R"({"a":[{"b":"c"}]})", R"({"a":[1]})", R"({"a":[1]})"},
      {R"({"e":null})", R"({"a":1})", R"({"e":null,"a":1})"},
      {R"({})", R"({"a":{"bb":{"ccc":null}}})", R"({"a":{"bb":{}}})"},
      // Members keep their order; removed ones leave no gap, added ones come last.
      {R"({"a":1,"b":2,"c":3})", R"({"b":null,"d":4,"a":5})", R"({"a":5,"c":3,"d":4})"},
      {R"({"a":1,"b":{"x":1,"y":2}})", R"({"b":{"x":null,"z":3},"q":null})", R"({"a":1,"b":{"y":2,"z":3}})"},
  };
  // Results are compared as text, so member order counts. Patching {"a":1,"b":2,"c":3} with b
  // null, d 4 and a 5 gives a, c, d: a is changed in place, b goes and d is added at the end. A
  // null for a member that isn't there adds nothing, and a null already in the target stays.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patch);
    Value target = *ParseJson(c.target);
    ApplyMergePatch(target, *ParseJson(c.patch));
    EXPECT_EQ(ToJson(target), c.result);
  }
}

}  // namespace
}  // namespace rl
