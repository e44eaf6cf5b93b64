// Key names, key edges per frame however the frontend feeds them, the pointer and the axes.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/Recording.h"

namespace rl::test {
namespace {

// Checks key names, key state and axes, partly on a bare Input stepped by BeginFrame and partly
// through a World whose behaviour reads the input in Update. A press or release shows as an edge
// for one frame, while held state lasts until the release. Axis values that were set last one
// frame and then give way to the held keys. A key the UI has taken is hidden from the Get calls
// but stays visible through the Fed calls.
TEST(KeyNames, EveryNamedCodeRoundTripsAndNamesAreUnique) {
  std::set<std::string> names;
  int named = 0;
  // Starts below zero and runs well past the named codes, so codes without a name are tried on
  // both sides.
  for (int code = -2; code < 700; ++code) {
    const std::string name = KeyName(KeyCode(code));
    if (name == "None") continue;
    ++named;
    // The insert reports false when the name is already in the set, which means two codes share
    // it.
    EXPECT_TRUE(names.insert(name).second) << name << " names two codes";
    EXPECT_EQ(KeyFromName(name), KeyCode(code)) << name;
  }
  // The total of 49 catches a name that was dropped or added, which the round trip alone would not
  // notice.
  EXPECT_EQ(named, 13 + 26 + 10) << "13 named keys and buttons, A to Z, Alpha0 to Alpha9";
  for (const char* name :
       {"Escape", "Space", "Return", "A", "Z", "Alpha0", "Alpha1", "Alpha9", "UpArrow", "Mouse0", "Mouse1"})
    EXPECT_EQ(KeyName(*KeyFromName(name)), name);
  EXPECT_EQ(KeyName(KeyCode::Escape), "Escape");
  EXPECT_EQ(static_cast<int>(*KeyFromName("Escape")), 27);
}

// Matching is exact: case, stray spaces and extra characters all make a name unknown. "None" is
// what KeyName answers for an unnamed code, but it is not accepted as a name itself.
TEST(KeyNames, UnknownNamesAreEmpty) {
  for (const char* name : {"", "a", "esc", "escape", "Escape ", " A", "A ", "AA", "Alpha", "Alpha10", "AlphaX",
                           "Alpha-", "F1", "Mouse2", "Mouse9", "UpArrow2", "[", "None"})
    EXPECT_EQ(KeyFromName(name), std::nullopt) << '"' << name << '"';
  EXPECT_EQ(KeyName(KeyCode(5)), "None");
  EXPECT_EQ(KeyName(KeyCode(-3)), "None");
}

// When the frontend feeds a key relative to the frame that should see it.
enum class FeedAt { SampleInputOfTheFrame, BetweenFrames, EndOfTheFrameBefore };

// Runs one feeding script at one of three moments; the methods for the other two do nothing. The
// script is told the number of the frame that should see the input, so the same script and the
// same expectation serve all three.
class FeedingHooks : public FrameHooks {
 public:
  FeedingHooks(FeedAt at, std::function<void(Input&, int64_t frame)> feed) : at_(at), feed_(std::move(feed)) {}
  void SampleInput(World& w) override {
    // The running frame is already counted when SampleInput is called, so its number is used as it
    // is.
    if (at_ == FeedAt::SampleInputOfTheFrame) feed_(w.input(), w.time().frameCount);
  }
  void EndOfFrame(World& w) override {
    // What is fed here belongs to the next frame, hence the added one.
    if (at_ == FeedAt::EndOfTheFrameBefore) feed_(w.input(), w.time().frameCount + 1);
  }
  // Called by the test's own loop ahead of RunFrame, not by the world.
  void Between(World& w) {
    if (at_ == FeedAt::BetweenFrames) feed_(w.input(), w.time().frameCount + 1);
  }

