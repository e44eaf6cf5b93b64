// Numbered ad sequences: the rotation, the first request passed over, the fail-over, and the
// requests that are ignored.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AdsFixture.h"

namespace rl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using N = AdNetwork;

// Numbers within the accepted range of -1 to 7 that have no name; they are logged as plain digits.
constexpr N kShowsNothing1 = static_cast<N>(1);
constexpr N kShowsNothing6 = static_cast<N>(6);

// The "<count> <network>" pairs a run of requests logged, leaving out the providers' own lines.
std::vector<std::string> Asked(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::string& l = lines[i];
    // A line made of digits alone is taken for a count and joined with the line after it. The
    // extra step over that second line matters for networks without a name: "2", "6", "0", "42"
    // gives "2 6" and "0 42", where otherwise "6" would be read as the next count.
    if (!l.empty() && l.find_first_not_of("0123456789") == std::string::npos) out.push_back(l + " " + lines[++i]);
  }
  return out;
}

struct RotationCase {
  const char* name;
  AdSequence sequence;
  // Counts each call, including one that skipFirst passes over, so it can be greater than the
  // number of pairs expected.
  int requests;
  std::vector<std::string> asked;
};

class Rotation : public AdsTest, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(Rotation, AsksTheListInTurn) {
  const RotationCase& c = GetParam();
  AdManager& m = StartedManager([&](AdManager& a) { a.adSequences = {c.sequence}; });
  TakeLines();
  for (int i = 0; i < c.requests; ++i) m.ShowSequence(0);
  EXPECT_THAT(Asked(TakeLines()), ElementsAreArray(c.asked));
}

