#pragma once
// What the game needs from the page when it runs in a browser: handing each frame back to the
// browser until its next animation frame, opening a link in a new tab, and keeping the save
// folder on the browser's persistent storage. Outside a browser these do nothing, and the
// opener is not used.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/services/LinkOpener.h"

namespace rl {
class PrefsStore;
}  // namespace rl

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

// Links in the browser: http and https open in a new tab (never with access to this page);
// anything else, a store app's link among them, cannot be opened there and is refused with its
// line, as a link that is not openable.
class BrowserLinkOpener final : public LinkOpener {
 protected:
  void Open(const std::string& url) override;
};

}  // namespace rl::web
