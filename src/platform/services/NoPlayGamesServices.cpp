/*
 * Stands in for play games, the Android host and the native dialog with objects that ignore
 * requests and drop the callbacks given to them. Each function at the end returns one stateless
 * object, built at its first call and shared from then on.
 */
#include "platform/services/NoPlayGamesServices.h"

namespace rl {
namespace {

class NoneOfPlayGames final : public PlayGames {
 public:
  void Activate() override {}
  // The callback is not called even with false, so a caller must not block on an answer.
  void Authenticate(std::function<void(bool)>) override {}
  bool IsAuthenticated() const override { return false; }
  void ReportScore(int64_t, const std::string&, std::function<void(bool)>) override {}
  void ReportProgress(const std::string&, double, std::function<void(bool)>) override {}
  void ShowAchievementsUI() override {}
  void ShowLeaderboardUI(const std::string&) override {}
  void SetGravityForPopups(int32_t) override {}
};

class NoHost final : public AndroidBridge {
 public:
  // Callers must test for null before they use the activity.
  AndroidActivity* currentActivity() override { return nullptr; }
};

class NoDialog final : public NativeDialog {
 public:
  void ShowDialog(const std::string&, const std::string&, const std::string&, const std::string&,
                  const std::string&) override {}
  // The listener is not kept and every caller gets the same id 0, which RemoveListener accepts and
  // ignores.
  ListenerId AddListener(std::function<void(DialogResult)>) override { return 0; }
  void RemoveListener(ListenerId) override {}
};

}  // namespace

PlayGames& NoPlayGames() {
  static NoneOfPlayGames none;
  return none;
}

AndroidBridge& NoAndroidBridge() {
  static NoHost none;
  return none;
}

NativeDialog& NoNativeDialog() {
  static NoDialog none;
  return none;
}

}  // namespace rl
