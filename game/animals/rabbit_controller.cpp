#include "game/animals/rabbit_controller.hpp"

#include "game/animals/clips.hpp"
#include "game/animals/named_kill.hpp"
#include "game/core/hunt_state.hpp"

namespace tl::game {

namespace {
using namespace animals;

// The roaming rabbit's differences from the roaming bears:
//   alarm            none: it roams for the whole hunt
//   walk             "walk" cross-faded 0.1 s every frame
//   kill             by the published Hit_Body name: sound, "die", shape off; killedanimals
constexpr float kWalkFade = 0.1f;
}  // namespace

void Rabbit_Controller::describe(TypeBuilder<Rabbit_Controller>& t) {
    t.field("Myself", &Rabbit_Controller::Myself)
        .field("Speed", &Rabbit_Controller::Speed)
        .field("targetPosition", &Rabbit_Controller::targetPosition)
        .field("player", &Rabbit_Controller::player)
        .field("path", &Rabbit_Controller::path)
        .field("way1", &Rabbit_Controller::way1)
        .field("way2", &Rabbit_Controller::way2)
        .field("way3", &Rabbit_Controller::way3)
        .field("objname", &Rabbit_Controller::objname)
        .field("animstatus", &Rabbit_Controller::animstatus)
        .field("death", &Rabbit_Controller::death)
        .field("deathsound", &Rabbit_Controller::deathsound);
}

void Rabbit_Controller::onStart() {
    animstatus = true;
    death = false;
    objname = gameObject().name();
    drawOrder();
    if (!huntState(engine()).gameover) crossFade(clips::kWalk, kWalkFade);
    takeTarget(way3);
}

void Rabbit_Controller::onUpdate() {
    followTerrain();
    if (huntState(engine()).gameover || death) return;
    if (namePublished(*this, objname) && animstatus) {
        kill(namedKill(false), &deathsound);
        return;
    }
    crossFade(clips::kWalk, kWalkFade);
    roam();
}

}  // namespace tl::game
