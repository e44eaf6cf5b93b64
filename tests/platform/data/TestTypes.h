#pragma once
// Small component types for the data tests, and a registry of them.

#include <functional>
#include <string>
#include <vector>

#include "platform/data/Registry.h"

namespace rl::test {

enum class Mode { Slow, Fast };

// One field of every kind the registry supports.
struct Probe : Component {
  int32_t count = 0;
  float speed = 0.0f;
  bool flag = false;
  std::string label;
  Vec3 offset{0.0f};
  Quat turn = IdentityQuat();
  Mode mode = Mode::Slow;
  Ref<GameObject> target;
  Ref<Probe> partner;
  std::vector<int32_t> numbers;
  std::vector<std::string> names;
  std::vector<Ref<GameObject>> targets;
};

// A component with no fields, for references to a component type.
struct Marker : Component {};

// A type with checks of its own: `points` needs an entry, `limit` must not be negative.
struct Needy : Component {
  std::vector<Ref<GameObject>> points;
  int32_t limit = 0;
};

// Counts its Awake calls, to tell whether a built tree woke; a test may hook them.
struct Waker : Behaviour {
  static inline int awakened = 0;
  static inline std::function<void(Waker&)> onAwake;
  void Awake() override {
    ++awakened;
    if (onAwake) onAwake(*this);
  }
};

// The data tests' registry: these types, registered once.
const TypeRegistry& DataTestTypes();

}  // namespace rl::test
