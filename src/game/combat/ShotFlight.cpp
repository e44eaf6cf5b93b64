/*
 * Stateless helpers that a shot calls in turn: find the body at Awake, schedule removal at Start,
 * push each Update. The shot keeps the body pointer itself.
 */
#include "game/combat/ShotFlight.h"

#include "platform/engine/World.h"
#include "platform/physics/Rigidbody.h"

namespace rl {

Rigidbody* FlightBody(const Behaviour& shot) { return shot.gameObject().GetComponent<Rigidbody>(); }

void StartFlight(const Behaviour& shot, float lifetime) { shot.world().Destroy(&shot.gameObject(), lifetime); }

void PushForward(const Behaviour& shot, Rigidbody* body, float acceleration) {
  if (body) body->AddForce(shot.transform().forward() * acceleration, ForceMode::Acceleration);
}

void CheckFlightBody(const Component& shot, std::vector<FieldProblem>& out) {
  // The field name is empty because the problem lies with the object, not with a field.
  if (!shot.gameObject().GetComponent<Rigidbody>()) out.push_back({"", "needs a Rigidbody on its object to fly"});
}

}  // namespace rl
