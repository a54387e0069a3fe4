// The wolf: patrols four points until the hunt's first shot, looks for 3 s,
// runs its five attack points and then goes for the player and bites.
#pragma once

#include "game/animals/charging_animal.hpp"

namespace tl::game {

// attacknumber: 1 to 5 the attack points, 6 the player.
class Wolf_Controller : public animals::ChargingAnimal {
public:
    ObjectRef attackpoint3;
    ObjectRef attackpoint4;
    ObjectRef attackpoint5;

    static void describe(TypeBuilder<Wolf_Controller>& t);
    void onStart() override;

private:
    const animals::ChargerTable& chargerTable() const override;
    void charge() override;
};

}  // namespace tl::game
