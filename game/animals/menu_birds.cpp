/*
 * Moves the menu's birds between points given as object references, playing their flight clip on
 * the way. MenuDuck flies straight to a stored position and changes target on arrival there, while
 * DuckFly steers towards a target object and changes it when merely near a point. DuckFly takes
 * off through two flags: the shared ducksFly starts a one-second routine, and that routine sets
 * flystate, which opens the movement code.
 */
#include "game/animals/menu_birds.hpp"

#include <glm/geometric.hpp>

#include "engine/animation/animation.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "game/animals/clips.hpp"
#include "game/core/hunt_state.hpp"

namespace tl::game {

namespace {
constexpr float kFade = 0.1f;
constexpr float kNear = 2.0f;  // DuckFly: how close to a point counts as passing it

void crossFadeFly(const ObjectRef& bird) {
    if (GameObject* o = bird.get())
        if (auto* a = o->getComponent<Animation>()) a->CrossFade(clips::kFly, kFade);
}

// A reference that yields no object gives the world origin, so a bird with a missing point heads
// there instead of stopping.
Vec3 positionOf(const ObjectRef& o) { return o.get() ? o.get()->position() : Vec3{0.0f}; }
}  // namespace

void MenuDuck::describe(TypeBuilder<MenuDuck>& t) {
    t.field("Myself", &MenuDuck::Myself)
        .field("Speed", &MenuDuck::Speed)
        .field("targetPosition", &MenuDuck::targetPosition)
        .field("player", &MenuDuck::player)
        .field("point1", &MenuDuck::point1)
        .field("point2", &MenuDuck::point2)
        .field("point3", &MenuDuck::point3)
        .field("path", &MenuDuck::path);
}

// path and targetPosition must agree: 0 goes with point3, 1 with point1, 2 with point2. Both are
// set here, so earlier values are overwritten.
void MenuDuck::onStart() {
    Myself = object();
    path = 0;
    crossFadeFly(Myself);
    targetPosition = positionOf(point3);
}

void MenuDuck::onUpdate() {
    GameObject& duck = gameObject();
    crossFadeFly(Myself);
    // Three tests in a row: a duck standing on a point moves its target on once per test.
    if (positionsEqual(duck.position(), targetPosition) && path == 0) {
        path = 1;
        targetPosition = positionOf(point1);
    }
    // Reached in the same frame as the switch to point1, this passes only if the duck is already
    // there, height included, since the new target is not levelled yet.
    if (positionsEqual(duck.position(), targetPosition) && path == 1) {
        path = 2;
        targetPosition = positionOf(point2);
    }
    if (positionsEqual(duck.position(), targetPosition) && path == 2) {
        path = 0;
        targetPosition = positionOf(point3);
    }
    // Must follow the tests, which may have stored a point's own height. With the duck at height 5
    // and the point at 2, the target becomes 5, so the duck neither pitches nor sinks, and the
    // next frame's test depends on x and z.
    targetPosition.y = duck.position().y;  // level flight
    lookAt(duck, targetPosition);
    duck.setPosition(moveTowards(duck.position(), targetPosition, Speed * time().deltaTime));
}

void MenuEagle::describe(TypeBuilder<MenuEagle>& t) {
    t.field("distance", &MenuEagle::distance)
        .field("Myself", &MenuEagle::Myself)
        .field("moveSpeed", &MenuEagle::moveSpeed)
        .field("rotationSpeed", &MenuEagle::rotationSpeed)
        .field("point1", &MenuEagle::point1)
        .field("point2", &MenuEagle::point2)
        .field("point3", &MenuEagle::point3)
        .field("number", &MenuEagle::number);
}

void MenuEagle::onStart() {
    number = 1.0f;
    Myself = object();
}

void DuckFly::describe(TypeBuilder<DuckFly>& t) {
    t.field("rotationSpeed", &DuckFly::rotationSpeed)
        .field("flyspeed", &DuckFly::flyspeed)
        .field("one", &DuckFly::one)
        .field("two", &DuckFly::two)
        .field("three", &DuckFly::three)
        .field("four", &DuckFly::four)
        .field("target", &DuckFly::target)
        .field("distance", &DuckFly::distance)
        .field("flystate", &DuckFly::flystate)
        .shared("fire", &menuState, &MenuState::ducksFly);
}

// Lowers the shared signal too, so one raised before this start is lost.
void DuckFly::onStart() {
    flystate = false;
    menuState(engine()).ducksFly = false;
    target = one;
}

Routine DuckFly::wait() {
    // The tl:: is needed: inside the class, plain wait names this member routine.
    co_await tl::wait(1.0f);
    flystate = true;
}

void DuckFly::onUpdate() {
    // ducksFly may stay up for many frames; waitStarted_ keeps the routine to a single start.
    // Lowering the signal afterwards does not stop the duck.
    if (menuState(engine()).ducksFly && !waitStarted_) {
        waitStarted_ = true;
        startRoutine(wait());
    }
    if (!flystate) return;
    GameObject& duck = gameObject();
    if (auto* a = duck.getComponent<Animation>()) a->Play(clips::kFly);
    const Vec3 d = positionOf(target) - duck.position();
    // Turns by a fraction of what remains, then advances along the new heading. With speeds 3 and
    // 8 and a 0.02 s frame, that is 0.06 of the turn and 0.16 units, so the path curves and may
    // miss the exact point.
    duck.setRotation(slerp(duck.rotation(), lookRotation(d), rotationSpeed * time().deltaTime));
    duck.setPosition(duck.position() + duck.forward() * flyspeed * time().deltaTime);
    // Each test looks at a point, not at the current target: the last one near wins.
    const Vec3 p = duck.position();
    if (glm::length(p - positionOf(one)) < kNear) target = two;
    if (glm::length(p - positionOf(two)) < kNear) target = three;
    if (glm::length(p - positionOf(three)) < kNear) target = four;
    if (glm::length(p - positionOf(four)) < kNear) target = one;
}

}  // namespace tl::game
