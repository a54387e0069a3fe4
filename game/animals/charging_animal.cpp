#include "game/animals/charging_animal.hpp"

namespace tl::game::animals {

void ChargingAnimal::startCharger() {
    attacknumber = 1;
    bulletfire = false;
    death = false;
    animstate = true;
    attackmode = false;
    if (GameObject* body = myTransform.get()) transformname = body->name();
}

Routine ChargingAnimal::look(float seconds) {
    looking_ = true;
    bulletfire = true;
    co_await wait(seconds);
    attackmode = true;
    looking_ = false;
}

}  // namespace tl::game::animals