 private:
  FeedAt at_;
  std::function<void(Input&, int64_t)> feed_;
};

class KeyEdges : public ::testing::TestWithParam<FeedAt> {};

// What a behaviour sees of one key in each frame, while the frontend presses and releases it.
TEST_P(KeyEdges, DownAndUpOnlyInTheFrameOfTheChange) {
  HookLog log;
  World world;
  FeedingHooks hooks(GetParam(), [](Input& in, int64_t frame) {
    if (frame == 2 || frame == 3) in.PressKey(KeyCode::Space);    // the second press finds it held: no new edge
    if (frame == 5 || frame == 6) in.ReleaseKey(KeyCode::Space);  // the second release finds it up: no new edge
    // The axis is set in the same frame as the redundant release, so that frame shows 'M' and no
    // second 'U'.
    if (frame == 6) in.SetAxis("Mouse X", 2.5f);
  });
  std::string seen;
  AddRecorded(world, log, "reader")->On("Update", [&](Recorder& r) {
    const Input& in = r.world().input();
    // Each frame adds four marks: down, held, up and axis moved.
    seen += in.GetKeyDown(KeyCode::Space) ? 'D' : '-';
    seen += in.GetKey(KeyCode::Space) ? 'H' : '-';
    seen += in.GetKeyUp(KeyCode::Space) ? 'U' : '-';
    seen += in.GetAxis("Mouse X") != 0.0f ? 'M' : '-';
    seen += ' ';
  });
  for (int i = 0; i < 7; ++i) {
    hooks.Between(world);
    world.RunFrame(0.02f, &hooks);
  }
  // One group per frame: the press at 2 gives "DH--", frames 3 and 4 only hold, the release at 5
  // gives "--U-", and the axis of frame 6 is gone in frame 7.
  EXPECT_EQ(seen, "---- DH-- -H-- -H-- --U- ---M ---- ");
}

INSTANTIATE_TEST_SUITE_P(Feeds, KeyEdges,
                         ::testing::Values(FeedAt::SampleInputOfTheFrame, FeedAt::BetweenFrames,
                                           FeedAt::EndOfTheFrameBefore),
                         [](const auto& info) {
                           switch (info.param) {
                             case FeedAt::SampleInputOfTheFrame: return std::string("SampleInputOfTheFrame");
                             case FeedAt::BetweenFrames: return std::string("BetweenFrames");
                             default: return std::string("EndOfTheFrameBefore");
                           }
                         });

// A press of Mouse0 is also the pointer's press. The next BeginFrame ends the pressed edge but
// keeps the held state and the position.
TEST(KeyEdges, PointerFollowsTheFirstMouseButton) {
  Input in;
  in.BeginFrame();
  in.PressKey(KeyCode::Mouse0);
  in.SetPointer({10.0f, 20.0f});
  EXPECT_TRUE(in.pointerPressed());
  EXPECT_TRUE(in.pointerHeld());
  EXPECT_EQ(in.pointerPosition(), glm::vec2(10.0f, 20.0f));
  in.BeginFrame();
  EXPECT_FALSE(in.pointerPressed());
  EXPECT_TRUE(in.pointerHeld());
  EXPECT_EQ(in.pointerPosition(), glm::vec2(10.0f, 20.0f)) << "the pointer stays where it was";
}

// A click on a button: the UI takes the press in the frame it went down, and behaviours see
// nothing of it, held or coming up; the UI still sees it as fed. The next press is the game's.
TEST(KeyEdges, APressTheUiTookIsNotSeenByTheGameUntilItIsReleased) {
  Input in;
  // Plays one frame in the order feed, take, read. The text before the slash is what the game sees
  // and the text after it is what was fed.
  auto frame = [&in](const std::function<void()>& feed, bool take) {
    in.BeginFrame();
    feed();
    if (take) in.TakeKey(KeyCode::Mouse0);
    auto edges = [](bool d, bool h, bool u) { return std::string{d ? 'D' : '-', h ? 'H' : '-', u ? 'U' : '-'}; };
    return edges(in.GetKeyDown(KeyCode::Mouse0), in.GetKey(KeyCode::Mouse0), in.GetKeyUp(KeyCode::Mouse0)) + "/" +
           edges(in.FedKeyDown(KeyCode::Mouse0), in.FedKey(KeyCode::Mouse0), in.FedKeyUp(KeyCode::Mouse0));
  };
  auto press = [&in] { in.PressKey(KeyCode::Mouse0); };
  auto release = [&in] { in.ReleaseKey(KeyCode::Mouse0); };
  auto nothing = [] {};
  std::vector<std::string> seen;
  seen.push_back(frame(press, true));
  seen.push_back(frame(nothing, false));
  seen.push_back(frame(press, false));  // still held: no new press to give the game
  seen.push_back(frame(release, false));
  // The release ended the taking, so this press reaches the game again.
  seen.push_back(frame(press, false));
  seen.push_back(frame(release, false));
  seen.push_back(frame(
      [&] {
        // Both edges fall in one frame, so the fed side reads "D-U" with nothing held, while the
        // game sees neither edge.
        press();
        release();
      },
      true));                            // a quick click within one frame
  seen.push_back(frame(nothing, true));  // nothing held: nothing to take later
  // Shows that taking a key that was not down leaves no mark that would swallow a later press.
  seen.push_back(frame(press, false));
  EXPECT_EQ(seen, (std::vector<std::string>{"---/DH-", "---/-H-", "---/-H-", "---/--U", "DH-/DH-", "--U/--U", "---/D-U",
                                            "---/---", "DH-/DH-"}));

  // Taking the press of one key leaves the others to the game.
  in.TakeKey(KeyCode::Mouse0);
  in.PressKey(KeyCode::Space);
  EXPECT_TRUE(in.GetKeyDown(KeyCode::Space));
  // No BeginFrame came between, so the press from the last frame is still held; taking it hides it
  // at once.
  EXPECT_FALSE(in.GetKey(KeyCode::Mouse0));
}

// A press with such a code must leave no state behind, and queries for it answer false.
TEST(KeyEdges, KeyCodesOutsideTheTableAreIgnored) {
  Input in;
  for (int code : {-1, 512, 100000}) {
    in.PressKey(KeyCode(code));
    EXPECT_FALSE(in.GetKey(KeyCode(code)));
    EXPECT_FALSE(in.GetKeyDown(KeyCode(code)));
    in.ReleaseKey(KeyCode(code));
    EXPECT_FALSE(in.GetKeyUp(KeyCode(code)));
  }
}

TEST(Axes, SetValuesLastForOneFrameAndTheLastSetWins) {
  Input in;
  in.BeginFrame();
  in.SetAxis("Mouse X", 3.5f);
  // The second value replaces the first: the axis reads -1.5, not the sum 2.0.
  in.SetAxis("Mouse X", -1.5f);
  in.SetAxis("Mouse Y", 2.0f);
  EXPECT_EQ(in.GetAxis("Mouse X"), -1.5f);
  EXPECT_EQ(in.GetAxis("Mouse Y"), 2.0f);
  // An axis that nobody set reads as zero.
  EXPECT_EQ(in.GetAxis("Jump"), 0.0f);
  in.BeginFrame();
  EXPECT_EQ(in.GetAxis("Mouse X"), 0.0f);
  EXPECT_EQ(in.GetAxis("Mouse Y"), 0.0f);
}

// The keys held down and the axis values they must give.
struct HeldCase {
  std::vector<KeyCode> held;
  float horizontal;
  float vertical;
};

// GoogleTest finds this function by its signature and uses it to print the parameter when a case
// fails.
void PrintTo(const HeldCase& c, std::ostream* os) {
  for (KeyCode k : c.held) *os << KeyName(k) << ' ';
}

class MoveAxes : public ::testing::TestWithParam<HeldCase> {};

TEST_P(MoveAxes, ComeFromTheHeldArrowAndLetterKeys) {
  World world;
  for (KeyCode k : GetParam().held) world.input().PressKey(k);
  world.RunFrame(0.02f);  // held from before; no longer new
  EXPECT_EQ(world.input().GetAxis("Horizontal"), GetParam().horizontal);
  EXPECT_EQ(world.input().GetAxis("Vertical"), GetParam().vertical);
}

using K = KeyCode;
// Opposite keys cancel, so A with D gives 0. Two keys for the same direction count once, so A with
// LeftArrow gives -1 and not -2. Keys without a direction, such as Space and Q, leave both axes at
// 0.
INSTANTIATE_TEST_SUITE_P(Held, MoveAxes,
                         ::testing::Values(HeldCase{{}, 0, 0}, HeldCase{{K::A}, -1, 0}, HeldCase{{K::D}, 1, 0},
                                           HeldCase{{K::LeftArrow}, -1, 0}, HeldCase{{K::RightArrow}, 1, 0},
                                           HeldCase{{K::A, K::D}, 0, 0}, HeldCase{{K::A, K::LeftArrow}, -1, 0},
                                           HeldCase{{K::W}, 0, 1}, HeldCase{{K::UpArrow}, 0, 1},
                                           HeldCase{{K::UpArrow, K::W}, 0, 1}, HeldCase{{K::S}, 0, -1},
                                           HeldCase{{K::DownArrow, K::S}, 0, -1}, HeldCase{{K::W, K::D}, 1, 1},
                                           HeldCase{{K::DownArrow, K::RightArrow}, 1, -1},
                                           HeldCase{{K::Space, K::Q}, 0, 0}));

TEST(Axes, ASetValueWinsOverTheKeysForItsFrameOnly) {
  HookLog log;
  World world;
  world.input().PressKey(KeyCode::D);
  // Set before the frame begins, the value must still be there in that frame's Update, where it
  // beats the 1.0 that the held D would give.
  world.input().SetAxis("Horizontal", 0.25f);
  world.input().SetAxis("Mouse Y", -3.0f);
  float during = 0.0f, mouse = 0.0f;
  AddRecorded(world, log, "reader")->On("Update", [&](Recorder& r) {
    during = r.world().input().GetAxis("Horizontal");
    mouse = r.world().input().GetAxis("Mouse Y");
  });
  world.RunFrame(0.02f);
  EXPECT_EQ(during, 0.25f);
  EXPECT_EQ(mouse, -3.0f);
  world.RunFrame(0.02f);
  EXPECT_EQ(during, 1.0f) << "back to the held key";
  EXPECT_EQ(mouse, 0.0f);
  EXPECT_EQ(world.input().GetAxis("Jump"), 0.0f);
}

}  // namespace
}  // namespace rl::test
