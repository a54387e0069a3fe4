// The roaming birds, duck and eagle: they fly level between the objects
// tagged "target1".."target3" in an order drawn when the scene starts; a shot
// bird falls, and its kill counts once it lands.
#pragma once

#include "game/animals/falling_bird.hpp"

namespace tl::game {

namespace animals {

// What the two roaming birds differ in.
struct RoamingBirdTable {
    std::string_view flight;  // cross-faded while it flies
    FallTable fall;
};

class RoamingBird : public TaggedRoamer, public FallingBird {
protected:
    template <class T>
    static void describeBird(TypeBuilder<T>& t) {
        t.field("Myself", &RoamingBird::Myself)
            .field("myobject", &RoamingBird::myobject)
            .field("Speed", &RoamingBird::Speed)
            .field("targetPosition", &RoamingBird::targetPosition)
            .field("player", &RoamingBird::player)
            .field("path", &RoamingBird::path)
            .field("way1", &RoamingBird::way1)
            .field("way2", &RoamingBird::way2)
            .field("way3", &RoamingBird::way3)
            .field("objname", &RoamingBird::objname)
            .field("death", &RoamingBird::death)
            .field("falltogroud", &RoamingBird::falltogroud)
            .field("falltogroundplayed", &RoamingBird::falltogroundplayed)
            .field("falltogroudname", &RoamingBird::falltogroudname)
            .field("grounded", &RoamingBird::grounded)
            .field("fallen", &RoamingBird::fallen)
            .field("heightAboveGround", &RoamingBird::heightAboveGround)
            .field("counter", &RoamingBird::counter);
    }
    void startBird(const RoamingBirdTable& table);
    void stepBird(const RoamingBirdTable& table);
};

}  // namespace animals

class Duck_Controller : public animals::RoamingBird {
public:
    static void describe(TypeBuilder<Duck_Controller>& t);
    void onStart() override;
    void onUpdate() override;
};

class Eagle_Controller : public animals::RoamingBird {
public:
    static void describe(TypeBuilder<Eagle_Controller>& t);
    void onStart() override;
    void onUpdate() override;
};

}  // namespace tl::game
