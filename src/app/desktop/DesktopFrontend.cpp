#include "app/desktop/DesktopFrontend.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <thread>

#include <glm/geometric.hpp>

#include <SDL.h>
#include <fmt/format.h>
#include "app/desktop/Gl.h"

#include "app/RunServices.h"
#include "app/desktop/SceneKey.h"
#include "app/desktop/Screenshot.h"
#include "app/web/WebGlue.h"
#include "game/flow/SavedKeys.h"
#include "game/flow/TagsAndNames.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/services/Platform.h"
#include "platform/ui/UiHitTest.h"
#include "platform/ui/UiLayout.h"
#include "services/playgames/GPGManager.h"

namespace rl {

float ClampFrameTime(double seconds) {
  if (!(seconds > 0.0)) return 0.0f;
  return static_cast<float>(std::min(seconds, static_cast<double>(kMaxFrameSeconds)));
}

float FramePacer::Next(double real) {
  constexpr double kStep = 1e-4, kSnap = 2.5e-4;
  const double owed = (real > 0.0 ? real : 0.0) + carry_;
  if (owed >= kMaxFrameSeconds) {
    carry_ = 0.0;
    return kMaxFrameSeconds;
  }
  double given = std::max(std::round(owed / kStep) * kStep, kStep);
  if (period_ > 0.0) {
    const double periods = std::round(owed / period_);
    if (periods >= 1.0 && std::abs(owed - periods * period_) <= kSnap) given = periods * period_;
  }
  const float dt = static_cast<float>(given);
  carry_ = owed - static_cast<double>(dt);
  return dt;
}

bool ReplayControls::Key(int32_t key) {
  switch (key) {
    case SDLK_SPACE:
      paused = !paused;
      step = false;
      return true;
    case SDLK_RIGHT:
      if (paused) step = true;
      return true;
    case SDLK_UP: speed = std::min(speed * 2.0f, kReplayFastest); return true;
    case SDLK_DOWN: speed = std::max(speed * 0.5f, kReplaySlowest); return true;
    default: return false;
  }
}

std::string ReplayControls::Describe() const { return paused ? "paused" : fmt::format("x{}", speed); }

FrameStats Summarise(std::vector<double> t) {
  FrameStats s;
  s.frames = t.size();
  if (t.empty()) return s;
  std::sort(t.begin(), t.end());
  s.meanMs = std::accumulate(t.begin(), t.end(), 0.0) / static_cast<double>(t.size()) * 1000.0;
  // The 99th percentile by the nearest rank: the frame time that 99% of frames stay within.
  const size_t rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(t.size())));
  s.p99Ms = t[std::clamp<size_t>(rank, 1, t.size()) - 1] * 1000.0;
  s.maxMs = t.back() * 1000.0;
  return s;
}

std::unique_ptr<DesktopFrontend> DesktopFrontend::Open(const DesktopOptions& options, std::string& error) {
  std::unique_ptr<DesktopFrontend> f(new DesktopFrontend(options));
  f->window_ = Window::Open(options.window, error);
  if (!f->window_) return nullptr;
  const gl::Dialect dialect = options.window.es ? gl::Dialect::Es30 : gl::Dialect::Desktop33;
  if (!f->draw_.Init(error, dialect) || !f->renderer_.Init(error, dialect) || !f->text_.Init(error)) return nullptr;
  f->input_.SetTouchControls(options.touchControls);
  f->settingsScreen_.SetReplayFolder(options.replayFolder);
  // Frames wait for the display's refresh only with vsync on; then their times snap to it.
  SDL_DisplayMode mode;
  if (options.window.vsync && SDL_GetWindowDisplayMode(f->window_->sdl(), &mode) == 0 && mode.refresh_rate > 0)
    f->pacer_ = FramePacer(mode.refresh_rate);
  f->mixer_ = MixerBackend::Open(f->soundError_);
  return f;
}

DesktopFrontend::~DesktopFrontend() = default;

std::string DesktopFrontend::describe() const { return window_->Describe(); }

