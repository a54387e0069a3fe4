// The lion: the wolf's patrol and look (2 s), a route of two attack points,
// then the player, clawed from `attackdistance`.
#pragma once

#include "game/animals/charging_animal.hpp"

namespace tl::game {

// attacknumber: 1 and 2 the attack points, 3 the player.
class LionController : public animals::ChargingAnimal {
public:
    float attackdistance = 0;   // claws while the player is nearer; 0 never harms

    static void describe(TypeBuilder<LionController>& t);
    void onStart() override;

private:
    const animals::ChargerTable& chargerTable() const override;
    void charge() override;
};

}  // namespace tl::game
