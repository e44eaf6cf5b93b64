/*
 * Answers the game's Android calls from the profile's section, looked up again at each call
 * instead of being kept. A caller goes from currentActivity to getPackageManager to
 * getLaunchIntentForPackage, and a null from either of the first two ends the chain. Each step
 * writes its trace record before it returns or throws.
 */
#include "platform/services/SimulatedAndroid.h"

#include <algorithm>
#include <memory>

namespace rl {

void AndroidSection::Read(const ProfileNode& node) {
  if (!node.Object({"activity", "packageManager", "installed", "launchIntentError"})) return;
  node.Read("activity", activity);
  node.Read("packageManager", packageManager);
  node.Read("installed", installed);
  // Null leaves the error unset without complaint; a value of another type is reported as a
  // problem and leaves it unset too.
  if (std::optional<ProfileNode> error = node.Member("launchIntentError")) {
    if (error->value().isString()) launchIntentError = error->value().asString();
    else if (!error->value().isNull())
      error->Problem("expected the message of the error to raise (a string), or null for none");
  }
}

class SimulatedAndroid::PackageManager final : public AndroidPackageManager {
 public:
  explicit PackageManager(ServiceContext& context) : context_(context) {}

  std::optional<AndroidIntent> getLaunchIntentForPackage(const std::string& package) override {
    const AndroidSection& s = context_.profile.Get<AndroidSection>();
    if (s.launchIntentError) {
      // Recorded before the throw, so the trace still shows the failed call, with a "raises"
      // object where the yes/no answer would be.
      Value raised(Value::Object{{"raises", Value(*s.launchIntentError)}});
      context_.trace.Record("android", "getLaunchIntentForPackage", {Value(package)}, &raised);
      throw AndroidException(*s.launchIntentError);
    }
    // The whole name must match exactly. With the default list, "com.google.android.play.games"
    // yields an intent and any other name yields nullopt.
    const bool installed = std::find(s.installed.begin(), s.installed.end(), package) != s.installed.end();
    Value answer(installed);
    context_.trace.Record("android", "getLaunchIntentForPackage", {Value(package)}, &answer);
    if (!installed) return std::nullopt;
    return AndroidIntent{package};
  }

 private:
  ServiceContext& context_;
};

class SimulatedAndroid::Activity final : public AndroidActivity {
 public:
  Activity(ServiceContext& context, PackageManager& packageManager)
      : context_(context), packageManager_(packageManager) {}

  AndroidPackageManager* getPackageManager() override {
    const bool there = context_.profile.Get<AndroidSection>().packageManager;
    Value answer(there);
    context_.trace.Record("android", "getPackageManager", {}, &answer);
    return there ? &packageManager_ : nullptr;
  }

 private:
  ServiceContext& context_;
  PackageManager& packageManager_;
};

// The activity's initializer dereferences packageManager_, so that member must stay declared
// before activity_ in the class.
SimulatedAndroid::SimulatedAndroid(ServiceContext& context)
    : context_(context),
      packageManager_(std::make_unique<PackageManager>(context)),
      activity_(std::make_unique<Activity>(context, *packageManager_)) {}

SimulatedAndroid::~SimulatedAndroid() = default;

AndroidActivity* SimulatedAndroid::currentActivity() {
  const bool there = context_.profile.Get<AndroidSection>().activity;
  Value answer(there);
  context_.trace.Record("android", "currentActivity", {}, &answer);
  return there ? activity_.get() : nullptr;
}

}  // namespace rl