void DesktopFrontend::Attach(World& world) {
  Log::Info(fmt::format("window: {}x{} on {}", window_->width(), window_->height(), window_->Describe()));
  if (!mixer_) Log::Info("sound: " + soundError_ + "; the game plays silent");
  scene_ = std::make_unique<SceneCollector>(world);
  debug_ = std::make_unique<DebugView>(world);
  input_.SetButtonTest([&world](glm::vec2 at) { return ButtonAt(world, UiVector{at.x, at.y}) != nullptr; });
  if (options_.debugView) debug_->Toggle();
  DesktopSettings s = DesktopSettings::Load(Platform::Of(world).store());
  if (options_.window.fullscreen) s.fullscreen = true;
  if (options_.replay) s.fullscreen = options_.window.fullscreen;  // the recorded player's, not the viewer's
  Apply(s, world, false);
  if (web::kBrowser) web::AttachPage(PageFor(world));
}

web::Page DesktopFrontend::PageFor(World& world) {
  web::Page page;
  page.scene = [&world] { return world.scenes().sceneName(); };
  // Centres in the page's pixels (the window's), where the drawing is in the display's.
  page.centre = [this, &world](std::string_view path) -> std::optional<glm::vec2> {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_->sdl(), &ww, &wh);
    const glm::vec2 toPage(static_cast<float>(ww) / static_cast<float>(std::max(window_->width(), 1)),
                           static_cast<float>(wh) / static_cast<float>(std::max(window_->height(), 1)));
    if (path == "#fire") {
      if (!input_.touchControls()) return std::nullopt;
      return input_.touchPicture(window_->width(), window_->height()).fireCentre * toPage;
    }
    GameObject* object = world.FindPath(path);
    const UiLayout* layout = object && object->activeInHierarchy() ? object->GetComponent<UiLayout>() : nullptr;
    if (!layout) return std::nullopt;
    const Box box = view_.ToWindow(CanvasRect(*layout));
    return glm::vec2(box.x + box.w * 0.5f, box.y + box.h * 0.5f) * toPage;
  };
  page.store = [&world] { return &Platform::Of(world).store(); };
  return page;
}

void DesktopFrontend::Apply(const DesktopSettings& s, World& world, bool save) {
  settings_ = s;
  input_.SetLook({s.lookDegreesPerPixel, s.invertLook});
  input_.SetBindings(s.keys, world.input());
  masterVolume_ = s.volume;
  window_->SetFullscreen(s.fullscreen);
  if (save) s.Save(Platform::Of(world).store());
}

bool DesktopFrontend::SettingsButtonShown(World& world) const {
  auto shown = [&](const char* path) {
    const GameObject* o = world.FindPath(path);
    return o && o->activeInHierarchy();
  };
  if (world.scenes().sceneName() == "MainMenu") return shown("Canvas/MainPanel") && !shown("Canvas/ExitPanel");
  return world.time().timeScale == 0.0f && shown("Canvas/PausePanel");
}

void DesktopFrontend::AttachServices(RunServices& services) {
  services_.Attach(&services.ads(), services.playGames(), &services.dialog());
  playGames_ = services.playGames();
  // Full-screen test ads stay up until their close button is pressed; a scripted run lets them
  // close by themselves, as a headless run does, so that it plays the same frames.
  services.ads().SetCloseByThemselves(options_.scriptedPointer);
}

void DesktopFrontend::Detach(World&) {
  if (web::kBrowser) web::DetachPage();
  input_.SetButtonTest(nullptr);
  debug_.reset();
  scene_.reset();
  services_.Attach(nullptr, nullptr, nullptr);
  playGames_ = nullptr;
}

bool DesktopFrontend::InPlay(World& world) const {
  return world.time().timeScale > 0.0f && world.FindWithTag(tags::kPlayer) != nullptr && !services_.modal();
}

bool DesktopFrontend::WantsCapture(World& world) const {
  // In play (a player, time running) the pointer turns the view, except while Alt is held;
  // everywhere else it points.
  return InPlay(world) && (options_.touchControls || !input_.altHeld());
}

void DesktopFrontend::PressPauseButton(World& world) {
  // The key presses the button a player would click: Pause in play, Resume on the pause screen.
  Button* resume = nullptr;
  for (const UiElement& e : CollectUi(world)) {
    if (!e.button || !e.button->interactable) continue;
    for (const ButtonAction& a : e.button->onClick) {
      if (a.action == "Pause") {
        if (person_) person_->Pressed(e.object->path());
        e.button->Click();
        return;
      }
      if (a.action == "Resume" && !resume) resume = e.button;
    }
  }
  if (!resume) return;
  if (person_) person_->Pressed(resume->gameObject().path());
  resume->Click();
}

