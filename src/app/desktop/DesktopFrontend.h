#pragma once
// `ridgeline play`: the game in a window. Each frame: window events into input, the world's
// frame (the same frame as a headless run), then the picture: the 3D scene, the UI, the HUD and
// the overlays, and the swap. Real frame time (FramePacer: steady frames get one time, a stall
// never makes one frame longer than 1/10 s of game time); scripted runs take the fixed frame
// time instead, so they play the same frames as `ridgeline run`, and a replay its recorded ones
// at their pace.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/Frontend.h"
#include "app/desktop/DebugView.h"
#include "app/desktop/Draw2D.h"
#include "app/desktop/Hud.h"
#include "app/desktop/InputMapper.h"
#include "app/desktop/MixerBackend.h"
#include "app/desktop/Renderer3D.h"
#include "app/desktop/SceneCollector.h"
#include "app/desktop/ServiceScreens.h"
#include "app/desktop/Settings.h"
#include "app/desktop/TextCache.h"
#include "app/desktop/UiElements.h"
#include "app/desktop/UiView.h"
#include "app/desktop/Window.h"
#include "app/web/WebGlue.h"
#include "game/flow/SmoothMouseLook.h"
#include "platform/engine/Ref.h"
#include "platform/services/LinkOpener.h"

namespace rl {

struct DesktopOptions {
  WindowOptions window;
  std::optional<float> fixedDt;  // scripted runs: every frame lasts this long
  bool touchControls = false;    // the mouse acts as a finger on the touch controls
  bool debugView = false;        // start with the F3 view on
  bool bench = false;            // measure frame times and print them at the end
  int64_t benchSkip = 0;         // frames left out of the measure first (a script's way to a screen)
  // A script's pointer reaches the buttons in play too, where a person's pointer is captured.
  bool scriptedPointer = false;
  std::string replayFolder;  // where the replays are kept, shown on the settings screen
  // A replay shown at the pace it was recorded (its frame times), to be paused, stepped and
  // played faster or slower; the window's input plays no part in the game (scriptedPointer too).
  bool replay = false;
};

inline constexpr float kMaxFrameSeconds = 0.1f;

// The frame time the game gets for a measured real time: never more than 1/10 s, never negative.
float ClampFrameTime(double realSeconds);

// The game's frame times in a person's run: the real time measured, in whole tenths of a
// millisecond, and on a display whose refresh rate is known a whole number of its periods when it
// is within a quarter of a millisecond of one (vsync makes it so, give or take the clock's
// jitter). What that leaves over is carried into the next frames, so that the game's time keeps
// up with the real one; steady frames so get one time, which a replay writes once. Never more
// than kMaxFrameSeconds (a stall is not carried on) nor less than a tenth of a millisecond.
class FramePacer {
 public:
  explicit FramePacer(double refreshHz = 0.0) : period_(refreshHz > 0.0 ? 1.0 / refreshHz : 0.0) {}
  float Next(double realSeconds);

 private:
  double period_;
  double carry_ = 0.0;  // real time not yet given to the game (or given ahead of it)
};

// How a replay is shown: paused or playing, a frame to step, the speed (ReplaySpeeds).
struct ReplayControls {
  bool paused = false;
  bool step = false;  // play one frame, then wait again
  float speed = 1.0f;
  // A key pressed while a replay is shown (an SDL key code): space pauses and goes on, the right
  // arrow steps a frame while paused, the up and down arrows double and halve the speed, from
  // 1/4 to 8 times. False for any other key.
  bool Key(int32_t key);
  // "x1", "x0.25", "x8", and "paused": the status line's words.
  std::string Describe() const;
};
inline constexpr float kReplaySlowest = 0.25f, kReplayFastest = 8.0f;

// Mean and 99th percentile of frame times, milliseconds.
struct FrameStats {
  double meanMs = 0, p99Ms = 0, maxMs = 0;
  size_t frames = 0;
};
FrameStats Summarise(std::vector<double> frameSeconds);

class DesktopFrontend final : public Frontend, public ScriptFrontend {
 public:
  // The frontend with its window, or null with one line in `error` (no display, no OpenGL 3.3).
  static std::unique_ptr<DesktopFrontend> Open(const DesktopOptions& options, std::string& error);
  ~DesktopFrontend() override;

