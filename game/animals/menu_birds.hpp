// Birds that are never hunted: the menu duck flying its three-point circuit,
// the menu eagle that stays where the scene put it, and the scenery duck that
// takes off one second after the menu state's signal (`MenuState::ducksFly`)
// and then circles four points.
#pragma once

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::game {

// Flies point3, point1, point2, point3, ... at the height the scene gave it.
class MenuDuck : public tl::Component {
public:
    ObjectRef Myself;
    float Speed = 3.0f;
    Vec3 targetPosition{0.0f};
    ObjectRef player;  // never read
    ObjectRef point1, point2, point3;
    int path = 0;

    static void describe(TypeBuilder<MenuDuck>& t);
    void onStart() override;
    void onUpdate() override;
};

// Marks a menu eagle; it does not move.
class MenuEagle : public tl::Component {
public:
    float distance = 0.0f;
    ObjectRef Myself;
    float moveSpeed = 6.0f;
    float rotationSpeed = 3.0f;
    ObjectRef point1, point2, point3;
    float number = 0.0f;

    static void describe(TypeBuilder<MenuEagle>& t);
    void onStart() override;
};

// At rest until `fire` is raised; one second later it flies one, two, three, four, one, ...
class DuckFly : public tl::Component {
public:
    float rotationSpeed = 3.0f;
    float flyspeed = 8.0f;
    ObjectRef one, two, three, four;
    ObjectRef target;
    float distance = 0.0f;  // never read
    bool flystate = false;

    static void describe(TypeBuilder<DuckFly>& t);
    void onStart() override;
    void onUpdate() override;

private:
    Routine wait();
    bool waitStarted_ = false;
};

}  // namespace tl::game
