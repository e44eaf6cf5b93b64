/*
 * Runs the screen on which a level is picked, described and loaded. A level button goes through
 * Choose, which saves the number, and then DescriptionSetter, which reads it back from the store
 * and swaps the list for the matching description. PlayFromDescription starts the background load
 * and keeps its handle in op, from which Update fills the loading bar. The saved keys are the
 * shared state: the chosen level is passed on through them, and Update derives the lock covers
 * from them on every frame. UnsetReferences serves both the error report at start and the scene
 * check in Register.
 */
#include "game/flow/LevelSelection.h"

#include <array>

#include <fmt/format.h>

#include "game/flow/Activation.h"
#include "game/flow/SavedKeys.h"
#include "game/flow/SceneNames.h"
#include "game/flow/ScreenMoments.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"

namespace rl {

namespace {
// The covers of levels 2 to 10, in level order.
constexpr std::array<Ref<GameObject> LevelSelection::*, keys::kLevelCount - 1> kCovers{
    &LevelSelection::level2Upper, &LevelSelection::level3Upper, &LevelSelection::level4Upper,
    &LevelSelection::level5Upper, &LevelSelection::level6Upper, &LevelSelection::level7Upper,
    &LevelSelection::level8Upper, &LevelSelection::level9Upper, &LevelSelection::level10Upper};
// Field names for kCovers, matched by index: a cover added or moved in one table must be added or
// moved in the other, or problems are reported under the wrong name.
constexpr std::array<const char*, keys::kLevelCount - 1> kCoverNames{"level2Upper", "level3Upper", "level4Upper",
                                                                     "level5Upper", "level6Upper", "level7Upper",
                                                                     "level8Upper", "level9Upper", "level10Upper"};

// Index N - 1 is the action of level N; Register relies on this order when it binds the names
// "Level1" to "Level10".
constexpr std::array<void (LevelSelection::*)(), keys::kLevelCount> kLevelActions{
    &LevelSelection::Level1, &LevelSelection::Level2, &LevelSelection::Level3, &LevelSelection::Level4,
    &LevelSelection::Level5, &LevelSelection::Level6, &LevelSelection::Level7, &LevelSelection::Level8,
    &LevelSelection::Level9, &LevelSelection::Level10};
}  // namespace

GameObject* LevelSelection::Cover(int32_t level) const {
  if (level < 2 || level > keys::kLevelCount) return nullptr;
  // The table starts at level 2, so level 2 reads index 0 and level 10 reads index 8.
  return (this->*kCovers[static_cast<size_t>(level - 2)]).get();
}

std::vector<UnsetReference> LevelSelection::UnsetReferences() const {
  std::vector<UnsetReference> unset;
  auto check = [&unset](const char* name, bool set) {
    if (!set) unset.push_back({name, "is not set"});
  };
  check("LevelScreen", bool(LevelScreen));
  check("DescriptionScreen", bool(DescriptionScreen));
  check("LoadingPanel", bool(LoadingPanel));
  check("LoadingBar", bool(LoadingBar));
  for (size_t i = 0; i < kCovers.size(); ++i) check(kCoverNames[i], bool(this->*kCovers[i]));
  // The list's length comes from the scene, so each gap is reported by its index. A list that is
  // too short is not noticed here; Start and Validate compare the size themselves.
  for (size_t i = 0; i < descriptions.size(); ++i)
    if (!descriptions[i]) unset.push_back({"descriptions", fmt::format("entry {} is not set", i)});
  check("playButton", bool(playButton));
  check("backButton", bool(backButton));
  return unset;
}

void LevelSelection::Start() {
  SetActive(LevelScreen, true);
  moments::LevelSelectionStarted(world());
  // Unset references are reported but do not stop the screen.
  ReportUnset("LevelSelection", gameObject(), UnsetReferences());
  if (descriptions.size() != static_cast<size_t>(keys::kLevelCount))
    Log::Error(
        fmt::format("LevelSelection on \"{}\": descriptions has {} entries, not {}; a level without one shows none",
                    gameObject().path(), descriptions.size(), keys::kLevelCount));
}

void LevelSelection::Update() {
  // op is null until play is pressed, so the bar keeps its saved fill until then. A missing bar or
  // Image is skipped and the load goes on regardless.
  if (op) {
    if (GameObject* bar = LoadingBar.get())
      if (Image* image = bar->GetComponent<Image>()) image->SetFill(op->progress);
  }
  if (world().input().GetKeyDown(KeyCode::Escape)) world().scenes().LoadScene(scenes::kMainMenu);
  ShowCovers();
}

void LevelSelection::ShowCovers() {
  const PrefsStore& store = SavedKeyStore(world());
  // A cover looks at the level before its own: level 5 stays covered until "L4" reads 1. Level 1
  // has no cover, so the loop starts at 2. Running this every frame makes a change in the store
  // show without reopening the screen.
  for (int32_t level = 2; level <= keys::kLevelCount; ++level)
    if (GameObject* cover = Cover(level)) cover->SetActive(!IsLevelCleared(store, level - 1));
}

void LevelSelection::Choose(int32_t level) {
  // The number must be saved first, because DescriptionSetter takes no argument and reads the
  // level from the store.
  SavedKeyStore(world()).SetInt(keys::kLevelDescription, level);
  DescriptionSetter();
}

void LevelSelection::Level1() { Choose(1); }
void LevelSelection::Level2() { Choose(2); }
void LevelSelection::Level3() { Choose(3); }
void LevelSelection::Level4() { Choose(4); }
void LevelSelection::Level5() { Choose(5); }
void LevelSelection::Level6() { Choose(6); }
void LevelSelection::Level7() { Choose(7); }
void LevelSelection::Level8() { Choose(8); }
void LevelSelection::Level9() { Choose(9); }
void LevelSelection::Level10() { Choose(10); }

// Also registered as an action of its own, in which case it shows whatever level was saved last.
// If the saved value is not a level number, the screens still swap but the descriptions stay as
// they are.
void LevelSelection::DescriptionSetter() {
  SetActive(LevelScreen, false);
  SetActive(DescriptionScreen, true);
  const int32_t level = ChosenLevel(SavedKeyStore(world()));
  if (IsLevelNumber(level)) {
    const size_t shown = static_cast<size_t>(level - 1);
    // Sets every entry, not just the chosen one, so the description from an earlier choice is
    // hidden. For level 3, index 2 goes on and the others go off.
    for (size_t i = 0; i < descriptions.size(); ++i) SetActive(descriptions[i], i == shown);
    // A scene with too few descriptions shows none for this level rather than another's.
    if (shown >= descriptions.size())
      Log::Error(fmt::format("LevelSelection on \"{}\": no description for level {} (descriptions has {} entries)",
                             gameObject().path(), level, descriptions.size()));
  }
  moments::DescriptionShown(world());
}

void LevelSelection::PlayFromDescription() {
  // The handle is kept in op because Update reads the progress from it on later frames.
  op = world().scenes().LoadSceneAsync(scenes::kGame);
  // With both buttons hidden, the description offers no way to start a second load or to return to
  // the list while this one runs.
  SetActive(playButton, false);
  SetActive(backButton, false);
  SetActive(LoadingPanel, true);
}

// The saved level number is left as it is; the next level button overwrites it.
void LevelSelection::BackFromDescription() {
  SetActive(LevelScreen, true);
  SetActive(DescriptionScreen, false);
}

void LevelSelection::Back() { world().scenes().LoadScene(scenes::kMainMenu); }

void LevelSelection::Register(TypeRegistry& registry) {
  TypeBuilder<LevelSelection> type = registry.Add<LevelSelection>("LevelSelection");
  type.Field("LevelScreen", &LevelSelection::LevelScreen)
      .Field("DescriptionScreen", &LevelSelection::DescriptionScreen)
      .Field("LoadingPanel", &LevelSelection::LoadingPanel)
      .Field("LoadingBar", &LevelSelection::LoadingBar);
  for (size_t i = 0; i < kCovers.size(); ++i) type.Field(kCoverNames[i], kCovers[i]);
  type.Field("descriptions", &LevelSelection::descriptions)
      .Field("playButton", &LevelSelection::playButton)
      .Field("backButton", &LevelSelection::backButton);
  // Levels count from 1 and the table from 0, hence level - 1: "Level1" is bound to index 0.
  for (int32_t level = 1; level <= keys::kLevelCount; ++level)
    type.Action(fmt::format("Level{}", level), kLevelActions[static_cast<size_t>(level - 1)]);
  type.Action("DescriptionSetter", &LevelSelection::DescriptionSetter)
      .Action("PlayFromDescription", &LevelSelection::PlayFromDescription)
      .Action("BackFromDescription", &LevelSelection::BackFromDescription)
      .Action("Back", &LevelSelection::Back)
      .Validate([](const LevelSelection& s, std::vector<FieldProblem>& problems) {
        // UnsetReferences returns a fresh vector by value, so its strings can be moved out without
        // touching the object being checked.
        for (UnsetReference& u : s.UnsetReferences()) problems.push_back({std::move(u.field), std::move(u.message)});
        if (s.descriptions.size() != static_cast<size_t>(keys::kLevelCount))
          problems.push_back(
              {"descriptions", fmt::format("needs {} entries, has {}", keys::kLevelCount, s.descriptions.size())});
        // An unset LoadingBar is already in the list above, so only a bar that is set is examined
        // for its Image.
        if (s.LoadingBar && !s.LoadingBar->GetComponent<Image>())
          problems.push_back({"LoadingBar", fmt::format("object \"{}\" has no Image to fill", s.LoadingBar->name())});
        // The start-up hides none of these: the scene must.
        auto mustStartHidden = [&](const char* field, const Ref<GameObject>& o) {
          // Entries that are not set are passed over here because UnsetReferences has already
          // listed them.
          if (o && o->activeSelf())
            problems.push_back({field, fmt::format("\"{}\" must be saved inactive", o->name())});
        };
        mustStartHidden("DescriptionScreen", s.DescriptionScreen);
        mustStartHidden("LoadingPanel", s.LoadingPanel);
        for (const Ref<GameObject>& d : s.descriptions) mustStartHidden("descriptions", d);
      });
}

}  // namespace rl
