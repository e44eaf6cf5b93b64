#pragma once
// What the game needs from the page when it runs in a browser: handing each frame back to the
// browser until its next animation frame, opening a link in a new tab, and keeping the save
// folder on the browser's persistent storage. Outside a browser these do nothing, and the
// opener is not used.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/prefs/Prefs.h"
#include "platform/services/LinkOpener.h"

namespace rl::web {

// True in the browser build.
constexpr bool kBrowser =
#ifdef __EMSCRIPTEN__
    true;
#else
    false;
#endif

// Returns at the browser's next animation frame, the page having drawn and handled its events
// meanwhile: the frame loop's one wait, so the page never blocks.
void WaitForNextFrame();

// Asks the page to copy the save folder to persistent storage (soon, not now: writes come in
// bursts and one copy covers them all).
void RequestSaveSync();

// What the page may ask of the running game (its tests drive it through these): the scene
// shown, the window-pixel centre of a shown element by object path ("#fire": the touch fire
// button), and the saved keys.
struct Page {
  std::function<std::string()> scene;
  std::function<std::optional<glm::vec2>(std::string_view path)> centre;
  std::function<PrefsStore*()> store;
};
// From the frontend's Attach to its Detach; outside a browser nothing asks.
void AttachPage(Page page);
void DetachPage();

// The saved keys in the browser: each write asks the page to copy the save folder to the
// browser's storage, so progress survives a closed tab.
class SyncedPrefs final : public PrefsStore {
 public:
  explicit SyncedPrefs(std::unique_ptr<PrefsStore> store) : store_(std::move(store)) {}
  int32_t GetInt(std::string_view key) const override { return store_->GetInt(key); }
  void SetInt(std::string_view key, int32_t value) override {
    store_->SetInt(key, value);
    RequestSaveSync();
  }
  bool HasKey(std::string_view key) const override { return store_->HasKey(key); }
  std::vector<std::pair<std::string, int32_t>> All() const override { return store_->All(); }

 private:
  std::unique_ptr<PrefsStore> store_;
};

// Links in the browser: http and https open in a new tab (never with access to this page);
// anything else, a store app's link among them, cannot be opened there and is refused with its
// line, as a link that is not openable.
class BrowserLinkOpener final : public LinkOpener {
 public:
  using Failure = SystemLinkOpener::Failure;
  // The links not opened since the last call, so that the player can be told.
  std::vector<Failure> TakeFailures() { return std::exchange(failures_, {}); }

 protected:
  void Open(const std::string& url) override;
  void NotOpened(const std::string& url, const std::string& why) override { failures_.push_back({url, why}); }

 private:
  std::vector<Failure> failures_;
};

}  // namespace rl::web
