#pragma once
// Physics layers and the collision matrix (assets/config/physics.json). An object's layer is its
// GameObject::layer(); two colliders can touch only when the matrix lets their layers meet. Ray
// casts pick layers with a mask of their own.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Value.h"

namespace rl {

using LayerMask = uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
inline constexpr int kLayerCount = 32;

class PhysicsLayers {
 public:
  // The game's layers when no file is read: "World" (0), "Player" (1), "EnemyHitBox" (2),
  // "EnemyBullet" (3), "TankShell" (4), "Effects" (5), with the matrix of assets/config/physics.json.
  static PhysicsLayers Default();

  // Reads {"layers": [names, layer 0 first], "ignore": [[a, b], ...]}. Every problem is one
  // "pointer: message" in `problems`; with any problem the result is empty.
  static std::optional<PhysicsLayers> FromValue(const Value& v, std::vector<std::string>& problems);
  // The file's problems come as "file:pointer: message"; a missing or broken file is one line. A
  // file the game cannot play with (PairingProblems) is refused too.
  static std::optional<PhysicsLayers> Load(const std::filesystem::path& file, std::vector<std::string>& problems);
  // The layers the game names that are missing, and the pairs of them it relies on that do not
  // collide (World and Player: the player stands on the ground; docs/platform-components.md), as
  // "pointer: message".
  std::vector<std::string> PairingProblems() const;
  // For a run: the file's layers; the built-in ones when it is missing, or when it has problems
  // (then each is one error line in the log).
  static PhysicsLayers LoadOrDefault(const std::filesystem::path& file);

  // The layer's number, or nullopt for a name no layer has.
  std::optional<int> Find(std::string_view name) const;
  // The layer's name, or empty for a number no layer has.
  std::string Name(int layer) const;
  bool Defined(int layer) const {
    return layer >= 0 && layer < kLayerCount && !names_[static_cast<size_t>(layer)].empty();
  }
  // The layers that `layer` can touch (none for an undefined layer).
  LayerMask CollidesWith(int layer) const {
    return layer >= 0 && layer < kLayerCount ? matrix_[static_cast<size_t>(layer)] : 0u;
  }
  bool Collide(int a, int b) const { return b >= 0 && b < kLayerCount && (CollidesWith(a) >> b & 1u) != 0; }
  // The mask of the named layers; names no layer has go to `unknown`.
  LayerMask MaskOf(const std::vector<std::string>& names, std::vector<std::string>* unknown = nullptr) const;
  size_t count() const;

  void Ignore(int a, int b);

 private:
  std::array<std::string, kLayerCount> names_{};
  std::array<LayerMask, kLayerCount> matrix_{};
};

}  // namespace rl
