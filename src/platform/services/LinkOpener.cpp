/*
 * Checks a link, then records it or hands it to an external program, and gathers the reasons when
 * that fails. OpenURL is the gate: it calls Open only for a link that passed OpenableLinkProblem.
 * The system opener collects ended processes during Open, TakeFailures and destruction, so a
 * failing program is noticed at one of those calls, not when it ends.
 */
#include "platform/services/LinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fmt/format.h>

#include "platform/engine/ControlText.h"
#include "platform/engine/Log.h"

extern char** environ;

namespace rl {
namespace {

// Scheme names compare without case ("HTTPS://" is the same link).
bool StartsWithScheme(std::string_view url, std::string_view scheme) {
  if (url.size() < scheme.size()) return false;
  // Only the link's characters are lowered, so `scheme` must be given in lower case.
  for (size_t i = 0; i < scheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  return true;
}

constexpr std::string_view kSchemes[] = {"http://", "https://", "market://"};

}  // namespace

std::string OpenableLinkProblem(std::string_view url) {
  if (url.empty()) return "the link is empty";
  bool schemeOk = false;
  for (std::string_view scheme : kSchemes)
    if (StartsWithScheme(url, scheme) && url.size() > scheme.size()) schemeOk = true;
  if (!schemeOk) return fmt::format("\"{}\" is not an http, https or market link", url);
  // C1 and bidi controls too: they can make a link read as another one.
  if (HoldsControlCharacter(url)) return "the link holds a control character";
  return {};
}

bool LinkOpener::OpenURL(std::string_view url) {
  if (std::string problem = OpenableLinkProblem(url); !problem.empty()) {
    Log::Error("link not opened: " + problem);
    NotOpened(std::string(url), problem);
    return false;
  }
  Open(std::string(url));
  return true;
}

void RecordedLinkOpener::Open(const std::string& url) { trace_.Record("links", "OpenURL", {Value(url)}); }

std::string DesktopAddress(std::string_view url) {
  constexpr std::string_view kMarket = "market://";
  if (!StartsWithScheme(url, kMarket)) return std::string(url);
  std::string_view rest = url.substr(kMarket.size());
  if (rest.starts_with("details")) return fmt::format("https://play.google.com/store/apps/{}", rest);
  return fmt::format("https://play.google.com/store/{}", rest);
}

SystemLinkOpener::~SystemLinkOpener() { Reap(); }

void SystemLinkOpener::Reap() {
  // waitpid with WNOHANG gives 0 for a process still running, which stays in the list. On an error
  // the entry is dropped without a failure, since status then tells nothing. NotOpened appends to
  // failures_, not to running_, which is being walked here.
  std::erase_if(running_, [this](const Running& r) {
    int status = 0;
    const pid_t done = ::waitpid(r.pid, &status, WNOHANG);
    if (done == 0) return false;
    // xdg-open answers 3 when it finds no program for the link, 4 when the program failed.
    if (done == r.pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      const std::string why = WIFEXITED(status) ? fmt::format("{} ended with status {}", program_, WEXITSTATUS(status))
                                                : fmt::format("{} was stopped", program_);
      Log::Error(fmt::format("link not opened: {}", why));
      NotOpened(r.url, why);
    }
    return true;
  });
}

std::vector<SystemLinkOpener::Failure> SystemLinkOpener::TakeFailures() {
  Reap();
  return std::exchange(failures_, {});
}

void SystemLinkOpener::NotOpened(const std::string& url, const std::string& why) { failures_.push_back({url, why}); }

void SystemLinkOpener::Open(const std::string& url) {
  Reap();
  // argv points into this string, so it has to live until posix_spawnp returns.
  const std::string address = DesktopAddress(url);
  // The argument vector: the program and the link, exactly as they are.
  std::vector<char*> argv{const_cast<char*>(program_.c_str()), const_cast<char*>(address.c_str()), nullptr};
  pid_t pid = 0;
  int status = ::posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ);
  if (status != 0) {
    // posix_spawnp returns the error number itself, so the text comes from status, not errno.
    const std::string why = fmt::format("cannot start {}: {}", program_, std::strerror(status));
    Log::Error("link not opened: " + why);
    NotOpened(url, why);
    return;
  }
  // Keeps the link as the caller gave it, so a later failure names the market link, not its web
  // address.
  running_.push_back({pid, url});
}

}  // namespace rl
