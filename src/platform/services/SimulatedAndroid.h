#pragma once
// The Android bridge of a simulated device: which packages are installed and what can go wrong,
// from the profile's "android" section. Every call is a record of the service "android".

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/Android.h"
#include "platform/services/ServiceContext.h"

namespace rl {

inline constexpr std::string_view kPlayGamesPackage = "com.google.android.play.games";

// "android": { "activity": true, "packageManager": true,
//              "installed": ["com.google.android.play.games"], "launchIntentError": null }
struct AndroidSection {
  static constexpr std::string_view kName = "android";
  bool activity = true;                                                // the host has a current activity
  bool packageManager = true;                                          // the activity hands out its package manager
  std::vector<std::string> installed{std::string(kPlayGamesPackage)};  // packages with a launch intent
  std::optional<std::string> launchIntentError;  // set: getLaunchIntentForPackage raises this message

  void Read(const ProfileNode& node);
};

class SimulatedAndroid final : public AndroidBridge {
 public:
  explicit SimulatedAndroid(ServiceContext& context);
  ~SimulatedAndroid() override;

  AndroidActivity* currentActivity() override;

 private:
  class Activity;
  class PackageManager;
  ServiceContext& context_;
  std::unique_ptr<PackageManager> packageManager_;
  std::unique_ptr<Activity> activity_;
};

}  // namespace rl
