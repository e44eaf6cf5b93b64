#pragma once
// An enemy with an armoured hull: a body hit on a collider tagged "Enemy" finds the component
// with this interface on the collider's own object and gives it one step of damage. The tank is
// one; the hit rule knows only this.

namespace rl {

class HullHit {
 public:
  virtual ~HullHit() = default;
  // One step of damage from one hit on the hull.
  virtual void TakeHullHit() = 0;
};

}  // namespace rl
