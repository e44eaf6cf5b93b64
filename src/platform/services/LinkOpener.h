#pragma once
// Opening a link outside the game (a store page, the play-games app's page): the one platform
// operation for it. Only http, https and market links are opened; the link is handed on as a
// single argument, never through a shell, so nothing in it (";", spaces, "$(...)") can change
// what runs.

#include <sys/types.h>
#include <functional>
#include <string>
#include <string_view>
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
  // A link that was not opened (refused here, or by the system later), with the reason.
  virtual void NotOpened(const std::string&, const std::string&) {}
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
// has no store app. Links that could not be opened (refused, the program missing, or ending with
// a failure status) are kept until taken, so that the player can be told.
class SystemLinkOpener final : public LinkOpener {
 public:
  explicit SystemLinkOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  ~SystemLinkOpener() override;
  SystemLinkOpener(const SystemLinkOpener&) = delete;
  SystemLinkOpener& operator=(const SystemLinkOpener&) = delete;

  // The processes started and not yet seen to end (for tests that wait for them).
  std::vector<pid_t> running() const {
    std::vector<pid_t> out;
    for (const Running& r : running_) out.push_back(r.pid);
    return out;
  }

  struct Failure {
    std::string url, why;
  };
  // The links not opened since the last call (it looks at the processes that have ended).
  std::vector<Failure> TakeFailures();

 protected:
  void Open(const std::string& url) override;
  void NotOpened(const std::string& url, const std::string& why) override;

 private:
  void Reap();
  struct Running {
    pid_t pid;
    std::string url;
  };
  std::string program_;
  std::vector<Running> running_;
  std::vector<Failure> failures_;
};

// "market://details?id=X" as the store's web page "https://play.google.com/store/apps/details?id=X"
// (and "market://search?q=..." likewise); other links unchanged.
std::string DesktopAddress(std::string_view url);

}  // namespace rl
