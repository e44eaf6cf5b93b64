/*
 * Brings one of ten levels to life in the game scene. Start reads the saved level number and
 * passes it to SetUp, which switches on that level's group and start point and places the player
 * there. Update reads the number again on every frame and, except on level 10, copies the start
 * point's local rotation to the player. The lookups Group and StartPoint answer nullptr for a bad
 * number or a list that is too short, so callers must test the result. Register publishes the
 * fields and checks the scene's data.
 */
#include "game/flow/LevelManager.h"

#include <array>

#include <fmt/format.h>

#include "game/flow/SavedKeys.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace rl {

namespace {
using Objects = LevelManager::Objects;

// Index N - 1 holds the list of level N, and kNames in Register must keep the same order. Raising
// kLevelCount without adding entries still compiles, but leaves null member pointers at the end.
constexpr std::array<Objects LevelManager::*, keys::kLevelCount> kLevelLists{
    &LevelManager::level1, &LevelManager::level2, &LevelManager::level3, &LevelManager::level4, &LevelManager::level5,
    &LevelManager::level6, &LevelManager::level7, &LevelManager::level8, &LevelManager::level9, &LevelManager::level10};

// The only level whose player keeps the rotation the scene or other behaviours give it.
constexpr int32_t kFreeRotationLevel = 10;
}  // namespace

const Objects* LevelManager::Level(int32_t level) const {
  if (!IsLevelNumber(level)) return nullptr;
  return &(this->*kLevelLists[static_cast<size_t>(level - 1)]);
}

// The const_cast is sound because this overload runs only on a non-const LevelManager, whose lists
// are not const either.
Objects* LevelManager::Level(int32_t level) {
  return const_cast<Objects*>(static_cast<const LevelManager*>(this)->Level(level));
}

GameObject* LevelManager::Group(int32_t level) const {
  const Objects* list = Level(level);
  return list && !list->empty() ? list->front().get() : nullptr;
}

GameObject* LevelManager::StartPoint(int32_t level) const {
  // The scene decides how long playerPosition is, so its size is checked too: with 6 entries,
  // level 7 gives nullptr instead of reading past the end.
  if (!IsLevelNumber(level) || static_cast<size_t>(level) > playerPosition.size()) return nullptr;
  return playerPosition[static_cast<size_t>(level - 1)].get();
}

void LevelManager::Start() {
  world().SetTimeScale(1.0f);
  const int32_t level = ChosenLevel(SavedKeyStore(world()));
  // A stored number outside 1 to 10 leaves the scene as it was saved, with no group switched on.
  if (IsLevelNumber(level)) SetUp(level);
}

void LevelManager::SetUp(int32_t level) {
  GameObject* group = Group(level);
  GameObject* start = StartPoint(level);
  // Both objects are checked before either is activated, so a level is never left with a group but
  // no start point. If both are missing, the message names only the group.
  if (!group || !start) {
    Log::Error(fmt::format("LevelManager on \"{}\": level {} has no {}; the level is not set up", gameObject().path(),
                           level,
                           !group ? fmt::format("group in level{}", level)
                                  : fmt::format("start point at playerPosition entry {}", level - 1)));
    return;
  }
  group->SetActive(true);
  start->SetActive(true);
  if (GameObject* p = player.get()) {
    p->transform().SetPosition(start->transform().position());
  } else {
    Log::Error(
        fmt::format("LevelManager on \"{}\": player is not set; it stays where the scene put it", gameObject().path()));
  }
}

void LevelManager::Update() {
  const int32_t level = ChosenLevel(SavedKeyStore(world()));
  if (!IsLevelNumber(level) || level == kFreeRotationLevel) return;
  GameObject* start = StartPoint(level);
  GameObject* p = player.get();
  if (start && p) p->transform().SetLocalRotation(start->transform().localRotation());
}

namespace {
void CheckEntries(const char* field, const Objects& list, std::vector<FieldProblem>& problems) {
  for (size_t i = 0; i < list.size(); ++i)
    if (!list[i]) problems.push_back({field, fmt::format("entry {} is not set", i)});
}
}  // namespace

void LevelManager::Register(TypeRegistry& registry) {
  // Static storage lets the captureless Validate lambda below use the names.
  static const std::array<const char*, keys::kLevelCount> kNames{"level1", "level2", "level3", "level4", "level5",
                                                                 "level6", "level7", "level8", "level9", "level10"};
  TypeBuilder<LevelManager> type = registry.Add<LevelManager>("LevelManager");
  for (size_t i = 0; i < kLevelLists.size(); ++i) type.Field(kNames[i], kLevelLists[i]).MinEntries(1);
  type.Field("playerPosition", &LevelManager::playerPosition)
      .Field("player", &LevelManager::player)
      .Validate([](const LevelManager& m, std::vector<FieldProblem>& problems) {
        for (size_t i = 0; i < kLevelLists.size(); ++i) {
          const Objects& list = m.*kLevelLists[i];
          CheckEntries(kNames[i], list, problems);
          // SetUp only switches groups on and never off, so a group saved active would appear
          // alongside whichever level was chosen.
          if (!list.empty() && list.front() && list.front()->activeSelf())
            problems.push_back(
                {kNames[i], fmt::format("the group \"{}\" must be saved inactive", list.front()->name())});
        }
        if (m.playerPosition.size() != static_cast<size_t>(keys::kLevelCount))
          problems.push_back(
              {"playerPosition", fmt::format("needs {} entries, has {}", keys::kLevelCount, m.playerPosition.size())});
        CheckEntries("playerPosition", m.playerPosition, problems);
        if (!m.player) problems.push_back({"player", "is not set"});
      });
}

}  // namespace rl
