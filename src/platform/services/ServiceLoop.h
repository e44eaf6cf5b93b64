#pragma once
// Delivers the stand-ins' answers and events on the main thread, in the frame loop: the world
// steps the loop in its services phase, right after the frame's input and before any Start or
// Update. Due times count unscaled time, so a frozen game (time scale 0) still gets its ads
// loaded and its sign-in answered. An answer is never delivered inside the call that asked for
// it, not even with no latency: it comes in the next services phase.

#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

#include "platform/engine/World.h"

namespace rl {

class ServiceLoop final : public WorldSystem {
 public:
  ServiceLoop() = default;
  ~ServiceLoop() override;
  ServiceLoop(const ServiceLoop&) = delete;
  ServiceLoop& operator=(const ServiceLoop&) = delete;

  // Steps with `world` from now on, counting its unscaled time; detaches itself when destroyed
  // (or call Detach before the world dies).
  void Attach(World& world);
  void Detach();

  // Runs `fn` in the first services phase at or after `seconds` (unscaled) from now: a wait of a
  // whole number of frames ends in that frame, whatever the rounding of float frame times. Calls
  // due in the same phase run in due order, then in the order they were posted.
  void Post(double seconds, std::function<void()> fn);
  // Unscaled seconds since the attached world started (0 before Attach).
  double now() const;
  size_t pending() const { return queue_.size(); }

  void Step(World& world, float scaledDeltaTime) override;

 private:
  struct Item {
    double due;
    uint64_t seq;
    std::function<void()> fn;
  };
  struct Later {
    bool operator()(const Item& a, const Item& b) const { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
  };
  World* world_ = nullptr;
  std::priority_queue<Item, std::vector<Item>, Later> queue_;
  uint64_t nextSeq_ = 0;
};

}  // namespace rl
