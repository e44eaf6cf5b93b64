/*
 * Pins the order in which a platform, its parts, its systems and its world are torn down, and that
 * two platforms in one process keep their stores, ads, volume, sound and log apart. Small helpers
 * append a text to a shared list when they are used or destroyed, so a whole teardown can be
 * compared as one sequence. The log tests interleave several worlds on one thread and compare
 * which sink heard which line.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundSystem.h"
#include "platform/engine/Log.h"
#include "platform/services/NoAdServices.h"
#include "platform/services/Platform.h"
#include "support/SceneSources.h"
#include "support/SourcePaths.h"

namespace rl {
namespace {

using Events = std::vector<std::string>;

// Screen calls that note their own end.
class NotedCalls final : public ScreenCalls {
 public:
  // The list is held by reference and written to by the destructor, so it must outlive this
  // object.
  explicit NotedCalls(Events& events) : events_(events) {}
  ~NotedCalls() override { events_.push_back("screen calls gone"); }
  void ShowBanner() override { events_.push_back("ShowBanner"); }

 private:
  Events& events_;
};

// Registers itself on construction and unregisters in its destructor, so it needs a live world at
// both ends. That is why a platform has to destroy its systems before its world.
class NotedSystem final : public WorldSystem {
 public:
  NotedSystem(World& world, Events& events) : world_(world), events_(events) {
    world_.AddSystem(SystemPhase::Physics, this);
  }
  ~NotedSystem() override {
    world_.RemoveSystem(this);
    events_.push_back("system gone");
  }
  void Step(World&, float) override {}

 private:
  World& world_;
  Events& events_;
};

// Uses the platform's parts as the world tears it down.
struct LastWords : Behaviour {
  explicit LastWords(Events& e) : events(e) {}
  // Uses two parts in the middle of the teardown. The store keeps the proof in its "Saved" key and
  // the screen calls in the event list, so a part destroyed too early would show.
  void OnDestroy() override {
    Platform& p = Platform::Of(world());
    p.store().SetInt("Saved", 1);
    p.screenCalls().ShowBanner();
    events.push_back("behaviour gone");
  }
  Events& events;
};

// Says so in the log at each update and as it goes.
struct Says : Behaviour {
  explicit Says(std::string w) : who(std::move(w)) {}
  void Update() override { Log::Info(who + " updates"); }
  void OnDestroy() override { Log::Info(who + " goes"); }
  std::string who;
};

// A log sink that notes its lines and its own end.
class NotedSink final : public LogSink {
 public:
  explicit NotedSink(Events& events) : events_(events) {}
  ~NotedSink() override { events_.push_back("sink gone"); }
  // The view is copied into a string, as the text behind it need not last beyond the call.
  void Write(LogLevel, std::string_view text) override { events_.push_back(std::string(text)); }

 private:
  Events& events_;
};

// Drops the levels, so that what a sink heard can be compared with a plain list of texts.
Events Texts(const CaptureLogSink& sink) {
  Events out;
  for (const auto& line : sink.lines) out.push_back(line.text);
  return out;
}

TEST(Platform, PartsOutliveTheWorldAndSystemsGoBeforeIt) {
  // The list and the store stand outside the block, because the destructors that run at its end
  // still write to them.
  Events events;
  MemoryPrefs prefs;
  {
    PlatformParts parts;
    parts.store = PlatformPart<PrefsStore>::Lent(prefs);
    parts.screenCalls = PlatformPart<ScreenCalls>::Owned(std::make_unique<NotedCalls>(events));
    Platform platform(std::move(parts));
    platform.AddSystem<NotedSystem>(events);
    platform.world().CreateObject("o")->AddComponent<LastWords>(events);
    EXPECT_EQ(&Platform::Of(platform.world()), &platform);
  }
  // The system goes first; then the world destroys the object, whose OnDestroy calls ShowBanner
  // before adding its own entry; the owned part goes last.
  EXPECT_EQ(events, (Events{"system gone", "ShowBanner", "behaviour gone", "screen calls gone"}));
  EXPECT_EQ(prefs.GetInt("Saved"), 1) << "the lent store was written during the teardown and outlives it";
}

TEST(Platform, EmptyPartsGetQuietDefaultsOfTheirOwn) {
  CaptureLogSink log;
  ScopedLogSink sink(&log);
  Platform a, b;
  EXPECT_FALSE(a.screenCalls().ShowAdsForTimeCheck()) << "the release-date gate reads closed";
  EXPECT_FALSE(a.mobileAds().RewardBasedVideo().IsLoaded()) << "the ads are the idle ones";
  auto interstitial = a.mobileAds().CreateInterstitial("id");
  interstitial->LoadAd(AdRequest::Builder().Build());
  EXPECT_FALSE(interstitial->IsLoaded()) << "nothing ever loads";
  EXPECT_NE(&a.mobileAds(), &b.mobileAds()) << "each platform's idle ads are its own";
  a.mobileAds().RewardBasedVideo().OnAdClosed += [](EventSender, const EventArgs&) {};
  EXPECT_EQ(b.mobileAds().RewardBasedVideo().OnAdClosed.handlerCount(), 0u)
      << "a handler of one world is not on another's";
  EXPECT_FALSE(a.videoAds().isSupported());
  // Has to come before the first SetInt below, which brings the notice.
  EXPECT_TRUE(log.lines.empty()) << "nothing is said until the store is used";
  a.store().SetInt("Score", 5);
  a.store().SetInt("Score", 6);
  EXPECT_EQ(b.store().GetInt("Score"), 0) << "each platform has a store of its own";
  // Three uses of two stores give two lines, so the notice is not repeated at every use.
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0].text, "no saved-keys store was provided: progress is kept for this run only");
  EXPECT_NE(&a.screenCalls(), &b.screenCalls());
}

// A world keeps the platform set it has: parts given to it later are refused with one line.
TEST(Platform, AWorldWithASetKeepsItWhenGivenPartsAgain) {
  CaptureLogSink log;
  ScopedLogSink sink(&log);
  MemoryPrefs later;
  Platform platform;
  PlatformParts parts;
  parts.store = PlatformPart<PrefsStore>::Lent(later);
  EXPECT_EQ(&Platform::Attach(platform.world(), std::move(parts)), &platform);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].text, "this world has its platform already; the parts given now are not used");
  EXPECT_NE(&platform.store(), &later);
  World bare;
  // Asking a bare world for its platform gives it a set there and then, and from that moment
  // Attach treats it like any world that has one.
  Platform& adopted = Platform::Of(bare);
  EXPECT_EQ(&Platform::Attach(bare, {}), &adopted) << "nor does a bare world's own set give way";
  EXPECT_EQ(&Platform::Of(bare), &adopted);
}

TEST(Platform, TheVolumeStaysWithinZeroToOne) {
  Platform platform;
  GlobalVolume& v = platform.volume();
  EXPECT_EQ(v.volume(), 1.0f);
  // The rows run in order on the same volume, so the NaN row reads 0.25 because the row before it
  // set that: NaN is ignored, not clamped. Moving the rows changes what it must read.
  const struct {
    float set, reads;
  } cases[] = {{0.25f, 0.25f}, {std::numeric_limits<float>::quiet_NaN(), 0.25f}, {-1.0f, 0.0f}, {3.0f, 1.0f}};
  for (const auto& c : cases) {
    v.SetVolume(c.set);
    EXPECT_EQ(v.volume(), c.reads) << c.set;
  }
}

TEST(Platform, TwoPlatformsInOneProcessHaveSoundSystemsOfTheirOwn) {
  const std::string resources = std::string(RIDGELINE_ASSETS) + "/resources";
  // Declared before the platforms, so that the backends outlive the sound systems that were given
  // them.
  NullAudioBackend outA, outB;
  Platform a, b;
  SoundSystem& soundA = a.AddSystem<SoundSystem>(resources, outA, a.volume());
  EXPECT_EQ(SoundSystem::Of(b.world()), nullptr) << "one platform's sound is not another's";
  SoundSystem& soundB = b.AddSystem<SoundSystem>(resources, outB, b.volume());
  EXPECT_EQ(SoundSystem::Of(a.world()), &soundA);
  EXPECT_EQ(SoundSystem::Of(b.world()), &soundB);
  // Changed on b alone; a's shot below must still play at 1.
  b.volume().SetVolume(0.5f);
  a.world().CreateObject("Gun")->AddComponent<AudioSource>()->PlayOneShot(AudioClip("FireSound"));
  b.world().CreateObject("Gun")->AddComponent<AudioSource>()->PlayOneShot(AudioClip("HitSound"));
  ASSERT_EQ(outA.plays.size(), 1u);
  ASSERT_EQ(outB.plays.size(), 1u);
  EXPECT_FLOAT_EQ(outA.plays[0].volume, 1.0f);
  EXPECT_FLOAT_EQ(outB.plays[0].volume, 0.5f) << "each at its own platform's volume";
  EXPECT_EQ(soundA.playCount("FireSound"), 1u);
  EXPECT_EQ(soundA.playCount("HitSound"), 0u);
  EXPECT_EQ(soundB.playCount("HitSound"), 1u);
}

TEST(PlatformLog, EachPlatformsSinksHearItsOwnWorldOnly) {
  // The sinks outlive the block, as the worlds still log their objects' end while they are torn
  // down.
  CaptureLogSink process, seenA, seenB;
  ScopedLogSink all(&process);
  {
    Platform a, b;
    a.log().Add(seenA);
    b.log().Add(seenB);
    a.world().CreateObject("A")->AddComponent<Says>("A");
    GameObject* saysB = b.world().CreateObject("B");
    saysB->AddComponent<Says>("B");
    // Kept through the load of "Level" below, so that B still updates afterwards and logs its end.
    b.world().DontDestroyOnLoad(saysB);
    World bare;
    bare.CreateObject("C")->AddComponent<Says>("bare");
    test::FakeScenes scenes;
    scenes.Add("Level", [](World&) { Log::Info("a scene builds"); });
    b.world().scenes().SetSceneSource(&scenes);
    {
      LogScope runOfA(&a.log());  // as a frontend does around its run
      Log::Info("A starts");
      a.world().RunFrame(0.02f);
      ASSERT_TRUE(b.world().scenes().LoadSceneNow("Level"));
      b.world().RunFrame(0.02f);  // inside A's scope, and still B's lines
      bare.RunFrame(0.02f);       // a world of no platform set: the current run's
    }
    b.world().RunFrame(0.02f);
    // Outside any scope and any world, so only the thread's sink hears it.
    Log::Info("no run");
  }
  // "bare updates" is here because it was logged inside A's scope; "bare goes" is not, as that
  // scope had ended by then.
  EXPECT_EQ(Texts(seenA), (Events{"A starts", "A updates", "bare updates", "A goes"}));
  EXPECT_EQ(Texts(seenB), (Events{"a scene builds", "B updates", "B updates", "B goes"}));
  // The last three lines follow from the locals being destroyed in reverse order: bare, then b,
  // then a.
  EXPECT_EQ(Texts(process), (Events{"A starts", "A updates", "a scene builds", "B updates", "bare updates", "B updates",
                                    "no run", "bare goes", "B goes", "A goes"}))
      << "the thread's sinks hear every line";
}

TEST(PlatformLog, AnOwnedSinkHearsTheWorldsLastLinesAndGoesAfterIt) {
  for (bool adopted : {false, true}) {
    Events events;
    {
      PlatformParts parts;
      auto log = std::make_unique<RunLog>();
      log->Add(std::make_unique<NotedSink>(events));
      parts.log = PlatformPart<RunLog>::Owned(std::move(log));
      if (adopted) {
        // The set is handed to a world that no platform owns, so it has to live as long as that
        // world does. The log inside it must still be there when the world destroys its object.
        World world;  // a world made on its own, given a platform set
        Platform::Attach(world, std::move(parts));
        world.CreateObject("o")->AddComponent<Says>("o");
      } else {
        Platform platform(std::move(parts));
        platform.world().CreateObject("o")->AddComponent<Says>("o");
      }
    }
    // The other order, or a lost "o goes", would mean that the log was destroyed before the
    // world's objects.
    EXPECT_EQ(events, (Events{"o goes", "sink gone"})) << (adopted ? "adopted" : "owned");
  }
}

}  // namespace
}  // namespace rl
