#include "game/animals/loop_birds.hpp"

#include "engine/core/time.hpp"
#include "game/animals/clips.hpp"
#include "game/animals/named_kill.hpp"
#include "game/core/hunt_state.hpp"

namespace tl::game {

namespace {
using namespace animals;

// The loop birds:
//                        flight (played)   landing clip             field order
//   Duck_ControllerNew   "fly"             "FallingToHitTheFloor"   counter after heightAboveGround
//   Eagle_controllerNew  "flyNormal"       "hitTheGround"           counter directly after death
// Both: the loop starttarget, 2, 3, 4, starttarget, ..., never stopping at a point,
// next point within 3; the kill counts at the hit; identity myTransform's name.
constexpr MoveTest kFlightMoves = above(3.0f);
constexpr float kArrive = 3.0f;
constexpr LoopBirdTable kDuck{clips::kFly, {clips::kFallingToHitTheFloor, false}};
constexpr LoopBirdTable kEagle{clips::kFlyNormal, {clips::kHitTheGround, false}};
}  // namespace

namespace animals {

void LoopBird::startBird() {
    death = false;
    deadcount = true;
    if (GameObject* body = myTransform.get()) transformname = body->name();
}

HuntState& LoopBird::hunt() {
    if (!hunt_) hunt_ = &huntState(engine());
    return *hunt_;
}

void LoopBird::stepBird(const LoopBirdTable& table) {
    HuntState& state = hunt();
    if (state.gameover) return;
    if (!death && namePublished(state, transformname)) {
        death = true;
        // At the hit: it counts even if the hunt ends before it lands.
        if (deadcount) {
            state.killedanimals += 1;
            deadcount = false;
        }
    }
    if (death) {
        fallStep(*this, myTransform.get(), table.fall);
        return;
    }
    GameObject* body = myTransform.get();
    if (!body) return;  // a set-up without its body does nothing
    // Each leg reads `number` afresh, so a leg that ends lets the next act in the same frame.
    if (starttar && flyLeg(*body, starttarget, table.flight)) {
        number = 1;
        starttar = false;
    }
    if (number == 1 && flyLeg(*body, target2, table.flight)) number = 2;
    if (number == 2 && flyLeg(*body, target3, table.flight)) number = 3;
    if (number == 3 && flyLeg(*body, target4, table.flight)) number = 4;
    if (number == 4 && flyLeg(*body, starttarget, table.flight)) number = 1;
}

bool LoopBird::flyLeg(GameObject& body, const ObjectRef& point, std::string_view clip) {
    const GameObject* p = point.get();
    if (!p) return false;  // a set-up without its points does nothing
    const Vec3 from = body.position();
    const Vec3 toward = p->position() - from;
    distance = glm::length(toward);
    if (kFlightMoves.passes(distance)) {
        clips_.Play(&body, clip);
        flyTowards(body, from, toward, distance, moveSpeed, rotationSpeed, time().deltaTime);
    }
    return distance < kArrive;
}

}  // namespace animals

void Duck_ControllerNew::describe(TypeBuilder<Duck_ControllerNew>& t) {
    describeFlight(t);
    describeFall(t);
    t.field("counter", &Duck_ControllerNew::counter).field("deadcount", &Duck_ControllerNew::deadcount);
}
void Duck_ControllerNew::onStart() { startBird(); }
void Duck_ControllerNew::onUpdate() { stepBird(kDuck); }

void Eagle_controllerNew::describe(TypeBuilder<Eagle_controllerNew>& t) {
    describeFlight(t);
    t.field("counter", &Eagle_controllerNew::counter);
    describeFall(t);
    t.field("deadcount", &Eagle_controllerNew::deadcount);
}
void Eagle_controllerNew::onStart() { startBird(); }
void Eagle_controllerNew::onUpdate() { stepBird(kEagle); }

}  // namespace tl::game
