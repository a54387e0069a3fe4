#include "game/animals/loop_birds.hpp"

#include <cstring>

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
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
// A bird that works out its turn works out the next ones' beside it, up to this many in all.
constexpr size_t kFlockTurns = 3;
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
        const float dt = time().deltaTime;
        Quat facing = body.rotation();
        if (glm::dot(toward, toward) > 0.0f) facing = turn(facing, toward, distance, rotationSpeed * dt);
        stepAlong(body, from, facing, moveSpeed * dt);
    }
    return distance < kArrive;
}

namespace {
// Whether `t` was asked exactly these numbers: by their bits, so -0 and 0
// differ and the same NaN is the same question.
bool asks(const LookTurn& t, const Quat& q, const Vec3& d, float length, float fraction) {
    return std::memcmp(&t.current, &q, sizeof q) == 0 && std::memcmp(&t.direction, &d, sizeof d) == 0 &&
           std::memcmp(&t.length, &length, sizeof length) == 0 &&
           std::memcmp(&t.fraction, &fraction, sizeof fraction) == 0;
}
void ask(LookTurn& t, const Quat& q, const Vec3& d, float length, float fraction) {
    t.current = q;
    t.direction = d;
    t.length = length;
    t.fraction = fraction;
}
}  // namespace

Quat LoopBird::turn(const Quat& facing, const Vec3& toward, float length, float fraction) {
    if (aheadHeld_ && asks(ahead_, facing, toward, length, fraction)) {
        aheadHeld_ = false;
        return ahead_.turned;
    }
    ask(ahead_, facing, toward, length, fraction);
    LookTurn* turns[kFlockTurns] = {&ahead_};
    turnToLook(std::span(turns, 1 + nextBirdsTurns(time().deltaTime, std::span(turns + 1, kFlockTurns - 1))));
    return ahead_.turned;
}

size_t LoopBird::nextBirdsTurns(float dt, std::span<LookTurn*> out) const {
    // Between two birds of a flock stands the first one's Animation; a little more is looked through.
    constexpr size_t kLookAhead = 2 * kFlockTurns;
    size_t found = 0;
    for (size_t k = 1; found < out.size() && k <= kLookAhead; ++k) {
        Component* c = engine().upcomingUpdate(k);
        if (!c) break;
        if (&c->type() != &type()) continue;
        if (LookTurn* t = static_cast<LoopBird*>(c)->guessTurn(dt)) out[found++] = t;
    }
    return found;
}

LookTurn* LoopBird::guessTurn(float dt) {
    aheadHeld_ = false;
    if (death) return nullptr;
    const ObjectRef* leg = starttar ? &starttarget
                           : number == 1 ? &target2
                           : number == 2 ? &target3
                           : number == 3 ? &target4
                           : number == 4 ? &starttarget
                                         : nullptr;
    const GameObject* body = myTransform.get();
    const GameObject* p = leg ? leg->get() : nullptr;
    if (!body || !p) return nullptr;
    const Vec3 toward = p->position() - body->position();
    const float length = glm::length(toward);
    // Arriving, it takes the next leg: not worth guessing.
    if (!kFlightMoves.passes(length) || !(glm::dot(toward, toward) > 0.0f)) return nullptr;
    ask(ahead_, body->rotation(), toward, length, rotationSpeed * dt);
    aheadHeld_ = true;
    return &ahead_;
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
