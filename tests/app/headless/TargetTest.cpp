/*
 * Checks how ParseTarget splits the text of a script target into kind, path, component and name,
 * and what it reports when it refuses one. Two tables drive two parameterised tests, one comparing
 * the parts of a result and the other the exact error text. No world is involved, so a path or
 * component need not exist for its target to parse.
 */
#include "app/headless/Target.h"

#include <gtest/gtest.h>

namespace rl {
namespace {

using Kind = Target::Kind;

// Parts that a kind does not use are expected to be empty, not ignored: a pref target fills only
// `name`, a position target only `path`.
struct GoodTarget {
  const char* text;
  Kind kind;
  const char* path;
  const char* component;
  const char* name;
};

class TargetParse : public testing::TestWithParam<GoodTarget> {};

TEST_P(TargetParse, SplitsIntoItsParts) {
  const GoodTarget& c = GetParam();
  std::string error;
  std::optional<Target> t = ParseTarget(c.text, error);
  // Stops the test here on failure, because the lines below dereference the optional.
  ASSERT_TRUE(t) << error;
  EXPECT_EQ(t->kind, c.kind);
  // The target also keeps its text whole, as it was written.
  EXPECT_EQ(t->text, c.text);
  EXPECT_EQ(t->path, c.path);
  EXPECT_EQ(t->component, c.component);
  EXPECT_EQ(t->name, c.name);
}

// The prefixed forms take all that follows the prefix, so pref:a:b names the key "a:b", whereas
// object targets are cut at the last colon. audio:plays without a clip is valid and leaves the
// name empty. An index such as [2] stays part of the path.
INSTANTIATE_TEST_SUITE_P(Table, TargetParse,
                         testing::Values(GoodTarget{"GameMaster:GameMaster.totalHealthBarLength", Kind::Member,
                                                    "GameMaster", "GameMaster", "totalHealthBarLength"},
                                         GoodTarget{"Canvas/Health Label:Text.text", Kind::Member,
                                                    "Canvas/Health Label", "Text", "text"},
                                         GoodTarget{"Group[2]/Door:active", Kind::Active, "Group[2]/Door", "", ""},
                                         GoodTarget{"Player:position", Kind::Position, "Player", "", ""},
                                         GoodTarget{"Canvas/Next:activeSelf", Kind::ActiveSelf, "Canvas/Next", "", ""},
                                         GoodTarget{"pref:LevelDescription", Kind::Pref, "", "", "LevelDescription"},
                                         GoodTarget{"pref:a:b", Kind::Pref, "", "", "a:b"},
                                         GoodTarget{"tag:Enemy", Kind::Tag, "", "", "Enemy"},
                                         GoodTarget{"time:scale", Kind::TimeScale, "", "", ""},
                                         GoodTarget{"time:elapsed", Kind::TimeElapsed, "", "", ""},
                                         GoodTarget{"audio:volume", Kind::AudioVolume, "", "", ""},
                                         GoodTarget{"scene:name", Kind::SceneName, "", "", ""},
                                         GoodTarget{"audio:plays", Kind::AudioPlays, "", "", ""},
                                         GoodTarget{"audio:plays:FireSound", Kind::AudioPlays, "", "", "FireSound"},
                                         // Only the exact world targets are reserved: an object may be called "time".
                                         GoodTarget{"time:active", Kind::Active, "time", "", ""},
                                         // The last ':' separates the member, so object names may hold one.
                                         GoodTarget{"a:b:Comp.f", Kind::Member, "a:b", "Comp", "f"}));

// `error` is the complete message, so a change of wording in the parser has to be repeated here.
struct BadTarget {
  const char* text;
  const char* error;
};

class TargetRefused : public testing::TestWithParam<BadTarget> {};

TEST_P(TargetRefused, SaysWhy) {
  std::string error;
  EXPECT_FALSE(ParseTarget(GetParam().text, error));
  EXPECT_EQ(error, GetParam().error);
}

// A prefix with nothing after it is refused, so "audio:plays:" fails although "audio:plays"
// parses. A component member needs exactly one dot with text on both sides, which rules out
// ".speed", "Mover." and "Mover.a.b". A word without a dot, such as "speed", gets the longer
// message that also lists the plain members.
INSTANTIATE_TEST_SUITE_P(
    Table, TargetRefused,
    testing::Values(
        BadTarget{"", "empty target"},
        BadTarget{"Player",
                  "\"Player\" is not a target (expected <path>:<member>, pref:<Key>, tag:<Tag>, time:scale, "
                  "time:elapsed, audio:volume, audio:plays[:<clip>] or scene:name)"},
        BadTarget{":active", "\":active\" has no object path before ':'"}, BadTarget{"pref:", "\"pref:\" names no key"},
        BadTarget{"tag:", "\"tag:\" names no tag"}, BadTarget{"audio:plays:", "\"audio:plays:\" names no clip"},
        BadTarget{"Player:speed",
                  "expected \"active\", \"activeSelf\", \"position\" or <Component>.<name> after ':', got \"speed\""},
        BadTarget{"Player:.speed", "expected <Component>.<name> after ':', got \".speed\""},
        BadTarget{"Player:Mover.", "expected <Component>.<name> after ':', got \"Mover.\""},
        BadTarget{"Player:Mover.a.b", "expected <Component>.<name> after ':', got \"Mover.a.b\""}));

}  // namespace
}  // namespace rl