void DesktopFrontend::UpdateLookScale(World& world) {
  if (!look_) look_ = Ref<SmoothMouseLook>(world.FindObjectOfType<SmoothMouseLook>());
  if (const SmoothMouseLook* l = look_.get()) input_.SetLookScale(l->sensitivityX, l->sensitivityY);
}

std::optional<float> DesktopFrontend::BeginReplayFrame(World& world) {
  using namespace std::chrono;
  view_ = CanvasView::For(window_->width(), window_->height());
  for (;;) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) return std::nullopt;
      if (e.type != SDL_KEYDOWN) continue;
      if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
        DesktopSettings s = settings_;
        s.fullscreen = !window_->fullscreen();
        Apply(s, world, false);
      } else if (e.key.keysym.sym == SDLK_F3 && !e.key.repeat && debug_) {
        debug_->Toggle();
      } else if (e.key.keysym.sym != SDLK_SPACE || !e.key.repeat) {
        replay_.Key(e.key.keysym.sym);
      }
    }
    // The frame shown lasts its recorded time at the chosen speed.
    const auto now = steady_clock::now();
    const auto due = replayFrameStart_ + duration_cast<steady_clock::duration>(
                                             duration<double>(world.time().unscaledDeltaTime / replay_.speed));
    if (replay_.paused ? replay_.step : now >= due) {
      replay_.step = false;
      // Behind its pace (a slow window) the replay plays on from now, rather than rushing.
      replayFrameStart_ = now - due > milliseconds(100) || replay_.paused ? now : due;
      break;
    }
    Draw(world);
    window_->Swap();
    text_.EndFrame();
    std::this_thread::sleep_for(std::min<steady_clock::duration>(due - now, milliseconds(replay_.paused ? 16 : 4)));
  }
  return options_.fixedDt;
}

std::optional<float> DesktopFrontend::BeginFrame(World& world) {
  if (options_.replay) return BeginReplayFrame(world);
  Input& input = world.input();
  if (escapeHeld_) {
    input.ReleaseKey(KeyCode::Escape);
    escapeHeld_ = false;
  }
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_->sdl(), &ww, &wh);
  const int dw = window_->width(), dh = window_->height();
  view_ = CanvasView::For(dw, dh);
  // The UI is laid out on the window's canvas: hit tests and scripted clicks see the same rectangles.
  input.SetCanvasSize({view_.size.x, view_.size.y});

  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) return std::nullopt;
    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F11) {
      DesktopSettings s = settings_;
      s.fullscreen = !window_->fullscreen();
      Apply(s, world, true);
      continue;
    }
    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F3 && debug_) {
      debug_->Toggle();
      continue;
    }
    // In the debug view a right click selects the waypoint under the pointer (the sight in play).
    if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_RIGHT && debug_ && debug_->shown() &&
        lastView_) {
      glm::vec2 ndc(0.0f);
      if (!input_.captured())
        ndc = {static_cast<float>(e.button.x) / static_cast<float>(std::max(ww, 1)) * 2.0f - 1.0f,
               1.0f - static_cast<float>(e.button.y) / static_cast<float>(std::max(wh, 1)) * 2.0f};
      debug_->Select(*lastView_, ndc);
    }
    // A key being chosen in the settings takes the next key or mouse button (the left one comes
    // through the pointer, as a script's does).
    if (settingsScreen_.open() && settingsScreen_.choosingKey() &&
        ((e.type == SDL_KEYDOWN && !e.key.repeat) ||
         (e.type == SDL_MOUSEBUTTONDOWN && e.button.button != SDL_BUTTON_LEFT))) {
      const BoundKey key = e.type == SDL_KEYDOWN                  ? static_cast<BoundKey>(e.key.keysym.sym)
                           : e.button.button == SDL_BUTTON_RIGHT  ? kRightMouse
                           : e.button.button == SDL_BUTTON_MIDDLE ? kMiddleMouse
                                                                  : -static_cast<BoundKey>(e.button.button);
      bool taken = false;
      if (settingsScreen_.KeyPressed(key, taken)) Apply(settingsScreen_.values(), world, true);
      if (taken) continue;
    }
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
      focusLost_ = true;
      continue;
    }
    // A scripted run plays its script's input only, so that it plays the same frames wherever
    // the window's pointer happens to be.
    if (!options_.scriptedPointer) input_.Handle(e, input, view_, dw, dh, ww, wh);
  }
  // Losing focus in play pauses the level the way the back key does.
  if (focusLost_) {
    focusLost_ = false;
    if (input_.captured() && !options_.scriptedPointer) {
      input.PressKey(KeyCode::Escape);
      escapeHeld_ = true;
    }
  }

  const auto now = std::chrono::steady_clock::now();
  double real = started_ ? std::chrono::duration<double>(now - last_).count() : 1.0 / 60.0;

  if (started_ && debug_) debug_->AddFrameTime(real);
  started_ = true;
  last_ = now;
  const float dt = options_.fixedDt ? *options_.fixedDt : pacer_.Next(real);
  realDt_ = dt;
  input_.Feed(input, dt);
  return dt;
}

