#pragma once
// The flight every enemy shot shares (a soldier's bullet and a tank's shell alike): pushed along
// its own forward axis by the Rigidbody on its object every frame, and gone a set time after it
// starts unless a collision ends it first.

#include <vector>

#include "platform/data/Registry.h"
#include "platform/engine/Component.h"

namespace rl {

class Rigidbody;

// The Rigidbody the shot flies by (null without one), looked up once at Awake.
Rigidbody* FlightBody(const Behaviour& shot);

// At Start: the shot's object is removed `lifetime` seconds later.
void StartFlight(const Behaviour& shot, float lifetime);

// Each Update: `body` (nothing without one) is pushed along the shot's forward axis at
// `acceleration` units/s².
void PushForward(const Behaviour& shot, Rigidbody* body, float acceleration);

// The load check every shot registers: it needs a Rigidbody on its object to fly.
void CheckFlightBody(const Component& shot, std::vector<FieldProblem>& out);

}  // namespace rl