  void Attach(World& world) override;
  void AttachServices(RunServices& services) override;
  std::optional<float> BeginFrame(World& world) override;
  void SampleInput(World& world) override;
  void EndFrame(World& world) override;
  void Detach(World& world) override;
  ScriptFrontend* scriptFrontend() override { return this; }
  void TellPersonActions(PersonActions* person) override {
    person_ = person;
    services_.TellPersonActions(person);
  }
  AudioBackend* audioBackend() override { return mixer_.get(); }
  // A person's links open in the browser; a scripted run's are only recorded, as headless.
  LinkOpener* linkOpener() override { return options_.scriptedPointer ? nullptr : &links_; }
  bool endsByItself() const override { return true; }
  void RequestScreenshot(const std::string& file) override { screenshots_.push_back(file); }

  // Frame times of the run so far (bench).
  FrameStats stats() const { return Summarise(frameTimes_); }
  std::string describe() const;

 private:
  explicit DesktopFrontend(const DesktopOptions& options) : options_(options) {}
  void Draw(World& world);
  void DrawMinimap(World& world);
  UiRect MinimapRect() const;  // on the window's canvas
  void DrawTouchControls();
  bool InPlay(World& world) const;
  bool WantsCapture(World& world) const;
  void PressPauseButton(World& world);
  void UpdateLookScale(World& world);
  // What the frame told the player: hits, damage and the rest of the HUD, links not opened,
  // ads removed, the play-games catalogue for its views.
  void Observe(World& world);
  // Buttons whose caption the frontend shows in its own words (the sign-in button's state).
  std::unordered_map<const GameObject*, std::string> Captions(const std::vector<UiElement>& elements) const;
  // The main menu's and the pause screen's extra button, which opens the settings.
  bool SettingsButtonShown(World& world) const;
  void Apply(const DesktopSettings& settings, World& world, bool save);
  // The page's view of the game, in the browser build.
  web::Page PageFor(World& world);
  // A replay's frame: waits while it is paused or ahead of its pace, drawing the last frame.
  std::optional<float> BeginReplayFrame(World& world);
  void DrawReplayStatus(World& world);

  DesktopOptions options_;
  std::unique_ptr<Window> window_;
  Draw2D draw_;
  Renderer3D renderer_;
  std::unique_ptr<SceneCollector> scene_;
  std::unique_ptr<DebugView> debug_;
  std::optional<SceneView> lastView_;    // the last frame's, for picking in the debug view
  std::unique_ptr<MixerBackend> mixer_;  // null: no sound device, the game plays silent
  std::string soundError_;               // why there is no mixer
  float masterVolume_ = 1.0f;            // the player's volume setting
  TextCache text_;
  InputMapper input_;
  Ref<SmoothMouseLook> look_;  // the player's look control, whose sensitivities the mouse is fed in
  UiPointer pointer_;
  UiView ui_;
  ServiceScreens services_;
  PersonActions* person_ = nullptr;  // a recorded run's
  SimulatedPlayGames* playGames_ = nullptr;
  Hud hud_;
  std::optional<int32_t> noAds_;  // the ads-disabled flag as last seen
  float realDt_ = 0.0f;           // the last frame's real seconds
#ifdef __EMSCRIPTEN__
  web::BrowserLinkOpener links_;  // a new tab, http and https links only
#else
  SystemLinkOpener links_;  // xdg-open, the link as its one argument
#endif
  DesktopSettings settings_;
  SettingsScreen settingsScreen_;
  bool settingsButton_ = false;      // shown this frame
  bool settingsButtonHeld_ = false;  // pressed on it, not yet released
  CanvasView view_;
  std::vector<UiElement> elements_;
  std::vector<std::string> screenshots_;
  std::chrono::steady_clock::time_point last_{};
  ReplayControls replay_;
  FramePacer pacer_;
  std::chrono::steady_clock::time_point replayFrameStart_{};  // when the replay's last frame began
  bool started_ = false;
  bool focusLost_ = false;  // press Escape (the back key) in the coming frame
  bool escapeHeld_ = false;
  std::vector<double> frameTimes_;
  int64_t framesDrawn_ = 0;
  std::chrono::steady_clock::time_point lastEnd_{};
};

}  // namespace rl
