/*
 * Checks named sound clips on their way from a folder of WAV files to the audio backend.
 * AudioSource and AudioClip::Load find the SoundSystem through the World, and the system hands
 * each play it accepts to a NullAudioBackend, so the tests read the recorded plays and play counts
 * instead of listening. Refused clips show up as error lines in a captured log. The sound system
 * is built on the fixture's world, folder, backend and volume, so it has to go before they do. The
 * last two tests cover the folder check and the reading of a clip field from data.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/SoundSystem.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "support/Logs.h"
#include "support/SourcePaths.h"
#include "support/TempFolders.h"

namespace rl {
namespace {

namespace fs = std::filesystem;

// A resources folder of the shipped clips plus a damaged one.
struct AudioWorld : ::testing::Test {
  test::TempDir dir;
  // Initialised from `dir`, so it must stay declared after it.
  const fs::path folder = dir.path();
  World world;
  NullAudioBackend backend;
  GlobalVolume volume;
  // Held by pointer so that SetUp can build it once the files are written, and so that a test can
  // destroy it midway.
  std::unique_ptr<SoundSystem> sound;
  CaptureLogSink log;
  // Holds the address of `log`. Declared after it, this is destroyed first, so the sink never
  // outlives the log it writes to.
  ScopedLogSink capture{&log};

  void SetUp() override {
    fs::create_directories(folder / "deep");
    fs::copy_file(fs::path(RIDGELINE_ASSETS) / "resources/sounds/HitSound.wav", folder / "deep/HitSound.wav");
    fs::copy_file(fs::path(RIDGELINE_ASSETS) / "resources/sounds/FireSound.wav", folder / "FireSound.wav");
    // The RIFF and WAVE tags stand where a WAV header has them, but no usable chunk follows, so
    // the clip is found by name and then fails to read. The unnamed stream closes at the end of
    // the statement, which puts the bytes on disk before the sound system is built.
    std::ofstream(folder / "Broken.wav") << "RIFF....WAVEjunk";
    sound = std::make_unique<SoundSystem>(world, folder, backend, volume);
  }
  // Does nothing more if the test has already reset the system.
  void TearDown() override { sound.reset(); }
  size_t Errors() const { return test::ErrorLines(log).size(); }
};

TEST_F(AudioWorld, ClipsLoadByNameFromAnySubfolder) {
  // The file lies in "deep", yet the bare name finds it: folders are not part of a clip's name.
  const ClipData* hit = sound->Find("HitSound");
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->sampleRate, 22050);
  EXPECT_EQ(hit->channels, 1);
  EXPECT_NEAR(hit->seconds(), 0.12f, 0.01f);
  EXPECT_EQ(AudioClip::Load(world, "FireSound"), AudioClip("FireSound"));
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(AudioWorld, MissingAndUnreadableClipsAreOneErrorEachAndPlayNothing) {
  // Three rounds of four requests make twelve failures but only three distinct names, so three
  // error lines. "Broken" fails both through Load and through Play and is still reported once.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(AudioClip::Load(world, "Ghost").empty());
    EXPECT_TRUE(AudioClip::Load(world, "Broken").empty());
    // Naming the clip directly skips Load, so Play itself has to refuse the unreadable file.
    sound->Play(AudioClip("Broken"));
    sound->Play(AudioClip("../FireSound"));
  }
  EXPECT_EQ(Errors(), 3u);  // Ghost, Broken, ../FireSound: once each
  ASSERT_EQ(log.lines.size(), 3u);
  EXPECT_EQ(log.lines[0].text, "audio clip \"Ghost\" not found in " + folder.string());
  std::string broken = "audio clip \"Broken\" cannot be read (" + (folder / "Broken.wav").string() + "): ";
  // Only the start is compared; the next check needs some reason after it without fixing its
  // wording.
  EXPECT_EQ(log.lines[1].text.substr(0, broken.size()), broken);
  EXPECT_GT(log.lines[1].text.size(), broken.size());  // with the reason
  EXPECT_EQ(log.lines[2].text, "audio clip \"../FireSound\" not found in " + folder.string());
  EXPECT_TRUE(backend.plays.empty());
  EXPECT_EQ(sound->playCount(), 0u);
}

TEST_F(AudioWorld, EveryPlayGoesOutAtTheGlobalVolumeAndOverlaps) {
  GameObject* o = world.CreateObject("Gun");
  auto* source = o->AddComponent<AudioSource>();
  source->volume = 0.5f;
  source->PlayOneShot(AudioClip("FireSound"));
  source->PlayOneShot(AudioClip("FireSound"));  // overlapping: both count
  // The global volume counts at the moment of each play: the first stays recorded at 0.5, while
  // the third goes out at 0.5 x 0 = 0.
  volume.SetVolume(0.0f);
  source->PlayOneShot(AudioClip("FireSound"));  // muted plays are still plays
  volume.SetVolume(1.0f);
  // Source volume 0.5 times scale 4 would be 2; the backend gets 1.
  source->PlayOneShot(AudioClip("HitSound"), 4.0f);  // never louder than full
  source->PlayOneShot(AudioClip());                  // no clip: nothing
  ASSERT_EQ(backend.plays.size(), 4u);
  EXPECT_FLOAT_EQ(backend.plays[0].volume, 0.5f);
  EXPECT_FLOAT_EQ(backend.plays[2].volume, 0.0f);
  EXPECT_FLOAT_EQ(backend.plays[3].volume, 1.0f);
  EXPECT_EQ(sound->playCount(), 4u);
  EXPECT_EQ(sound->playCount("FireSound"), 3u);
  EXPECT_EQ(sound->playCount("HitSound"), 1u);
  EXPECT_EQ(sound->playCount("Ghost"), 0u);
}

TEST_F(AudioWorld, PlayOnAwake) {
  GameObject* o = world.CreateObject("Radio");
  // Made inactive first so that the clip and the flag are set before the source wakes. The play
  // then comes from the activation, not from adding the component.
  o->SetActive(false);
  auto* source = o->AddComponent<AudioSource>();
  source->clip = AudioClip("FireSound");
  source->playOnAwake = true;
  EXPECT_TRUE(backend.plays.empty());
  o->SetActive(true);
  EXPECT_EQ(backend.plays.size(), 1u);
}

TEST_F(AudioWorld, AWorldWhoseSoundSystemIsRemovedOrGoneFindsNone) {
  GameObject* o = world.CreateObject("Gun");
  auto* source = o->AddComponent<AudioSource>();
  EXPECT_EQ(SoundSystem::Of(world), sound.get());
  // Removing only detaches the system; the fixture still owns it, and it is added back below.
  world.RemoveSystem(sound.get());
  EXPECT_EQ(SoundSystem::Of(world), nullptr);
  // Without a sound system this play is dropped silently, while the Load after it logs an error.
  // That is why exactly one line is expected.
  source->PlayOneShot(AudioClip("FireSound"));
  EXPECT_TRUE(AudioClip::Load(world, "FireSound").empty());
  EXPECT_TRUE(backend.plays.empty());
  EXPECT_EQ(sound->playCount(), 0u);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].text, "audio clip \"FireSound\" cannot be loaded: no sound system");

  world.AddSystem(SystemPhase::Render, sound.get());
  source->PlayOneShot(AudioClip("FireSound"));
  EXPECT_EQ(backend.plays.size(), 1u);
  // The system is in the world again at this point, so its destruction has to take it out, or the
  // world would keep a dangling pointer.
  sound.reset();
  EXPECT_EQ(SoundSystem::Of(world), nullptr) << "a sound system that is gone leaves its world";
  source->PlayOneShot(AudioClip("FireSound"));
  EXPECT_EQ(backend.plays.size(), 1u);
}

TEST_F(AudioWorld, CheckNamesEveryUnreadableFileAndDuplicateName) {
  // Gives two files the same clip name. The clash is reported once, on the copy in "deep", and the
  // message names the other file.
  fs::copy_file(folder / "FireSound.wav", folder / "deep/FireSound.wav");
  std::vector<std::string> problems = CheckClips(folder);
  ASSERT_EQ(problems.size(), 2u);
  // rfind with position 0 can match only at the very start, so this tests for a prefix.
  EXPECT_EQ(problems[0].rfind((folder / "Broken.wav").string() + ": cannot read the WAV file: ", 0), 0u) << problems[0];
  EXPECT_EQ(problems[1], (folder / "deep/FireSound.wav").string() + ": duplicate clip name \"FireSound\" (also in " +
                             (folder / "FireSound.wav").string() + ")");
  // The shipped sounds must pass as well, so adding an unreadable or doubly named clip there fails
  // this test.
  EXPECT_TRUE(CheckClips(fs::path(RIDGELINE_ASSETS) / "resources").empty());
}

TEST(AudioClipField, ReadsNamesAndNull) {
  TypeRegistry registry;
  RegisterAudioTypes(registry);
  const TypeInfo* type = registry.Find("AudioSource");
  ASSERT_NE(type, nullptr);
  AudioSource s;
  struct NoRefs final : RefContext {
    GameObject* Resolve(std::string_view) const override { return nullptr; }
  } ctx;
  std::string error;
  ASSERT_TRUE(type->Field("clip")->set(s, Value("FireSound"), ctx, error));
  EXPECT_EQ(s.clip.name(), "FireSound");
  EXPECT_EQ(type->Field("clip")->get(s, ctx), Value("FireSound"));
  // An empty value stands for null and must clear the name set just before, not leave it in place.
  ASSERT_TRUE(type->Field("clip")->set(s, Value(), ctx, error));
  EXPECT_TRUE(s.clip.empty());
  EXPECT_FALSE(type->Field("clip")->set(s, Value(3), ctx, error));
  EXPECT_EQ(error, "expected a clip name, got an integer");
}

}  // namespace
}  // namespace rl
