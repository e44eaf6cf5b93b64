// The player in a world: cross-fade weights, continuing a clip that is asked for again, the pose
// written after the behaviours in the same frame, and what a player does with bad bones.
#include <gtest/gtest.h>

#include <functional>

#include "AnimTestSupport.h"
#include "platform/engine/Log.h"
#include "support/Logs.h"

namespace rl::test {
namespace {

// Two clips holding "Hips" at a yaw of 0 and of 90 degrees.
struct TwoClips : Rig {
  TwoClips() { animation->clips = {TurnClip("zero", "Hips", 0, 0, 1.0f), TurnClip("ninety", "Hips", 90, 90, 1.0f)}; }
  float Weight(const char* name) { return animation->State(name)->weight; }
  float Yaw() { return YawDegrees(hips->transform().localRotation()); }
};

TEST(CrossFade, WeightsMoveLinearlyOverTheFadeAndTheOldClipStops) {
  for (float dt : {0.1f, 0.05f, 0.02f}) {
    TwoClips rig;
    rig.animation->Play("zero");
    rig.world.RunFrame(dt);
    rig.animation->CrossFade("ninety", 0.3f);
    const int frames = static_cast<int>(std::lround(0.3f / dt));
    for (int i = 1; i <= frames; ++i) {
      rig.world.RunFrame(dt);
      float in = std::min(1.0f, i * dt / 0.3f);
      EXPECT_NEAR(rig.Weight("ninety"), in, 1e-4f) << dt << " frame " << i;
      EXPECT_NEAR(rig.Weight("zero"), 1.0f - in, 1e-4f) << dt << " frame " << i;
      // Two clips at weights w and 1 - w: the bone halfway by those shares (slerp-like).
      EXPECT_NEAR(rig.Yaw(), 90.0f * in, 1.5f) << dt << " frame " << i;
    }
    EXPECT_TRUE(rig.animation->IsPlaying("ninety")) << dt;
    EXPECT_FALSE(rig.animation->IsPlaying("zero")) << dt << ": faded out, so stopped";
    EXPECT_NEAR(rig.Yaw(), 90.0f, 1e-3f);
  }
}

TEST(CrossFade, FromNothingTheBoneLeavesItsRestPoseOverTheFade) {
  TwoClips rig;
  rig.hips->transform().SetLocalRotation(AngleAxis(-45.0f, kUp));
  rig.animation->CrossFade("ninety", 0.3f);
  rig.world.RunFrame(0.15f);
  EXPECT_NEAR(rig.Weight("ninety"), 0.5f, 1e-4f);
  EXPECT_NEAR(rig.Yaw(), 22.5f, 1e-2f);  // halfway between -45 (rest) and 90
  rig.world.RunFrame(0.15f);
  EXPECT_NEAR(rig.Yaw(), 90.0f, 1e-3f);
}

TEST(CrossFade, AskingForThePlayingClipContinuesItWithoutRestarting) {
  TwoClips rig;
  rig.animation->CrossFade("zero", 0.3f);
  for (int i = 0; i < 5; ++i) {
    rig.animation->CrossFade("zero", 0.3f);  // as a soldier asks for its clip every frame
    rig.world.RunFrame(0.1f);
  }
  EXPECT_NEAR(rig.animation->State("zero")->time, 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(rig.Weight("zero"), 1.0f);

  // Asked for again while fading out: it fades back in from where it is, at its time.
  rig.animation->CrossFade("ninety", 0.3f);
  rig.world.RunFrame(0.1f);
  rig.animation->CrossFade("zero", 0.3f);
  rig.world.RunFrame(0.1f);
  EXPECT_NEAR(rig.animation->State("zero")->time, 0.7f, 1e-5f);
  EXPECT_NEAR(rig.Weight("zero"), 1.0f, 1e-4f);
  EXPECT_NEAR(rig.Weight("ninety"), 0.0f, 1e-4f);

  // Once stopped, it starts from its beginning.
  rig.animation->CrossFade("ninety", 0.3f);
  for (int i = 0; i < 4; ++i) rig.world.RunFrame(0.1f);
  ASSERT_FALSE(rig.animation->IsPlaying("zero"));
  rig.animation->CrossFade("zero", 0.3f);
  rig.world.RunFrame(0.1f);
  EXPECT_NEAR(rig.animation->State("zero")->time, 0.1f, 1e-5f);
}

TEST(CrossFade, SpeedScalesTheClipsTimeAndWrapModesEndIt) {
  Rig rig;
  rig.animation->clips = {TurnClip("loop", "Hips", 0, 90, 1.0f, "Loop"), TurnClip("once", "Hips", 0, 90, 1.0f, "Once"),
                          TurnClip("hold", "Hips", 0, 90, 1.0f, "ClampForever")};
  const std::tuple<const char*, float, bool, float> cases[] = {
      // clip, speed, still playing after 1.2 s, yaw after 1.2 s
      {"loop", 1.0f, true, 18.0f},
      {"loop", 0.5f, true, 54.0f},
      {"once", 1.0f, false, 90.0f},  // stopped at its end; the bone keeps the last pose
      {"hold", 1.0f, true, 90.0f},
  };
  for (auto [name, speed, playing, yaw] : cases) {
    rig.hips->transform().SetLocalRotation(IdentityQuat());
    rig.animation->Play(name);
    rig.animation->SetSpeed(name, speed);
    for (int i = 0; i < 12; ++i) rig.world.RunFrame(0.1f);
    EXPECT_EQ(rig.animation->IsPlaying(name), playing) << name << " " << speed;
    EXPECT_NEAR(YawDegrees(rig.hips->transform().localRotation()), yaw, 0.01f) << name << " " << speed;
    rig.animation->Stop();
  }
}

// Reads the arm's world position in Update, before the animation phase of the same frame.
class ArmWatcher : public Behaviour {
 public:
  Transform* arm = nullptr;
  std::vector<Vec3> seen;
  void Update() override { seen.push_back(arm->position()); }
};

TEST(CrossFade, ThePoseIsWrittenAfterTheBehavioursOfTheSameFrame) {
  Rig rig;
  rig.animation->clips = {TurnClip("turn", "Hips", 0, 90, 0.1f, "ClampForever")};
  auto* watcher = rig.world.CreateObject("Watcher")->AddComponent<ArmWatcher>();
  watcher->arm = &rig.arm->transform();
  rig.animation->Play("turn");
  rig.world.RunFrame(0.1f);
  // After the frame the arm has swung from +X to -Z about the hips; Update saw it before that.
  ASSERT_EQ(watcher->seen.size(), 1u);
  EXPECT_NEAR(watcher->seen[0].x, 0.5f, 1e-5f);
  EXPECT_NEAR(rig.arm->transform().position().x, 0.0f, 1e-5f);
  EXPECT_NEAR(rig.arm->transform().position().z, -0.5f, 1e-5f);
  rig.world.RunFrame(0.1f);
  EXPECT_NEAR(watcher->seen[1].z, -0.5f, 1e-5f);
}

TEST(CrossFade, InactiveOrDisabledPlayersAndPausedGamesDoNotMove) {
  Rig rig;
  rig.animation->clips = {TurnClip("turn", "Hips", 0, 90, 1.0f)};
  rig.animation->Play("turn");
  rig.world.RunFrame(0.5f);
  const float yaw = YawDegrees(rig.hips->transform().localRotation());
  EXPECT_NEAR(yaw, 45.0f, 1e-3f);
  rig.body->SetActive(false);
  rig.world.RunFrame(0.2f);
  rig.body->SetActive(true);
  rig.animation->SetEnabled(false);
  rig.world.RunFrame(0.2f);
  rig.animation->SetEnabled(true);
  rig.world.SetTimeScale(0.0f);
  rig.world.RunFrame(0.2f);
  EXPECT_NEAR(YawDegrees(rig.hips->transform().localRotation()), yaw, 1e-3f);
  EXPECT_EQ(rig.system.playerCount(), 1u);
  rig.world.Destroy(rig.body);
  rig.world.RunFrame(0.1f);
  EXPECT_EQ(rig.system.playerCount(), 0u);
}

TEST(CrossFade, MissingBonesAndUnknownClipsAreOneErrorLineEachAndTheRestPlays) {
  CaptureLogSink log;
  ScopedLogSink sink(&log);
  Rig rig;
  rig.animation->clips = {ClipFromJson(R"({ "name": "wave", "tracks": [
      { "bone": "Hips/Hand", "rotation": [[0, 0, 0, 0], [1, 0, 90, 0]] },
      { "bone": "Hips", "rotation": [[0, 0, 0, 0], [1, 0, 90, 0]] } ] })")};
  for (int i = 0; i < 5; ++i) {
    rig.animation->CrossFade("wave", 0.0f);
    rig.animation->CrossFade("jump", 0.3f);
    rig.world.RunFrame(0.1f);
  }
  EXPECT_EQ(ErrorLines(log),
            (std::vector<std::string>{
                "Animation on \"Body\": bones not found, their tracks are skipped: clip \"wave\": \"Hips/Hand\"",
                "Animation on \"Body\": no clip \"jump\"",
            }));
  EXPECT_TRUE(rig.animation->IsPlaying("wave"));
  EXPECT_GT(YawDegrees(rig.hips->transform().localRotation()), 1.0f);

  // A bone destroyed while playing is left alone.
  rig.world.Destroy(rig.arm);
  rig.world.Destroy(rig.hips);
  rig.world.RunFrame(0.1f);
  rig.world.RunFrame(0.1f);
  EXPECT_TRUE(rig.animation->IsPlaying("wave"));
}

}  // namespace
}  // namespace rl::test
