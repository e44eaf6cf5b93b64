#include "app/web/WebGlue.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cctype>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "platform/engine/Log.h"
#include "platform/prefs/Prefs.h"

namespace rl::web {

#ifdef __EMSCRIPTEN__

// The bodies below are JavaScript, which clang-format would lay out as C++ (it splits `=>`).
// clang-format off
EM_ASYNC_JS(void, WaitForAnimationFrame, (), { await new Promise(resolve => requestAnimationFrame(resolve)); });

EM_JS(void, PageRequestSaveSync, (), {
  if (Module.ridgelineRequestSync) Module.ridgelineRequestSync();
});

EM_JS(void, PageOpenTab, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });
// clang-format on

namespace {
Page page;  // the one game of the page
}  // namespace

void AttachPage(Page p) { page = std::move(p); }
void DetachPage() { page = {}; }

void WaitForNextFrame() { WaitForAnimationFrame(); }
void RequestSaveSync() { PageRequestSaveSync(); }

void BrowserLinkOpener::Open(const std::string& url) {
  std::string scheme = url.substr(0, url.find(':'));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https") {
    Log::Error(fmt::format("link not opened: a browser opens only http and https links ({})", url));
    NotOpened(url, "a browser opens web pages only");
    return;
  }
  PageOpenTab(url.c_str());
}

}  // namespace rl::web

// The page's calls (Module._ridgeline_*), each safe to make when no game runs.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* ridgeline_scene() {
  static std::string name;
  name = rl::web::page.scene ? rl::web::page.scene() : std::string();
  return name.c_str();
}

// The centre in window pixels as x * 65536 + y, or -1 when the element is not shown.
EMSCRIPTEN_KEEPALIVE double ridgeline_centre(const char* path) {
  if (!rl::web::page.centre) return -1;
  const std::optional<glm::vec2> at = rl::web::page.centre(path);
  if (!at) return -1;
  return std::floor(at->x) * 65536.0 + std::floor(at->y);
}

EMSCRIPTEN_KEEPALIVE int ridgeline_read_key(const char* key) {
  rl::PrefsStore* store = rl::web::page.store ? rl::web::page.store() : nullptr;
  return store ? store->GetInt(key) : 0;
}

EMSCRIPTEN_KEEPALIVE void ridgeline_write_key(const char* key, int value) {
  if (rl::PrefsStore* store = rl::web::page.store ? rl::web::page.store() : nullptr) store->SetInt(key, value);
}

}  // extern "C"

namespace rl::web {

#else

void AttachPage(Page) {}
void DetachPage() {}
void WaitForNextFrame() {}
void RequestSaveSync() {}
void BrowserLinkOpener::Open(const std::string&) {}

#endif

}  // namespace rl::web