void DesktopFrontend::SampleInput(World& world) {
  if (options_.replay) return;  // the replay's lines are the game's input, and nothing else
  settingsButton_ = SettingsButtonShown(world);
  if (!settingsButton_ && settingsScreen_.open()) settingsScreen_.Close();
  UpdateLookScale(world);
  const bool capture = WantsCapture(world);
  Input& in = world.input();
  if (capture != input_.captured()) {
    input_.SetCaptured(capture);
    if (!options_.touchControls) SDL_SetRelativeMouseMode(capture ? SDL_TRUE : SDL_FALSE);
    if (!capture && !options_.touchControls && !options_.scriptedPointer) {
      // The pointer comes back where the mouse is.
      int x = 0, y = 0, ww = 0, wh = 0;
      SDL_GetMouseState(&x, &y);
      SDL_GetWindowSize(window_->sdl(), &ww, &wh);
      const float sx = ww > 0 ? static_cast<float>(window_->width()) / static_cast<float>(ww) : 1.0f;
      const float sy = wh > 0 ? static_cast<float>(window_->height()) / static_cast<float>(wh) : 1.0f;
      in.SetPointer(view_.ToCanvas(static_cast<float>(x) * sx, static_cast<float>(y) * sy));
    }
  }
  // Escape (the back key) closes what covers the game (a service's screen, the settings); the
  // game does not see it, as a phone's back key closes an ad without pausing the game under it.
  // Here in the input phase, so that what the closing does happens in the frame that saw it.
  if (in.FedKeyDown(KeyCode::Escape) && (services_.modal() || settingsScreen_.open())) {
    if (services_.modal()) services_.Back();
    else settingsScreen_.Close();
    in.TakeKey(KeyCode::Escape);
  }
  // The screens see the main button as it was fed, including the presses they took.
  const bool down = in.FedKeyDown(KeyCode::Mouse0), up = in.FedKeyUp(KeyCode::Mouse0);
  // A full-screen ad takes the pointer from everything under it.
  const glm::vec2 at = in.pointerPosition();
  const bool modal = services_.modal();
  services_.Pointer(view_, at, down, up);
  bool taken = modal;
  if (!taken && settingsScreen_.open()) {
    if (settingsScreen_.Pointer(view_.ToCentred(at), down, in.FedKey(KeyCode::Mouse0), up))
      Apply(settingsScreen_.values(), world, true);
    taken = true;
  } else if (!taken && settingsButton_) {
    const bool over = SettingsScreen::OpenButtonRect().Contains(at.x, at.y);
    if (down && over) settingsButtonHeld_ = true;
    if (up) {
      if (settingsButtonHeld_ && over) settingsScreen_.Open(settings_);
      settingsButtonHeld_ = false;
    }
    taken = over || settingsButtonHeld_;
  }
  // A finger on the touch controls is a pointer in play too (the pause button).
  const bool pointing = !taken && (!capture || options_.scriptedPointer || options_.touchControls);
  pointer_.Update(world, at, down, up, pointing, [this](Button& b) {
    if (person_) person_->Pressed(b.gameObject().path());
  });
  // A press that lands on a screen or a button is theirs: the game does not see it (the rifle
  // does not fire with a click on the pause button) until it is released. A pointer freed in
  // play (Alt held) only points: a click beside the buttons fires nothing either.
  const bool freedInPlay = !capture && !options_.touchControls && !options_.scriptedPointer && InPlay(world);
  if (down && (taken || (pointing && pointer_.hovered()) || freedInPlay)) in.TakeKey(KeyCode::Mouse0);
  // The pause key (P, a controller's Start) is a press of the pause button, with all it does.
  if (in.FedKeyDown(KeyCode::P) && !modal && !settingsScreen_.open()) PressPauseButton(world);
}

