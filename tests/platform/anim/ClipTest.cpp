// Reading clip records and sampling them between keys and past their ends.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "platform/data/Json.h"

namespace rl::test {
namespace {

// Stands in for the scene's object lookup that reading a field asks for. Every name resolves to
// null, which is enough here because no clip record in these tests refers to an object; bones are
// plain path strings.
struct NoObjects final : RefContext {
  GameObject* Resolve(std::string_view) const override { return nullptr; }
};

// Folds three outcomes into one string so that a table row can state any of them: text that does
// not parse comes back as "not JSON: " plus the parser's message, a record that is accepted gives
// "read", and a refused record gives the message that Set left in `error`.
std::string ReadError(const std::string& json) {
  NoObjects context;
  std::string error;
  ClipHandle clip;
  std::optional<Value> v = ParseJson(json, &error);
  if (!v) return "not JSON: " + error;
  if (FieldTraits<ClipHandle>::Set(clip, *v, context, error)) return "read";
  return error;
}

TEST(ClipRead, BadRecordsSayWhatIsWrongAndWhere) {
  // Each refused row breaks one rule. The first three messages name no clip; the later ones narrow
  // down from clip to track to channel to key, with tracks and keys counted from 0, so "track 0:
  // position: key 1" is the second position key of the first track. The last row is a good record,
  // which shows that the reader does not refuse everything.
  const std::pair<const char*, const char*> cases[] = {
      {R"([1, 2])", "expected an animation clip object, got a list"},
      {R"({ "tracks": [] })", "missing \"name\""},
      {R"({ "name": "a", "tracks": [], "loop": true })", "unknown key \"loop\""},
      {R"({ "name": "a" })", "clip \"a\": missing \"tracks\""},
      {R"({ "name": "a", "wrap": "Bounce", "tracks": [] })",
       "clip \"a\": wrap: expected one of \"Loop\", \"Once\", \"ClampForever\""},
      {R"({ "name": "a", "tracks": [ { "rotation": [[0, 0, 0, 0]] } ] })", "clip \"a\": track 0: missing \"bone\""},
      {R"({ "name": "a", "tracks": [ { "bone": "Hips" } ] })",
       "clip \"a\": track 0: has neither rotation nor position keys"},
      {R"({ "name": "a", "tracks": [ { "bone": "Hips", "rotation": [[0, 0, 0]] } ] })",
       "clip \"a\": track 0: rotation: key 0: expected [time, x, y, z], got a list of 3"},
      {R"({ "name": "a", "tracks": [ { "bone": "Hips", "position": [[0.5, 0, 0, 0], [0.5, 1, 0, 0]] } ] })",
       "clip \"a\": track 0: position: key 1: time is not after the previous key's"},
      {R"({ "name": "a", "tracks": [ { "bone": "Hips", "position": [[-1, 0, 0, 0]] } ] })",
       "clip \"a\": track 0: position: key 0: time is negative"},
      {R"({ "name": "a", "tracks": [ { "bone": "Hips", "rotation": [[0, "x", 0, 0]] } ] })",
       "clip \"a\": track 0: rotation: key 0: expected a number, got a string"},
      {R"({ "name": "a", "tracks": [ { "bone": "Hips", "rotation": [[0, 0, 0, 0]] },
                                     { "bone": "Hips", "position": [[0, 0, 0, 0]] } ] })",
       "clip \"a\": track 1: bone \"Hips\" has track 0 already"},
      {R"({ "name": "a", "length": 0.5, "tracks": [ { "bone": "Hips", "rotation": [[0, 0, 0, 0], [1, 0, 0, 0]] } ] })",
       "clip \"a\": length 0.5 is shorter than its last key at 1"},
      {R"({ "name": "a", "tracks": [ { "bone": "Hips", "rotation": [[0, 0, 0, 0], [1, 0, 90, 0]] } ] })", "read"},
  };
  for (const auto& [json, want] : cases) EXPECT_EQ(ReadError(json), want) << json;
}

