#include "game/animals/charging_animal.hpp"

#include "engine/core/engine.hpp"
#include "kit/sound_effects.hpp"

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
    growl();
}

void ChargingAnimal::growl() {
    const GameObject* body = myTransform.get();
    const GameObject* hunter = player.get();
    if (!body || !hunter || glm::length(body->position() - hunter->position()) > kHearing) return;
    kit::playEffect(*this, growlSound);
}

}  // namespace tl::game::animals
