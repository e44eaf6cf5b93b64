/*
 * Checks how a sound's place becomes a gain and a level for each ear, then opens the mixer without
 * sound hardware. The backend tests choose SDL's audio driver through the environment, so it is
 * set before Open.
 */
#include "app/desktop/MixerBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace rl {
namespace {

TEST(Spatialise, LouderNearSidesByEarSilentFarAway) {
  const Vec3 at{0, 1, 0}, right{1, 0, 0};
  struct Case {
    const char* what;
    Vec3 source;
    float gain, left, right;
  };
  const float s = std::sqrt(0.5f) * 1.41421356f;  // straight ahead: both ears full
  // Expected gains follow 4 / distance beyond 4 units: 4 / 8 = 0.5, 4 / 40 = 0.1; at 141 a further
  // fade halves it to about 0.014.
  for (const Case c :
       {Case{"at the listener", {0, 1, 0}, 1, 1, 1}, Case{"ahead, near", {0, 1, 3}, 1, s, s},
        Case{"ahead at 8", {0, 1, 8}, 0.5f, s, s}, Case{"right at 4", {4, 1, 0}, 1, 0, 1},
        Case{"left at 40", {-40, 1, 0}, 0.1f, 1, 0}, Case{"behind at 4", {0, 1, -4}, 1, s, s},
        Case{"fading at 140", {0, 1, 141}, 4.0f / 140.0f * 0.5f, s, s}, Case{"silent at 200", {0, 1, 201}, 0, s, s}}) {
    SCOPED_TRACE(c.what);
    const Spatial sp = Spatialise(at, right, c.source);
    EXPECT_NEAR(sp.gain, c.gain, 1e-3f);
    EXPECT_NEAR(sp.left, c.left, 1e-3f);
    EXPECT_NEAR(sp.right, c.right, 1e-3f);
  }
  const Spatial bad = Spatialise(at, right, {NAN, 0, 0});
  // NaN equals nothing, so a NaN gain would fail this exact comparison.
  EXPECT_EQ(bad.gain, 0.0f) << "a sound at no place is not heard";
}

ClipData Beep() {
  ClipData c;
  c.name = "Beep";
  c.sampleRate = 22050;
  c.channels = 1;
  for (int i = 0; i < 2205; ++i) c.samples.push_back(static_cast<int16_t>(8000 * std::sin(i * 0.2)));
  return c;
}

TEST(MixerBackend, WithoutASoundDeviceOpeningSaysWhyAndNothingAborts) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::string error;
  EXPECT_EQ(MixerBackend::Open(error), nullptr);
  EXPECT_NE(error.find("no sound"), std::string::npos) << error;
}

TEST(MixerBackend, PlaysOnTheDummyDeviceAtAnyVolumeAndPlace) {
  // Replaces the driver name the test above may have left in the process's environment.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  auto mixer = MixerBackend::Open(error);
  ASSERT_NE(mixer, nullptr) << error;
  const ClipData beep = Beep();
  ClipData empty;
  empty.name = "Empty";
  mixer->SetListener({0, 0, 0}, {1, 0, 0});
  mixer->SetMaster(0.5f);
  for (int i = 0; i < 40; ++i)
    mixer->PlayAt(beep, 0.8f, {static_cast<float>(i - 20), 0, 3});  // more plays than channels
  mixer->Play(beep, 1.0f);
  // No result is checked from here on: a clip without samples, a NaN place and a NaN volume need
  // only return without crashing.
  mixer->Play(empty, 1.0f);
  mixer->PlayAt(beep, 1.0f, {NAN, 0, 0});
  mixer->SetMaster(NAN);
}

}  // namespace
}  // namespace rl