void DesktopFrontend::Draw(World& world) {
  const int w = window_->width(), h = window_->height();
  glViewport(0, 0, w, h);

  // The player's field of view is for the player's own camera; other views keep theirs.
  std::optional<float> fov;
  if (const Camera* c = scene_ ? scene_->activeCamera() : nullptr)
    if (const GameObject* player = world.FindWithTag(tags::kPlayer);
        player && c->transform().IsChildOf(player->transform()))
      fov = settings_.fieldOfView;
  std::optional<SceneView> scene =
      scene_ ? scene_->Collect(static_cast<float>(w) / static_cast<float>(std::max(h, 1)), fov) : std::nullopt;
  if (scene && debug_) debug_->AddTo(*scene);
  // A still 3D picture under the same flat drawing is kept by draw_ and not drawn again.
  draw_.Begin(w, h, scene ? SceneKey(*scene) : 0);
  if (!draw_.HasBase()) {
    glClearColor(0.055f, 0.08f, 0.11f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (scene) renderer_.Draw(*scene);
  }
  if (!scene) {
    // Nothing in 3D to show: a calm backdrop behind the screens.
    draw_.Rect({0, 0, static_cast<float>(w), static_cast<float>(h)}, {0.10f, 0.16f, 0.22f, 1.0f}, {0, 1, 0.6f});
  }
  elements_ = CollectUi(world);  // what the frame's updates left shown
  if (scene && world.time().timeScale > 0.0f) DrawMinimap(world);
  const auto captions = Captions(elements_);
  // Banners lie over the game's screens and under a modal (the exit prompt, the frontend's own
  // screens), dimmed with the rest.
  const size_t modal = ModalStart(elements_, view_.size);
  const std::vector<UiElement> under(elements_.begin(), elements_.begin() + static_cast<std::ptrdiff_t>(modal)),
      over(elements_.begin() + static_cast<std::ptrdiff_t>(modal), elements_.end());
  ui_.Draw(draw_, text_, under, pointer_, view_, &captions);
  hud_.Draw(draw_, text_, view_, elements_);
  services_.DrawBanners(draw_, text_, view_);
  ui_.Draw(draw_, text_, over, pointer_, view_, &captions);
  if (settingsButton_ && !settingsScreen_.open()) {
    const glm::vec2 at = world.input().pointerPosition();
    const bool over = SettingsScreen::OpenButtonRect().Contains(at.x, at.y);
    ui_.DrawButtonAt(draw_, text_, view_, SettingsScreen::OpenButtonRect(), "SETTINGS",
                     settingsButtonHeld_ && over ? ButtonLook::Pressed
                     : over                      ? ButtonLook::Hover
                                                 : ButtonLook::Normal);
  }
  settingsScreen_.Draw(draw_, text_, view_.Centred());
  services_.Draw(draw_, text_, view_);
  hud_.DrawNotice(draw_, text_, view_);
  if (options_.replay) DrawReplayStatus(world);
  if (debug_ && debug_->shown()) {
    // The labels keep off everything the screen shows: its panels, buttons and texts, the HUD.
    std::vector<Box> keepOut;
    for (const UiElement& e : elements_)
      if (e.image || e.text || e.button) keepOut.push_back(view_.ToWindow(e.rect));
    for (const UiRect& r : HudRects(view_.size)) keepOut.push_back(view_.ToWindow(r));
    if (scene && world.time().timeScale > 0.0f) keepOut.push_back(view_.ToWindow(MinimapRect()));
    if (settingsScreen_.open() || services_.modal())
      keepOut.push_back({0, 0, static_cast<float>(w), static_cast<float>(h)});
    debug_->DrawOverlay(draw_, text_, scene ? &*scene : nullptr, view_, renderer_.lastInstances(),
                        renderer_.lastDrawCalls(), keepOut);
  }
  lastView_ = std::move(scene);
  if (options_.touchControls && input_.captured()) DrawTouchControls();
  draw_.End();
}

void DesktopFrontend::DrawReplayStatus(World& world) {
  const float s = view_.scale;
  const Box box = view_.ToWindow(PlaceInParent({0, 0, view_.size.x, view_.size.y}, {kCanvasWidth, kCanvasHeight},
                                               UiAnchor::BottomLeft, {288, 36}, {16, -16}));
  draw_.Rect(box, {0.0f, 0.0f, 0.0f, 0.55f}, {10 * s});
  // Small, in the corner that the game's screens leave free; the keys are in the command's help.
  const std::string line = fmt::format("REPLAY  frame {}  {}", world.time().frameCount, replay_.Describe());
  DrawLabel(draw_, text_, line, {box.x + 12 * s, box.y, box.w - 24 * s, box.h}, 17 * s, TextAlign::Left,
            replay_.paused ? palette::kAccent : palette::kText, false);
}

void DesktopFrontend::Observe(World& world) {
  hud_.Observe(world, realDt_);
  for (const SystemLinkOpener::Failure& f : links_.TakeFailures()) {
    (void)f;
    hud_.Notice(web::kBrowser ? "Could not open the link: a browser opens web pages only"
                              : "Could not open the link: no web browser answered");
  }
  const int32_t noAds = SavedKeyStore(world).GetInt(keys::kNoAds);
  if (noAds_ && *noAds_ == 0 && noAds != 0) hud_.Notice("Ads removed. Thank you!");
  noAds_ = noAds;
  if (const GPGManager* m = world.FindObjectOfType<GPGManager>())
    services_.SetCatalogue({m->LeaderboardID, m->AchievementIDs});
}

std::unordered_map<const GameObject*, std::string> DesktopFrontend::Captions(
    const std::vector<UiElement>& elements) const {
  std::unordered_map<const GameObject*, std::string> out;
  if (!playGames_) return out;
  for (const UiElement& e : elements) {
    if (!e.button || !e.text) continue;
    for (const ButtonAction& a : e.button->onClick)
      if (a.action == "SignIn" || a.action == "GPGSignIn") {
        // The sign-in button tells whether the player is signed in, in the case of its own caption.
        const std::string& own = e.text->text;
        const bool upper = std::none_of(own.begin(), own.end(), [](char c) { return c >= 'a' && c <= 'z'; });
        out[e.object] = playGames_->signedIn() ? (upper ? "SIGNED IN" : "Signed in") : own;
      }
  }
  return out;
}

UiRect DesktopFrontend::MinimapRect() const {
  // Under the pause button, at the top-right corner of the window.
  return PlaceInParent({0, 0, view_.size.x, view_.size.y}, {kCanvasWidth, kCanvasHeight}, UiAnchor::TopRight,
                       {168, 168}, {-24, 120});
}

void DesktopFrontend::DrawMinimap(World& world) {
  GameObject* player = world.FindWithTag(tags::kPlayer);
  if (!player) return;
  const float s = view_.scale;
  const float radius = 84.0f * s;
  const Box box = view_.ToWindow(MinimapRect());
  const glm::vec2 centre{box.x + box.w * 0.5f, box.y + box.h * 0.5f};
  constexpr float kRange = 45.0f;  // world units from the player to the map's edge
  // The map turns with the view: the way the camera looks is up.
  glm::vec3 look =
      scene_ && scene_->activeCamera() ? scene_->activeCamera()->transform().forward() : player->transform().forward();
  glm::vec2 f(look.x, look.z);
  if (glm::length(f) < 1e-4f) f = {0, 1};
  f = glm::normalize(f);
  const glm::vec2 right(f.y, -f.x);
  const glm::vec3 p = player->transform().position();

  draw_.Circle({centre.x, centre.y + 4 * s}, radius + 4 * s, {0, 0, 0, 0.35f});
  draw_.Circle(centre, radius, {0.07f, 0.11f, 0.10f, 0.78f});
  draw_.Circle(centre, radius * 0.5f, {1, 1, 1, 0.10f}, std::max(1.0f, s));
  draw_.Circle(centre, radius, {1, 1, 1, 0.35f}, std::max(1.5f, 2.0f * s));
  for (GameObject* e : world.FindGameObjectsWithTag(tags::kEnemy)) {
    const glm::vec3 q = e->transform().position();
    const glm::vec2 rel(q.x - p.x, q.z - p.z);
    glm::vec2 at(glm::dot(rel, right), -glm::dot(rel, f));
    at *= radius / kRange;
    const bool far = glm::length(at) > radius - 6 * s;
    if (far) at = glm::normalize(at) * (radius - 6 * s);
    const bool tank = e->name().find("Tank") != std::string::npos;
    const float dot = (tank ? 6.5f : 4.5f) * s * (far ? 0.75f : 1.0f);
    const Rgba red{0.95f, 0.25f, 0.2f, far ? 0.6f : 1.0f};
    if (tank) draw_.Rect({centre.x + at.x - dot, centre.y + at.y - dot, 2 * dot, 2 * dot}, red, {1.5f * s});
    else draw_.Circle(centre + at, dot, red);
  }
  draw_.Arrow(centre, {0, -1}, 8.0f * s, {0.98f, 0.85f, 0.35f, 1.0f});
}

void DesktopFrontend::DrawTouchControls() {
  const auto p = input_.touchPicture(window_->width(), window_->height());
  const Rgba ring{1, 1, 1, 0.35f}, knob{1, 1, 1, 0.55f};
  const glm::vec2 base =
      p.stickActive ? p.stickOrigin
                    : glm::vec2(p.stickRadius * 1.6f, static_cast<float>(window_->height()) - p.stickRadius * 1.8f);
  draw_.Circle(base, p.stickRadius, {0, 0, 0, 0.2f});
  draw_.Circle(base, p.stickRadius, ring, 3.0f);
  draw_.Circle(p.stickActive ? p.stickAt : base, p.stickRadius * 0.42f, knob);
  draw_.Circle(p.fireCentre, p.fireRadius,
               p.firing ? Rgba{0.95f, 0.35f, 0.25f, 0.75f} : Rgba{0.86f, 0.22f, 0.2f, 0.45f});
  draw_.Circle(p.fireCentre, p.fireRadius, ring, 3.0f);
  DrawLabel(draw_, text_, "FIRE",
            {p.fireCentre.x - p.fireRadius, p.fireCentre.y - p.fireRadius, p.fireRadius * 2, p.fireRadius * 2},
            p.fireRadius * 0.42f, TextAlign::Centre, palette::kText, true);
}

void DesktopFrontend::EndFrame(World& world) {
  if (mixer_) {
    // The listener is the view; the game's mute (pause, sound off) silences what already plays.
    if (const Camera* c = scene_ ? scene_->activeCamera() : nullptr)
      mixer_->SetListener(c->transform().position(), c->transform().right());
    mixer_->SetMaster(Platform::Of(world).volume().volume() > 0.0f ? masterVolume_ : 0.0f);
  }
  Observe(world);
  Draw(world);
  for (const std::string& file : screenshots_) {
    std::string error;
    if (SaveScreenshot(file, window_->width(), window_->height(), error)) Log::Info("screenshot: " + file);
    else Log::Error("screenshot: " + error);
  }
  screenshots_.clear();
  window_->Swap();
  // In a browser the frame ends by handing control back to the page until its next frame.
  web::WaitForNextFrame();
  text_.EndFrame();
  // A bench frame lasts from the end of the one before to its own end (events, game, picture, swap).
  const auto end = std::chrono::steady_clock::now();
  if (options_.bench && framesDrawn_ > 0 && framesDrawn_ >= options_.benchSkip)
    frameTimes_.push_back(std::chrono::duration<double>(end - lastEnd_).count());
  lastEnd_ = end;
  ++framesDrawn_;
}

}  // namespace rl
