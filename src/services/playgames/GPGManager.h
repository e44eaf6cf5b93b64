#pragma once
// The play-games manager: one object for the whole game, surviving scene loads, that signs the
// player in to Play Games (after checking that the Play Games app is installed, and offering to
// install it when it is not), posts the total score to the leaderboard, shows the leaderboard and
// achievements views and unlocks the 23 achievements. Outcomes are log lines. The screens reach
// it through Instance(); the rest are public operations for the scenes' controls.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Registry.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/services/NativeDialog.h"

namespace rl {

class World;

class GPGManager final : public Behaviour {
 public:
  static constexpr const char* kPlayGamesPackage = "com.google.android.play.games";
  static constexpr const char* kPlayGamesStorePage = "market://details?id=com.google.android.play.games";
  static constexpr int kAchievementCount = 23;

  std::string LeaderboardID;                        // the leaderboard postScore reports to and ShowLeaderboard shows
  std::vector<std::string> AchievementIDs;          // element n-1: the achievement of UnlockAchievment n
  static Ref<GPGManager>& _instance(World& world);  // the registered manager, in its world's platform set

  // The registered manager, else the first found in the loaded scenes (then registered and kept
  // across scene loads); null when there is none.
  static GPGManager* Instance(World& world);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void GPGSignIn();
  bool IsAppInstalled(const std::string& bundleID);
  void OnDialogPopUp();
  void OnDialogPopupComplete(DialogResult state);
  void postScore(int32_t score);
  void ShowLeaderboard();
  void ShowAchievement();

  void UnlockAchievment01() { UnlockAchievment(1); }
  void UnlockAchievment02() { UnlockAchievment(2); }
  void UnlockAchievment03() { UnlockAchievment(3); }
  void UnlockAchievment04() { UnlockAchievment(4); }
  void UnlockAchievment05() { UnlockAchievment(5); }
  void UnlockAchievment06() { UnlockAchievment(6); }
  void UnlockAchievment07() { UnlockAchievment(7); }
  void UnlockAchievment08() { UnlockAchievment(8); }
  void UnlockAchievment09() { UnlockAchievment(9); }
  void UnlockAchievment10() { UnlockAchievment(10); }
  void UnlockAchievment11() { UnlockAchievment(11); }
  void UnlockAchievment12() { UnlockAchievment(12); }
  void UnlockAchievment13() { UnlockAchievment(13); }
  void UnlockAchievment14() { UnlockAchievment(14); }
  void UnlockAchievment15() { UnlockAchievment(15); }
  void UnlockAchievment16() { UnlockAchievment(16); }
  void UnlockAchievment17() { UnlockAchievment(17); }
  void UnlockAchievment18() { UnlockAchievment(18); }
  void UnlockAchievment19() { UnlockAchievment(19); }
  void UnlockAchievment20() { UnlockAchievment(20); }
  void UnlockAchievment21() { UnlockAchievment(21); }
  void UnlockAchievment22() { UnlockAchievment(22); }
  void UnlockAchievment23() { UnlockAchievment(23); }

  // Achievement `number` (1 to 23): reports AchievementIDs[number - 1] as complete.
  void UnlockAchievment(int number);

  static void Register(TypeRegistry& registry);

 private:
  NativeDialog::ListenerId dialogListener_ = 0;
  bool listening_ = false;
};

// "1st", "2nd", "3rd", "4th" ... "11th", "12th", "13th" ... "21st", "22nd", "23rd".
std::string Ordinal(int n);

void RegisterPlayGamesTypes(TypeRegistry& registry);

}  // namespace rl
