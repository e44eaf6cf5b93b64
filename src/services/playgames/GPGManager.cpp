/*
 * Binds one play-games manager to each world and turns the game's requests into calls on the
 * services in that world's platform set. Awake and Instance share one registration slot: whichever
 * runs first fills it, and a manager that wakes to find another there destroys its own object.
 * Signing in goes through the installed-app test, which leads either to authentication or to the
 * install dialog, whose answer returns through the listener held between OnEnable and OnDisable.
 * Score, leaderboard and achievement requests are dropped, not queued, while the player is not
 * authenticated.
 */
#include "services/playgames/GPGManager.h"

#include "services/playgames/GPGControls.h"

#include <fmt/format.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/services/Platform.h"

namespace rl {

namespace {
constexpr const char* kLoggedInKey = "GPGLoggedIn";
}  // namespace

// The last two digits are tested first because 11, 12 and 13 take "th" although they end in 1, 2
// and 3. So 112 has lastTwo 12 and gives "112th", while 22 passes the test and its last digit
// gives "22nd".
std::string Ordinal(int n) {
  const int lastTwo = n % 100;
  const char* suffix = "th";
  if (lastTwo < 11 || lastTwo > 13) {
    switch (n % 10) {
      case 1: suffix = "st"; break;
      case 2: suffix = "nd"; break;
      case 3: suffix = "rd"; break;
      default: break;
    }
  }
  return fmt::format("{}{}", n, suffix);
}

// Returns the slot itself by reference, so assigning to the result is what registers a manager.
// The slot belongs to the world's platform set, so two worlds do not share a manager.
Ref<GPGManager>& GPGManager::_instance(World& world) { return Platform::Of(world).Registration<GPGManager>(); }

GPGManager* GPGManager::Instance(World& world) {
  GPGManager* manager = _instance(world).get();
  if (!manager) {
    manager = world.FindObjectOfType<GPGManager>();
    // A failed search stores null, which leaves the slot empty, so the next call searches again. A
    // manager found here before its own Awake is already registered when Awake runs, and Awake
    // then takes neither of its branches.
    _instance(world) = manager;
    if (manager) world.DontDestroyOnLoad(&manager->gameObject());
  }
  return manager;
}

void GPGManager::Awake() {
  GPGManager* registered = _instance(world()).get();
  if (!registered) {
    _instance(world()) = this;
    world().DontDestroyOnLoad(&gameObject());
  } else if (registered != this) {
    // Destroys the whole object, not just this component. Control still goes on to the store lines
    // below, so they run for a duplicate as well.
    world().Destroy(&gameObject());
  }
  PrefsStore& store = Platform::Of(world()).store();
  // Written only when the key is absent, so the 1 saved by an earlier sign-in survives later
  // launches and scene loads.
  if (!store.HasKey(kLoggedInKey)) store.SetInt(kLoggedInKey, 0);
}

void GPGManager::OnEnable() {
  // The listener holds a Ref and tests it at each answer instead of capturing a bare this, so an
  // answer that finds no manager is ignored.
  dialogListener_ = Platform::Of(world()).dialog().AddListener([self = Ref<GPGManager>(this)](DialogResult result) {
    if (GPGManager* m = self.get()) m->OnDialogPopupComplete(result);
  });
  listening_ = true;
}

void GPGManager::OnDisable() {
  // Without a matching OnEnable there is no listener id to give back; the flag, not the id's
  // value, records whether one is held.
  if (!listening_) return;
  Platform::Of(world()).dialog().RemoveListener(dialogListener_);
  listening_ = false;
}

void GPGManager::Start() { Platform::Of(world()).playGames().Activate(); }

void GPGManager::GPGSignIn() {
  // When the app is missing the attempt ends with the dialog. The dialog's answer is only logged,
  // so the player has to press sign in again after installing.
  if (!IsAppInstalled(kPlayGamesPackage)) {
    OnDialogPopUp();
    return;
  }
  Platform& platform = Platform::Of(world());
  PlayGames& games = platform.playGames();
  games.Activate();
  // The answer needs only the store and the service, which outlive any manager.
  games.Authenticate([&store = platform.store(), &games](bool success) {
    if (success) {
      // Only a success writes the key. A failed attempt leaves the stored value as it was, even a
      // 1 from an earlier sign-in.
      store.SetInt(kLoggedInKey, 1);
      games.SetGravityForPopups(kGravityBottom);
    } else {
      Log::Info("Login Failed");
    }
  });
}

// An app counts as installed when the package manager has a launch intent for it, so a package
// that cannot be launched counts as missing. Every failure on the way, from no activity to an
// Android exception, is logged and answered with false, which sends GPGSignIn to the install
// dialog.
bool GPGManager::IsAppInstalled(const std::string& bundleID) {
  AndroidActivity* activity = Platform::Of(world()).android().currentActivity();
  if (!activity) {
    Log::Error(fmt::format("IsAppInstalled({}): no current activity to ask; taken as not installed", bundleID));
    return false;
  }
  AndroidPackageManager* packageManager = activity->getPackageManager();
  if (!packageManager) {
    Log::Error(
        fmt::format("IsAppInstalled({}): the activity has no package manager; taken as not installed", bundleID));
    return false;
  }
  Log::Info(" ********LaunchOtherApp ");
  try {
    return packageManager->getLaunchIntentForPackage(bundleID).has_value();
  } catch (const AndroidException& e) {
    Log::Info("exception" + e.message());
    return false;
  }
}

void GPGManager::OnDialogPopUp() {
  Platform::Of(world()).dialog().ShowDialog(
      "Install GPG App", "Do you want to install Google Play Games to use Achievements and Leaderboard?", "Yes", "No",
      kPlayGamesStorePage);
}

// Only logs the choice. The store address was handed to the dialog by OnDialogPopUp, and nothing
// is opened here.
void GPGManager::OnDialogPopupComplete(DialogResult state) {
  if (state == DialogResult::Yes) Log::Info("Yes button pressed");
  else if (state == DialogResult::No) Log::Info("No button pressed");
}

void GPGManager::postScore(int32_t score) {
  PlayGames& games = Platform::Of(world()).playGames();
  if (!games.IsAuthenticated()) return;
  games.ReportScore(static_cast<int64_t>(score), LeaderboardID,
                    [](bool success) { Log::Info(success ? "Score post Success" : "Score post Failed"); });
}

void GPGManager::ShowLeaderboard() {
  PlayGames& games = Platform::Of(world()).playGames();
  if (!games.IsAuthenticated()) return;
  Log::Info("learderboard");
  games.ShowLeaderboardUI(LeaderboardID);
}

void GPGManager::ShowAchievement() {
  PlayGames& games = Platform::Of(world()).playGames();
  if (!games.IsAuthenticated()) return;
  Log::Info("Achievements");
  games.ShowAchievementsUI();
}

// Authentication is tested before the range, so a bad number logs nothing while signed out. With
// 23 ids, 23 reports element 22, while 0 and 24 log an error and report nothing.
void GPGManager::UnlockAchievment(int number) {
  PlayGames& games = Platform::Of(world()).playGames();
  if (!games.IsAuthenticated()) return;
  // The ids are read only now, after the authentication test.
  if (number < 1 || static_cast<size_t>(number) > AchievementIDs.size()) {
    Log::Error(
        fmt::format("UnlockAchievment{:02}: AchievementIDs holds {} ids, none for achievement {}; nothing reported",
                    number, AchievementIDs.size(), number));
    return;
  }
  // Built now and captured by value, because the callback may run after this call has returned.
  const std::string ordinal = Ordinal(number);
  games.ReportProgress(AchievementIDs[static_cast<size_t>(number - 1)], 100.0, [ordinal](bool success) {
    Log::Info(fmt::format("{} achievement {}", ordinal, success ? "Success" : "Failed"));
  });
}

void GPGManager::Register(TypeRegistry& registry) {
  auto type = registry.Add<GPGManager>("GPGManager");
  type.Field("LeaderboardID", &GPGManager::LeaderboardID)
      .Field("AchievementIDs", &GPGManager::AchievementIDs)
      .Action("GPGSignIn", &GPGManager::GPGSignIn)
      .Action("OnDialogPopUp", &GPGManager::OnDialogPopUp)
      .Action("ShowLeaderboard", &GPGManager::ShowLeaderboard)
      .Action("ShowAchievement", &GPGManager::ShowAchievement);
  // One entry per operation: the names are the scenes' (and scripts') to bind.
  void (GPGManager::*const unlocks[kAchievementCount])() = {
      &GPGManager::UnlockAchievment01, &GPGManager::UnlockAchievment02, &GPGManager::UnlockAchievment03,
      &GPGManager::UnlockAchievment04, &GPGManager::UnlockAchievment05, &GPGManager::UnlockAchievment06,
      &GPGManager::UnlockAchievment07, &GPGManager::UnlockAchievment08, &GPGManager::UnlockAchievment09,
      &GPGManager::UnlockAchievment10, &GPGManager::UnlockAchievment11, &GPGManager::UnlockAchievment12,
      &GPGManager::UnlockAchievment13, &GPGManager::UnlockAchievment14, &GPGManager::UnlockAchievment15,
      &GPGManager::UnlockAchievment16, &GPGManager::UnlockAchievment17, &GPGManager::UnlockAchievment18,
      &GPGManager::UnlockAchievment19, &GPGManager::UnlockAchievment20, &GPGManager::UnlockAchievment21,
      &GPGManager::UnlockAchievment22, &GPGManager::UnlockAchievment23};
  // The two-digit format makes the registered names match the method names: n = 1 binds
  // "UnlockAchievment01" to unlocks[0]. The table must be filled up to kAchievementCount, since
  // missing initialisers would become null method pointers without a compile error.
  for (int n = 1; n <= kAchievementCount; ++n) type.Action(fmt::format("UnlockAchievment{:02}", n), unlocks[n - 1]);
  // A short list is reported with the first operation it leaves without an id: 20 ids name
  // UnlockAchievment21 and later.
  type.Validate([](const GPGManager& m, std::vector<FieldProblem>& problems) {
    if (m.AchievementIDs.size() < static_cast<size_t>(kAchievementCount))
      problems.push_back({"AchievementIDs",
                          fmt::format("holds {} ids, fewer than the {} achievements: UnlockAchievment{:02} and later "
                                      "log an error and report nothing",
                                      m.AchievementIDs.size(), kAchievementCount, m.AchievementIDs.size() + 1),
                          true});
  });
}

void RegisterPlayGamesTypes(TypeRegistry& registry) {
  GPGManager::Register(registry);
  GPGControls::Register(registry);
}

}  // namespace rl
