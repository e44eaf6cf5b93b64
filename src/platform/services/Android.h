#pragma once
// The few Android classes the game reaches through the engine's bridge to Java: the current
// activity, its package manager and launch intents. A Java exception raised by a call arrives as
// an AndroidException with the exception's message. The bridge owns what it hands out.

#include <optional>
#include <stdexcept>
#include <string>

namespace rl {

class AndroidException : public std::runtime_error {
 public:
  explicit AndroidException(const std::string& message) : std::runtime_error(message), message_(message) {}
  // The whole message, NUL characters and all (what() stops at the first).
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

// A launch intent; the game only needs to know that there is one.
struct AndroidIntent {
  std::string package;
};

class AndroidPackageManager {
 public:
  virtual ~AndroidPackageManager() = default;
  // The intent that starts the package's app, or none when it is not installed. May throw
  // AndroidException.
  virtual std::optional<AndroidIntent> getLaunchIntentForPackage(const std::string& package) = 0;
};

class AndroidActivity {
 public:
  virtual ~AndroidActivity() = default;
  // Null when the package manager cannot be obtained.
  virtual AndroidPackageManager* getPackageManager() = 0;
};

class AndroidBridge {
 public:
  virtual ~AndroidBridge() = default;
  // The activity of the engine's Android host; null when there is none.
  virtual AndroidActivity* currentActivity() = 0;
};

}  // namespace rl
