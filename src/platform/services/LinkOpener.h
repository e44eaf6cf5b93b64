#pragma once
// Opening a link outside the game (a store page, the play-games app's page): the one platform
// operation for it. Only http, https and market links are opened; the link is handed on as a
// single argument, never through a shell, so nothing in it (";", spaces, "$(...)") can change
// what runs.

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "platform/services/ServiceTrace.h"

namespace rl {

// Why `url` may not be opened, or "" when it may: it must start with "http://", "https://" or
// "market://" (any case) with something after it, and hold no control characters.
std::string OpenableLinkProblem(std::string_view url);

class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  // Opens `url`; anything but an http, https or market link is refused with one error line
  // ("link not opened: ...") and false.
  bool OpenURL(std::string_view url);

 protected:
  // Hands an accepted link to the system.
  virtual void Open(const std::string& url) = 0;
};

// Headless runs start no process: an opened link is the record `SVC <frame> links OpenURL "<url>"`.
class RecordedLinkOpener final : public LinkOpener {
 public:
  explicit RecordedLinkOpener(ServiceTrace& trace) : trace_(trace) {}

 protected:
  void Open(const std::string& url) override;

 private:
  ServiceTrace& trace_;
};

// The desktop's opener: starts `program` (xdg-open) with the link as its one argument, without
// a shell, and does not wait for it. A market link becomes the store's web page, since a desktop
// has no store app.
class SystemLinkOpener final : public LinkOpener {
 public:
  explicit SystemLinkOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  ~SystemLinkOpener() override;
  SystemLinkOpener(const SystemLinkOpener&) = delete;
  SystemLinkOpener& operator=(const SystemLinkOpener&) = delete;

  // The processes started and not yet seen to end (for tests that wait for them).
  const std::vector<pid_t>& running() const { return running_; }

 protected:
  void Open(const std::string& url) override;

 private:
  void Reap();
  std::string program_;
  std::vector<pid_t> running_;
};

// "market://details?id=X" as the store's web page "https://play.google.com/store/apps/details?id=X"
// (and "market://search?q=..." likewise); other links unchanged.
std::string DesktopAddress(std::string_view url);

}  // namespace rl
