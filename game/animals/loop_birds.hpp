// The loop birds, duck and eagle: they fly a loop of four points, turning
// smoothly, climbing and diving; a shot bird counts at once and falls.
#pragma once

#include <span>
#include <string>

#include "engine/core/transform.hpp"
#include "game/animals/falling_bird.hpp"

namespace tl::game {

struct HuntState;

namespace animals {

// What the two loop birds differ in.
struct LoopBirdTable {
    std::string_view flight;  // played while it flies
    FallTable fall;
};

class LoopBird : public tl::Component, public FallingBird {
public:
    float moveSpeed = 3;      // units per second
    float rotationSpeed = 3;  // turn rate: slerp fraction per second
    ObjectRef starttarget;    // the loop's first point, where it returns
    ObjectRef target2;
    ObjectRef target3;
    ObjectRef target4;
    ObjectRef myTransform;    // the body: moved, turned, animated, start of the ray; its name is the identity
    float distance = 0;       // to the point of the current leg
    bool starttar = true;     // still on the first leg
    float number = 0;         // the current leg, 0 to 4
    std::string transformname;
    bool death = false;
    bool deadcount = true;    // the kill is still to be counted

protected:
    // The fields from `moveSpeed` to `death`, in their order.
    template <class T>
    static void describeFlight(TypeBuilder<T>& t) {
        t.field("moveSpeed", &LoopBird::moveSpeed)
            .field("rotationSpeed", &LoopBird::rotationSpeed)
            .field("starttarget", &LoopBird::starttarget)
            .field("target2", &LoopBird::target2)
            .field("target3", &LoopBird::target3)
            .field("target4", &LoopBird::target4)
            .field("myTransform", &LoopBird::myTransform)
            .field("myobject", &LoopBird::myobject)
            .field("distance", &LoopBird::distance)
            .field("starttar", &LoopBird::starttar)
            .field("number", &LoopBird::number)
            .field("transformname", &LoopBird::transformname)
            .field("death", &LoopBird::death);
    }
    // The fall's fields from `falltogroud` to `heightAboveGround`.
    template <class T>
    static void describeFall(TypeBuilder<T>& t) {
        t.field("falltogroud", &LoopBird::falltogroud)
            .field("falltogroundplayed", &LoopBird::falltogroundplayed)
            .field("falltogroudname", &LoopBird::falltogroudname)
            .field("grounded", &LoopBird::grounded)
            .field("fallen", &LoopBird::fallen)
            .field("heightAboveGround", &LoopBird::heightAboveGround);
    }
    void startBird();
    void stepBird(const LoopBirdTable& table);

private:
    // One leg of the body: flies towards the point while farther than 3; true on arrival (within 3).
    bool flyLeg(GameObject& body, const ObjectRef& point, std::string_view clip);
    // The flight step's turn from `facing` towards looking along `toward`: the
    // one worked out ahead when it was asked the same numbers, to the bit (its
    // answer depends on them alone); else worked out now, and the next loop
    // bird's beside it.
    Quat turn(const Quat& facing, const Vec3& toward, float length, float fraction);
    // The turns the next loop birds of this kind in this frame's order will
    // ask for if nothing changes before they step, asked of them, into `out`; how many.
    size_t nextBirdsTurns(float dt, std::span<LookTurn*> out) const;
    // This bird's, or nullptr when there is none to guess.
    LookTurn* guessTurn(float dt);
    // The engine's hunt state, looked up at the first step: it lives as long as the engine.
    HuntState& hunt();
    ClipPlayer clips_;
    HuntState* hunt_ = nullptr;
    LookTurn ahead_;           // a turn worked out for this bird
    bool aheadHeld_ = false;   // ahead_.turned answers ahead_'s numbers
};

}  // namespace animals

class Duck_ControllerNew : public animals::LoopBird {
public:
    static void describe(TypeBuilder<Duck_ControllerNew>& t);
    void onStart() override;
    void onUpdate() override;
};

class Eagle_controllerNew : public animals::LoopBird {
public:
    static void describe(TypeBuilder<Eagle_controllerNew>& t);
    void onStart() override;
    void onUpdate() override;
};

}  // namespace tl::game
