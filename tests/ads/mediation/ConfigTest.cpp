// The manager's configuration as scene data: sequences, networks by name or number, and the
// checks that refuse unusable sequences and warn on a release date that is not a date.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/mediation/AdManager.h"
#include "ads/mediation/MediationTypes.h"

namespace rl::test {
namespace {

using ::testing::ElementsAre;

// The tests below set no field that refers to a scene object, so answering null to each lookup is
// enough to satisfy the setter and getter.
struct NoRefs final : RefContext {
  GameObject* Resolve(std::string_view) const override { return nullptr; }
};

// The manager is a plain member attached to no game object, so the tests reach it through the
// registry's field functions and its check, without a world or frames.
class Config : public ::testing::Test {
 protected:
  // Registration has to come first: Field and Problems both use what Find returns without checking
  // it.
  Config() { RegisterMediationTypes(registry); }
  // Neither lookup is checked, so name must be a field registered for AdManager.
  const FieldInfo& Field(const char* name) { return *registry.Find("AdManager")->Field(name); }
  // Sets a field from JSON-shaped data; the error, or "" when it was taken.
  std::string Set(const char* field, const Value& v) {
    std::string error;
    // The setter's bool decides the outcome; its text is passed on only when the value was
    // refused.
    return Field(field).set(manager, v, refs, error) ? "" : error;
  }
  std::vector<std::string> Problems() {
    std::vector<FieldProblem> out;
    registry.Find("AdManager")->validate(manager, out);
    std::vector<std::string> lines;
    // Warnings and errors share one list, so the prefix keeps them apart: a warning on Day reads
    // "warning Day: ...", an error on adSequences "adSequences: ...".
    for (const FieldProblem& p : out) lines.push_back((p.warning ? "warning " : "") + p.field + ": " + p.message);
    return lines;
  }

  TypeRegistry registry;
  AdManager manager;
  NoRefs refs;
};

// Builds one entry of adSequences. An argument left null omits its key altogether, which is not
// the same as passing 0 or false: those are written and replace the starting value.
Value Sequence(Value::List list, Value failOver = Value(), Value skip = Value()) {
  Value::Object o{{"adSequence", std::move(list)}};
  if (!failOver.isNull()) o.emplace_back("failOver", failOver);
  if (!skip.isNull()) o.emplace_back("skipFirst", skip);
  return o;
}

TEST_F(Config, SequencesTakeNamesAndNumbersAndKeepTheStartingValuesOfWhatIsLeftOut) {
  ASSERT_EQ(Set("adSequences", Value::List{Sequence({"UNITYADS", 3, 6}), Sequence({"EMPTY"}, 0, false)}), "");
  ASSERT_EQ(manager.adSequences.size(), 2u);
  const AdSequence& first = manager.adSequences[0];
  EXPECT_THAT(first.adSequence,
              ElementsAre(AdNetwork::UNITYADS, AdNetwork::FACEBOOKINTERSTITIAL, static_cast<AdNetwork>(6)));
  // The first entry gave neither failOver nor skipFirst, so these are the starting values. isFirst
  // and count cannot come from data at all, since only three keys are accepted.
  EXPECT_EQ(first.failOver, AdNetwork::EMPTY);
  EXPECT_TRUE(first.skipFirst);
  EXPECT_TRUE(first.isFirst);
  EXPECT_EQ(first.count, 0);
  // A failOver of 0 was given and means ADMOBINTERSTITIAL; had it been taken for a missing key,
  // this would be EMPTY.
  EXPECT_EQ(manager.adSequences[1].failOver, AdNetwork::ADMOBINTERSTITIAL);
  EXPECT_FALSE(manager.adSequences[1].skipFirst);
  // Printed back: named values by name, the others as numbers.
  EXPECT_EQ(Field("adSequences").get(manager, refs).asList()[0].Member("adSequence")->asList()[2], Value(6));
}

struct BadCase {
  const char* name;
  Value value;
  // Compared as a whole text, so a change of wording in the setter has to be made here too.
  const char* error;
};

class BadSequences : public Config, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSequences, AreRefusedWithTheirReason) {
  EXPECT_EQ(Set("adSequences", GetParam().value), GetParam().error);
  // A refused value must leave the list as it was, here empty, with no half-read sequence in it.
  EXPECT_TRUE(manager.adSequences.empty());
}

// The error text gives the path to the bad value from the outside in. In "entry 0: adSequence:
// entry 0" the first number is the sequence and the second the network within its list.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSequences,
    ::testing::Values(
        BadCase{"UnknownName", Value::List{Sequence({"ADMOB"})},
                "entry 0: adSequence: entry 0: \"ADMOB\" is not an ad network name"},
        BadCase{"UnknownKey", Value::List{Value::Object{{"count", 2}}},
                "entry 0: unknown key \"count\" (an ad sequence has \"adSequence\", \"failOver\" and \"skipFirst\")"},
        BadCase{"NotAnObject", Value::List{Value(3)}, "entry 0: expected an object, got an integer"},
        BadCase{"FailOverOfWrongKind", Value::List{Sequence({"EMPTY"}, true)},
                "entry 0: failOver: expected an ad network name or number, got a boolean"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Config, FewerSequencesThanTheGameAsksForAreAWarning) {
  // A real date keeps the date warning away, so that the missing sequences are the single problem
  // reported.
  manager.Day = 1;
  manager.Month = 1;
  manager.Year = 2030;
  EXPECT_THAT(Problems(),
              ElementsAre("warning adSequences: has 0 sequences; the game asks for sequences 0 to 3, and its "
                          "requests for sequences 0 to 3 will show nothing"));
}

TEST_F(Config, TheCheckRefusesUnusableSequencesAndWarnsOnTheDate) {
  manager.Day = 29;
  manager.Month = 2;
  // 2031 is not a leap year, so 29 February does not exist in it.
  manager.Year = 2031;
  // The setter takes 8 and -2 although they name no network: it checks the kind of a value, and
  // the range is left to the check that Problems runs.
  ASSERT_EQ(Set("adSequences", Value::List{Sequence({"UNITYADS", 8}), Sequence({}), Sequence({"EMPTY"}, -2)}), "");
  // The order is part of what is tested: the date, then the number of sequences, then each
  // unusable sequence by index. Three sequences fill 0 to 2, so only requests for 3 go unanswered.
  EXPECT_THAT(
      Problems(),
      ElementsAre("warning Day: Day 29, Month 2, Year 2031 is not a calendar date: the manager will log an error "
                  "at start-up and hold no banners or icons back",
                  "warning adSequences: has 3 sequences; the game asks for sequences 0 to 3, and its requests "
                  "for sequence 3 will show nothing",
                  "adSequences: sequence 0: adSequence entry 1: 8 is not an ad network (they are -1 to 7)",
                  "adSequences: sequence 1: adSequence is empty; requests for it would show nothing",
                  "adSequences: sequence 2: failOver: -2 is not an ad network (they are -1 to 7)"));
}

TEST_F(Config, EveryNetworkNumberFromMinusOneToSevenPassesTheCheck) {
  manager.Day = 29;
  manager.Month = 2;
  // 2032 is a leap year, so the date refused for 2031 in the test above is accepted here.
  manager.Year = 2032;
  // The list holds all nine numbers of the range and failOver sits on its upper end. Four copies
  // cover sequences 0 to 3, so the warning on their number stays away as well.
  const Value all = Sequence({-1, 0, 1, 2, 3, 4, 5, 6, 7}, 7);
  ASSERT_EQ(Set("adSequences", Value::List{all, all, all, all}), "");
  EXPECT_THAT(Problems(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace rl::test
