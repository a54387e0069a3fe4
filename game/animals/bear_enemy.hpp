// The roaming bear: walks between the tagged targets in a random order until
// the hunt's first shot, then, while the player is within 80 units, runs over
// two tagged attack points and at the player. Alive 2 s after a bite, it ends the hunt.
#pragma once

#include "game/animals/ground_movement.hpp"

namespace tl::game {

class BearEnemy : public animals::RoamingBear {
public:
    bool playertarget = false;  // the attack points are done: going for the player

    static void describe(TypeBuilder<BearEnemy>& t);
    void onStart() override;
    void onUpdate() override;

private:
    void charge();
    void runTowards(const Vec3& point, float speed);
    Routine waitfordeath();
};

}  // namespace tl::game