TEST(ClipRead, LengthDefaultsToTheLastKeyAndTheRecordWritesBack) {
  // The record gives no length, so it comes from the latest key of all tracks: 0.4 on "Hips" and
  // 0.8 on "Hips/Arm" make 0.8.
  ClipHandle clip = ClipFromJson(R"({ "name": "walk", "speed": 0.9, "wrap": "ClampForever", "tracks": [
      { "bone": "Hips", "position": [[0, 0, 1, 0], [0.4, 0, 1.1, 0]] },
      { "bone": "Hips/Arm", "rotation": [[0, 0, 0, 0], [0.8, 0, 90, 0]] } ] })");
  ASSERT_TRUE(clip);
  EXPECT_FLOAT_EQ(clip->length, 0.8f);
  EXPECT_FLOAT_EQ(clip->speed, 0.9f);
  EXPECT_EQ(clip->wrap, WrapMode::ClampForever);
  // Written and read again, the same clip, and the same shared copy.
  NoObjects context;
  std::string error;
  ClipHandle again;
  ASSERT_TRUE(FieldTraits<ClipHandle>::Set(again, FieldTraits<ClipHandle>::Get(clip, context), context, error))
      << error;
  EXPECT_EQ(again->length, clip->length);
  EXPECT_EQ(again->tracks.size(), 2u);
  // Compares addresses, not contents: reading the same text twice must give one shared clip. Both
  // handles live until the end of the statement, so the second read cannot match merely by reusing
  // freed memory.
  EXPECT_EQ(ClipFromJson(ToJson(anim::WriteClip(*clip))).get(), ClipFromJson(ToJson(anim::WriteClip(*clip))).get());
}

TEST(ClipSample, BetweenKeysBeforeAndAfter) {
  // The two channels cover different times, rotation 0 to 2 and position 0.5 to 1.5, so one sample
  // time can fall between keys in one list and outside the keys of the other.
  ClipHandle clip = ClipFromJson(R"({ "name": "a", "tracks": [ { "bone": "Hips",
      "rotation": [[0, 0, 0, 0], [1, 0, 90, 0], [2, 0, 90, 0]],
      "position": [[0.5, 0, 0, 0], [1.5, 2, 0, 0]] } ] })");
  ASSERT_TRUE(clip);
  const BoneTrack& t = clip->tracks[0];
  // The same hint variable goes to both lists, which differ in length, and through every row. A
  // sample's result must therefore not depend on which list or time used the hint before.
  uint32_t hint = 0;
  // Rotation: halfway by angle; position: linear, held before the first and after the last key.
  const std::tuple<float, float, float> cases[] = {
      {0.0f, 0.0f, 0.0f},  {0.5f, 45.0f, 0.0f},  {1.0f, 90.0f, 1.0f}, {1.5f, 90.0f, 2.0f},
      {3.0f, 90.0f, 2.0f}, {0.25f, 22.5f, 0.0f},  // backwards after a later time: the hint starts over
  };
  // At time 1.0, for example, rotation sits exactly on its second key, 90 degrees, while position
  // is halfway from 0.5 to 1.5 and so halfway from 0 to 2, which is 1.
  for (auto [time, yaw, x] : cases) {
    EXPECT_NEAR(YawDegrees(SampleRotation(t.rotation, time, hint)), yaw, 1e-3f) << time;
    EXPECT_NEAR(SamplePosition(t.position, time, hint).x, x, 1e-5f) << time;
  }
}

TEST(ClipSample, WrapModesAtAndPastTheEnd) {
  // The clip is 1 second long. Loop keeps the remainder, so 1.25 becomes 0.25 and an exact
  // multiple such as 2.0 lands on the start, not the end. Once and ClampForever both hold the end
  // time here.
  const std::tuple<const char*, float, float> cases[] = {
      {"Loop", 0.25f, 0.25f}, {"Loop", 1.25f, 0.25f},        {"Loop", 2.0f, 0.0f},
      {"Once", 1.25f, 1.0f},  {"ClampForever", 1.25f, 1.0f}, {"ClampForever", 7.0f, 1.0f},
  };
  for (auto [wrap, time, want] : cases) {
    ClipHandle clip = TurnClip("a", "Hips", 0, 90, 1.0f, wrap);
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->WrapTime(time), want, 1e-5f) << wrap << " " << time;
  }
}

}  // namespace
}  // namespace rl::test
