#include "game/animals/charging_animal.hpp"

#include "engine/core/engine.hpp"
#include "game/animals/clips.hpp"
#include "game/core/hunt_state.hpp"
#include "kit/shot_state.hpp"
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

void ChargingAnimal::onUpdate() {
    // Also dead and frozen, so the body stays on the ground.
    followTerrain();
    const HuntState& hunt = huntState(engine());
    if (hunt.gameover) return;
    const ChargerTable& table = chargerTable();

    // The hunt's first shot, hit or miss, alarms every living charger.
    if (kit::shotState(engine()).firestatus && !death && !attackmode) {
        if (!looking_) startRoutine(look(table.lookSeconds));
        play(clips::kIdle);
    }

    if (!death && transformname == hunt.hitName && animstate) {
        kill(table.kill, &deathsound, animstate, death);
    }

    if (attackmode && !death) charge();

    // A dead charger goes no further either (it was alarmed before it could be hit).
    if (bulletfire || death) return;
    patrol(table.patrol);
}

Routine ChargingAnimal::look(float seconds) {
    looking_ = true;
    // Set before the wait, so the alarm already counts as taken during the look.
    bulletfire = true;
    co_await wait(seconds);
    attackmode = true;
    looking_ = false;
    growl();
}

void ChargingAnimal::growl() {
    const GameObject* body = myTransform.get();
    const GameObject* hunter = player.get();
    // At exactly 150 units the growl is still heard.
    if (!body || !hunter || glm::length(body->position() - hunter->position()) > kHearing) return;
    kit::playEffect(*this, growlSound);
}

}  // namespace tl::game::animals