// The logged number is the position after the request, not that of the network asked. Three
// entries give 1, 2, 0 and then 1 again, and a single entry gives 0 each time. SkipFirst makes
// five requests but logs four, as the first is passed over. The value 42 is no network at all, yet
// it is logged and moves the position like the others.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rotation,
    ::testing::Values(
        RotationCase{"SkipFirst",
                     Seq({N::ADMOBINTERSTITIAL, N::UNITYADS, N::FACEBOOKINTERSTITIAL}, N::EMPTY, true),
                     5,
                     {"1 ADMOBINTERSTITIAL", "2 UNITYADS", "0 FACEBOOKINTERSTITIAL", "1 ADMOBINTERSTITIAL"}},
        RotationCase{"NoSkip",
                     Seq({N::ADMOBINTERSTITIAL, N::UNITYADS, N::FACEBOOKINTERSTITIAL}),
                     4,
                     {"1 ADMOBINTERSTITIAL", "2 UNITYADS", "0 FACEBOOKINTERSTITIAL", "1 ADMOBINTERSTITIAL"}},
        RotationCase{"OneEntry", Seq({N::UNITYADS}), 3, {"0 UNITYADS", "0 UNITYADS", "0 UNITYADS"}},
        RotationCase{"Repeated",
                     Seq({N::ADMOBINTERSTITIAL, N::ADMOBINTERSTITIAL, N::UNITYADSREWARDEDVIDEO}),
                     4,
                     {"1 ADMOBINTERSTITIAL", "2 ADMOBINTERSTITIAL", "0 UNITYADSREWARDEDVIDEO", "1 ADMOBINTERSTITIAL"}},
        RotationCase{
            "UnnamedValues", Seq({kShowsNothing1, kShowsNothing6, static_cast<N>(42)}), 3, {"1 1", "2 6", "0 42"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, ARequestPassedOverMovesNothingButTheSequenceNumber) {
  AdManager& m = StartedManager([](AdManager& a) {
    // The three plain sequences in front put the one under test at index 3.
    a.adSequences = {Seq({N::UNITYADS}), Seq({N::UNITYADS}), Seq({N::UNITYADS}),
                     Seq({N::UNITYADS, N::ADMOBINTERSTITIAL}, N::EMPTY, true)};
  });
  TakeLines();
  TakeCalls();
  m.ShowSequence(3);
  EXPECT_EQ(m.currentSeqNum, 3);
  // The position has not moved, so the next request begins with the first entry of the list and
  // nothing is left out of the rotation.
  EXPECT_EQ(m.adSequences[3].count, 0);
  EXPECT_FALSE(m.adSequences[3].isFirst);
  EXPECT_THAT(TakeLines(), IsEmpty());
  EXPECT_THAT(TakeCalls(), IsEmpty());
}

TEST_F(AdsTest, WithoutSkipFirstTheFirstFlagIsNeverRead) {
  AdManager& m = StartedManager([](AdManager& a) { a.adSequences = {Seq({N::EMPTY})}; });
  m.ShowSequence(0);
  m.ShowSequence(0);
  // The flag is lowered only on the way through skipFirst; two ordinary requests leave it raised.
  EXPECT_TRUE(m.adSequences[0].isFirst);
}

// Values that show nothing count as shown: the fail-over (a video here) is never asked.
class ShowsNothing : public AdsTest, public ::testing::WithParamInterface<N> {};

TEST_P(ShowsNothing, CountsAsShownWithoutTheFailOver) {
  // The fail-over is a video that would be ready, so it would leave calls behind if it were asked.
  // The second entry keeps the position from wrapping: it becomes 1 instead of 0.
  AdManager& m = StartedManager([](AdManager& a) { a.adSequences = {Seq({GetParam(), N::UNITYADS}, N::UNITYADS)}; });
  TakeLines();
  TakeCalls();
  m.ShowSequence(0);
  EXPECT_EQ(m.adSequences[0].count, 1);
  EXPECT_THAT(TakeLines(), ElementsAre("1", AdNetworkName(GetParam())));
  EXPECT_THAT(TakeCalls(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Values, ShowsNothing,
                         ::testing::Values(N::EMPTY, kShowsNothing1, kShowsNothing6, N::FACEBOOKREWARDEDVIDEO),
                         [](const auto& info) {
                           std::string n = AdNetworkName(info.param);
                           // Values without a name get a readable test name, so 1 becomes Number1;
                           // the others go by their own name.
                           return n == "1" || n == "6" ? "Number" + n : n;
                         });

// A video that is supported but never ready: each ask is one readiness query.
struct FailOverCase {
  const char* name;
  N failOver;
  Calls calls;
};

class FailOver : public AdsTest, public ::testing::WithParamInterface<FailOverCase> {};

TEST_P(FailOver, IsAskedOnceWhenTheNetworkDidNotShow) {
  // Supported but not ready: the service is still initialised and queried, but the request fails
  // and the fail-over comes into play.
  video.ready = false;
  AdManager& m = StartedManager([](AdManager& a) { a.adSequences = {Seq({N::UNITYADS}, GetParam().failOver)}; });
  TakeCalls();
  m.ShowSequence(0);
  EXPECT_THAT(TakeCalls(), ElementsAreArray(GetParam().calls));
}

// SameAsTheNetwork has a single readiness query, because a fail-over equal to the network that
// just failed is not tried again. The rewarded placement uses the same service but counts as
// another network, so it is asked. The AdMob video is not loaded, so asking it only requests a
// load.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailOver,
    ::testing::Values(FailOverCase{"SameAsTheNetwork", N::UNITYADS, {"video Initialize game-1 live", "video IsReady"}},
                      FailOverCase{"Empty", N::EMPTY, {"video Initialize game-1 live", "video IsReady"}},
                      FailOverCase{"RewardedVideo",
                                   N::UNITYADSREWARDEDVIDEO,
                                   {"video Initialize game-1 live", "video IsReady", "video IsReady rewardedVideo"}},
                      FailOverCase{"AdMobRewarded",
                                   N::ADMOBREWARDEDVIDEO,
                                   {"video Initialize game-1 live", "video IsReady", "rewarded LoadAd {} rewarded-1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, AFailedRequestStillAdvancesTheRotation) {
  video.supported = false;
  AdManager& m = StartedManager([](AdManager& a) { a.adSequences = {Seq({N::UNITYADS, N::EMPTY})}; });
  TakeLines();
  m.ShowSequence(0);
  m.ShowSequence(0);
  // The second request moves on to EMPTY instead of trying the failed network again, so one
  // unavailable network cannot hold up the list.
  EXPECT_THAT(Asked(TakeLines()), ElementsAre("1 UNITYADS", "0 EMPTY"));
}

// Requests for sequences that cannot be used change nothing and write nothing.
struct IgnoredCase {
  const char* name;
  int32_t sequence;
};

class Ignored : public AdsTest, public ::testing::WithParamInterface<IgnoredCase> {};

TEST_P(Ignored, ChangesNothing) {
  AdManager& m = StartedManager([](AdManager& a) {
    // Sequence 2 has an empty list. Sequence 3, the last, has skipFirst set, so that any request
    // reaching it would lower its first flag.
    a.adSequences = {Seq({N::UNITYADS}), Seq({N::UNITYADS}), Seq({}), Seq({N::UNITYADS}, N::EMPTY, true)};
  });
  // Makes 1 the current sequence, so that an ignored request that still changed the number would
  // be noticed.
  m.ShowSequence(1);
  TakeLines();
  TakeCalls();
  m.ShowSequence(GetParam().sequence);
  EXPECT_EQ(m.currentSeqNum, 1);
  // Still raised, so a number past the end was not bent back to the last sequence.
  EXPECT_TRUE(m.adSequences[3].isFirst);
  EXPECT_THAT(TakeLines(), IsEmpty());
  EXPECT_THAT(TakeCalls(), IsEmpty());
}

// Four sequences make 0 to 3 usable. 4 is the first number past them and -1 the first below, while
// 2 is in range but has nothing to ask.
INSTANTIATE_TEST_SUITE_P(Cases, Ignored,
                         ::testing::Values(IgnoredCase{"PastTheLast", 4}, IgnoredCase{"FarPast", 1000},
                                           IgnoredCase{"Negative", -1}, IgnoredCase{"EmptyList", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, NoSequencesAtAllIgnoresEveryRequest) {
  AdManager& m = StartedManager();
  TakeLines();
  m.ShowSequence(0);
  EXPECT_THAT(TakeLines(), IsEmpty());
}

TEST_F(AdsTest, APositionPastTheListStartsTheRotationAgain) {
  AdManager& m = StartedManager([](AdManager& a) { a.adSequences = {Seq({N::UNITYADS, N::EMPTY})}; });
  // Position 7 lies outside a list of two. The next request has to ask entry 0 and log position 1,
  // without reading past the end.
  m.adSequences[0].Count(7);
  TakeLines();
  m.ShowSequence(0);
  EXPECT_THAT(Asked(TakeLines()), ElementsAre("1 UNITYADS"));
}

TEST_F(AdsTest, TheDefaultFailOverIsTheCurrentSequences) {
  video.ready = false;
  AdManager& m = StartedManager([](AdManager& a) {
    a.adSequences = {Seq({N::EMPTY}, N::ADMOBREWARDEDVIDEO), Seq({N::EMPTY}, N::UNITYADS)};
  });
  // Makes sequence 1 current. Its only entry, EMPTY, counts as shown, so no fail-over has been
  // used yet.
  m.ShowSequence(1);
  TakeCalls();
  // The argument is the network that failed. The calls belong to UNITYADS, the fail-over of
  // sequence 1; that of sequence 0 would have been a rewarded load.
  m.ShowDefaultFailover(N::ADMOBINTERSTITIAL);
  EXPECT_THAT(TakeCalls(), ElementsAre("video Initialize game-1 live", "video IsReady"));
  m.ShowDefaultFailover(N::UNITYADS);
  EXPECT_THAT(TakeCalls(), IsEmpty()) << "a fail-over equal to the network is not asked";
  // There are only two sequences, so 9 has no fail-over to look up, and the request has to end
  // quietly.
  m.currentSeqNum = 9;
  m.ShowDefaultFailover(N::ADMOBINTERSTITIAL);
  EXPECT_THAT(TakeCalls(), IsEmpty());
}

}  // namespace
}  // namespace rl::test
