// Key names, key edges per frame and the axes.

#include <gtest/gtest.h>

#include "EngineTestSupport.h"

namespace rl::test {
namespace {

// Checks the input layer at three levels: key names against key codes, the down, held and up state
// of keys from frame to frame, and the axes computed from them. Most tests drive a bare Input,
// where BeginFrame marks the frame boundary: it drops the edges and the axis values set for the
// frame but keeps held keys and the pointer position. One test goes through a whole World instead,
// with a frame hook feeding keys and a behaviour reading them in Update.
std::vector<KeyCode> AllKeys() {
  std::vector<KeyCode> keys{KeyCode::Backspace, KeyCode::Tab,        KeyCode::Return,     KeyCode::Escape,
                            KeyCode::Space,     KeyCode::UpArrow,    KeyCode::DownArrow,  KeyCode::RightArrow,
                            KeyCode::LeftArrow, KeyCode::LeftShift,  KeyCode::LeftControl, KeyCode::Mouse0,
                            KeyCode::Mouse1};
  // Walks the codes as integers, so it relies on the letters, and below them the digits, having
  // consecutive values.
  for (int k = static_cast<int>(KeyCode::A); k <= static_cast<int>(KeyCode::Z); ++k) keys.push_back(KeyCode(k));
  for (int k = static_cast<int>(KeyCode::Alpha0); k <= static_cast<int>(KeyCode::Alpha9); ++k) keys.push_back(KeyCode(k));
  return keys;
}

TEST(KeyNames, EveryKeyRoundTripsThroughItsName) {
  for (KeyCode key : AllKeys()) {
    const std::string name = KeyName(key);
    SCOPED_TRACE(name);
    // KeyName answers "None" for a code it does not know, so a key without a name shows up here.
    EXPECT_NE(name, "None");
    EXPECT_EQ(KeyFromName(name), key);
  }
  EXPECT_EQ(KeyName(KeyCode::Escape), "Escape");
  EXPECT_EQ(KeyName(KeyCode::A), "A");
  EXPECT_EQ(KeyName(KeyCode::Alpha1), "Alpha1");
  // Pins the numeric value, so renumbering the enum does not go unnoticed.
  EXPECT_EQ(static_cast<int>(*KeyFromName("Escape")), 27);
}

// Names must match exactly: case counts, a trailing space is not trimmed, and "Alpha" takes
// exactly one digit. "None" is output only and does not read back as a key.
TEST(KeyNames, UnknownNamesAreEmpty) {
  for (const char* name : {"", "a", "escape", "Escape ", "AA", "Alpha", "Alpha10", "Alpha-", "F1", "Mouse2", "[", "None"})
    EXPECT_EQ(KeyFromName(name), std::nullopt) << name;
  EXPECT_EQ(KeyName(KeyCode(5)), "None");
  EXPECT_EQ(KeyName(KeyCode(-3)), "None");
}

// What a behaviour sees of one key in each frame, while frame hooks press and release it.
TEST(KeyEdges, DownAndUpOnlyInTheFrameOfTheChange) {
  HookLog log;
  World world;
  RecordingHooks hooks(log);
  hooks.feed = [](World& w) {
    switch (w.time().frameCount) {
      case 2: w.input().PressKey(KeyCode::Space); break;
      case 3: w.input().PressKey(KeyCode::Space); break;  // repeated press while held: no new edge
      case 5: w.input().ReleaseKey(KeyCode::Space); break;
      case 6: w.input().ReleaseKey(KeyCode::Space); break;
      default: break;
    }
  };
  std::string seen;
  AddRecorded(world, log, "reader")->On("Update", [&](Recorder& r) {
    const Input& in = r.world().input();
    seen += in.GetKeyDown(KeyCode::Space) ? 'D' : '.';
    seen += in.GetKey(KeyCode::Space) ? 'H' : '.';
    seen += in.GetKeyUp(KeyCode::Space) ? 'U' : '.';
    seen += ' ';
  });
  for (int i = 0; i < 7; ++i) world.RunFrame(0.02f, &hooks);
  // One group per frame, starting with frameCount 1. The press in frame 2 gives down and held
  // together, the repeat in frame 3 only held. The release in frame 5 gives up with held already
  // false, and releasing again in frame 6 gives nothing.
  EXPECT_EQ(seen, "... DH. .H. .H. ..U ... ... ");
}

TEST(KeyEdges, PointerFollowsTheFirstMouseButton) {
  Input in;
  in.BeginFrame();
  in.PressKey(KeyCode::Mouse0);
  in.SetPointer({10.0f, 20.0f});
  EXPECT_TRUE(in.pointerPressed());
  EXPECT_TRUE(in.pointerHeld());
  EXPECT_EQ(in.pointerPosition(), glm::vec2(10.0f, 20.0f));
  // A new frame ends the press edge while the button stays held.
  in.BeginFrame();
  EXPECT_FALSE(in.pointerPressed());
  EXPECT_TRUE(in.pointerHeld());
  EXPECT_EQ(in.pointerPosition(), glm::vec2(10.0f, 20.0f)) << "the pointer stays where it was";
}

// Pressing, releasing and all three queries have to cope with a code below or above the table, and
// read as not pressed.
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

TEST(Axes, SetValuesLastForOneFrame) {
  Input in;
  in.BeginFrame();
  in.SetAxis("Mouse X", 3.5f);
  // Replaces the earlier value instead of adding to it: the axis reads -1.5, not 2.0.
  in.SetAxis("Mouse X", -1.5f);
  in.SetAxis("Mouse Y", 2.0f);
  EXPECT_EQ(in.GetAxis("Mouse X"), -1.5f);
  EXPECT_EQ(in.GetAxis("Mouse Y"), 2.0f);
  // An axis that nobody set reads zero.
  EXPECT_EQ(in.GetAxis("Jump"), 0.0f);
  in.BeginFrame();
  EXPECT_EQ(in.GetAxis("Mouse X"), 0.0f);
  EXPECT_EQ(in.GetAxis("Mouse Y"), 0.0f);
}

struct HeldCase {
  std::vector<KeyCode> held;
  float horizontal;
  float vertical;
};

class MoveAxes : public ::testing::TestWithParam<HeldCase> {};

TEST_P(MoveAxes, ComeFromTheHeldKeys) {
  Input in;
  in.BeginFrame();
  for (KeyCode k : GetParam().held) in.PressKey(k);
  // Moves past the press edge, so the axes are shown to follow held keys and not just new ones.
  in.BeginFrame();  // held, no longer new
  EXPECT_EQ(in.GetAxis("Horizontal"), GetParam().horizontal);
  EXPECT_EQ(in.GetAxis("Vertical"), GetParam().vertical);
}

// Opposite keys cancel out, so A with D gives 0. Two keys for the same direction do not add up: A
// with LeftArrow gives -1, not -2.
INSTANTIATE_TEST_SUITE_P(
    Keys, MoveAxes,
    ::testing::Values(HeldCase{{}, 0, 0}, HeldCase{{KeyCode::A}, -1, 0}, HeldCase{{KeyCode::D}, 1, 0},
                      HeldCase{{KeyCode::LeftArrow}, -1, 0}, HeldCase{{KeyCode::RightArrow}, 1, 0},
                      HeldCase{{KeyCode::A, KeyCode::D}, 0, 0}, HeldCase{{KeyCode::A, KeyCode::LeftArrow}, -1, 0},
                      HeldCase{{KeyCode::W}, 0, 1}, HeldCase{{KeyCode::UpArrow}, 0, 1}, HeldCase{{KeyCode::S}, 0, -1},
                      HeldCase{{KeyCode::DownArrow, KeyCode::S}, 0, -1}, HeldCase{{KeyCode::W, KeyCode::D}, 1, 1},
                      HeldCase{{KeyCode::Space, KeyCode::Q}, 0, 0}));

// The set value hides the held D key for one frame only. After BeginFrame it is gone, D is still
// held, and the axis reads 1 again.
TEST(Axes, ValueSetForTheFrameWinsOverKeys) {
  Input in;
  in.PressKey(KeyCode::D);
  in.SetAxis("Horizontal", -0.25f);
  EXPECT_EQ(in.GetAxis("Horizontal"), -0.25f);
  in.BeginFrame();
  EXPECT_EQ(in.GetAxis("Horizontal"), 1.0f);
}

}  // namespace
}  // namespace rl::test
