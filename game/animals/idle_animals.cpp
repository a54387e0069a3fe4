#include "game/animals/idle_animals.hpp"

#include "game/animals/clips.hpp"
#include "game/animals/named_kill.hpp"
#include "game/core/hunt_state.hpp"

namespace tl::game {

namespace {
using namespace animals;

// What tells the three apart:
//                    terrain   identity               while alive               kill extra
//   Wolf_Idle        followed  myTransform's name     no clip of its own        -
//   BoarController_  followed  its own object's name  "idle" every frame        tag "deadbody"
//     Idle                     (the body too)
//   Rabbit_Idle      not       its own object's name  "idle" cross-faded 0.1 s  -
//                              (the body is Myself)
constexpr float kIdleFade = 0.1f;
}  // namespace

// --- Wolf_Idle -------------------------------------------------------------------

void Wolf_Idle::describe(TypeBuilder<Wolf_Idle>& t) {
    t.field("myTransform", &Wolf_Idle::myTransform)
        .field("transformname", &Wolf_Idle::transformname)
        .field("death", &Wolf_Idle::death)
        .field("animstate", &Wolf_Idle::animstate)
        .field("deathsound", &Wolf_Idle::deathsound);
}

void Wolf_Idle::onStart() {
    death = false;
    animstate = true;
    if (GameObject* body = myTransform.get()) transformname = body->name();
}

void Wolf_Idle::onUpdate() {
    followTerrain(myTransform.get(), ground_);
    if (huntState(engine()).gameover || death || !animstate || !namePublished(*this, transformname)) return;
    ClipPlayer once;  // one kill: the lookup is not kept
    killBody(*this, myTransform.get(), once, namedKill(false), &deathsound, animstate, death);
}

// --- BoarController_Idle -----------------------------------------------------------

void BoarController_Idle::describe(TypeBuilder<BoarController_Idle>& t) {
    t.field("myTransform", &BoarController_Idle::myTransform)
        .field("player", &BoarController_Idle::player)
        .field("transformname", &BoarController_Idle::transformname)
        .field("death", &BoarController_Idle::death)
        .field("animstate", &BoarController_Idle::animstate)
        .field("deathsound", &BoarController_Idle::deathsound);
}

void BoarController_Idle::onStart() {
    death = false;
    animstate = true;
    myTransform = gameObject().ref();
    transformname = gameObject().name();
}

void BoarController_Idle::onUpdate() {
    followTerrain(myTransform.get(), ground_);
    if (huntState(engine()).gameover || death) return;
    if (!namePublished(*this, transformname)) {
        clips_.Play(myTransform.get(), clips::kIdle);
        return;
    }
    if (!animstate) return;
    killBody(*this, myTransform.get(), clips_, namedKill(true), &deathsound, animstate, death);
}

// --- Rabbit_Idle -------------------------------------------------------------------

void Rabbit_Idle::describe(TypeBuilder<Rabbit_Idle>& t) {
    t.field("Myself", &Rabbit_Idle::Myself)
        .field("player", &Rabbit_Idle::player)
        .field("objname", &Rabbit_Idle::objname)
        .field("animstatus", &Rabbit_Idle::animstatus)
        .field("death", &Rabbit_Idle::death)
        .field("deathsound", &Rabbit_Idle::deathsound);
}

void Rabbit_Idle::onStart() {
    animstatus = true;
    death = false;
    objname = gameObject().name();
}

void Rabbit_Idle::onUpdate() {
    // It does not follow the ground.
    if (huntState(engine()).gameover || death) return;
    if (namePublished(*this, objname) && animstatus) {
        killBody(*this, Myself.get(), clips_, namedKill(false), &deathsound, animstatus, death);
        return;
    }
    clips_.CrossFade(Myself.get(), clips::kIdle, kIdleFade);
}

}  // namespace tl::game
