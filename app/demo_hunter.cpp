#include "app/demo_hunter.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/physics.hpp"
#include "game/core/hunt_state.hpp"
#include "game/hunt/hit_receivers.hpp"
#include "kit/gun_handle.hpp"
#include "kit/input_controller.hpp"
#include "kit/view.hpp"

namespace tl::app {

namespace {

kit::InputController* viewOf(Engine& engine) { return engine.findObjectOfType<kit::InputController>(); }

}  // namespace

int DemoHunter::kills() const {
    const game::HuntState& h = game::huntState(engine_);
    return h.killedanimals + h.headshoots + h.bodyshoots;
}

bool DemoHunter::inSight(const GameObject& animal) const {
    kit::InputController* view = viewOf(engine_);
    if (!view) return false;
    const Vec3 eye = view->viewPosition();
    RaycastHit hit;
    return engine_.physics().raycast(eye, kit::aimPoint(animal) - eye, kInfinity, hit) && hit.object.get() == &animal;
}

// An animal in sight that has not died yet, of the hinted kind first, nearest
// first; the ones given up on get another round once no other is in sight.
GameObject* DemoHunter::pickTarget() {
    kit::InputController* view = viewOf(engine_);
    if (!view) return nullptr;
    std::vector<GameObject*> live;
    for (Component* c : engine_.components())
        if (dynamic_cast<game::Hit_Body*>(c) && c->gameObject().activeInHierarchy()) live.push_back(&c->gameObject());
    // The kind the hunt's hint names first, as a player reads it; then the nearest.
    const std::string& hint = game::huntState(engine_).hint;
    const auto wanted = [&](const GameObject* a) { return !a->tag().empty() && hint.find(a->tag()) != std::string::npos; };
    const Vec3 eye = view->viewPosition();
    std::sort(live.begin(), live.end(), [&](GameObject* a, GameObject* b) {
        if (wanted(a) != wanted(b)) return wanted(a);
        return glm::length(kit::aimPoint(*a) - eye) < glm::length(kit::aimPoint(*b) - eye);
    });
    for (int round = 0; round < 2; ++round) {
        for (GameObject* a : live)
            if (!counted_.count(a->name()) && !givenUp_.count(a->name()) && inSight(*a)) return a;
        givenUp_.clear();
    }
    return nullptr;
}

void DemoHunter::fireAt(GameObject& animal, const Vec3& velocity) {
    kit::InputController* view = viewOf(engine_);
    const Vec3 now = kit::aimPoint(animal);
    const kit::GunHandle* gun = view->gun();
    if (!gun) return;
    const float flight = glm::length(now - view->viewPosition()) / std::max(gun->bulletValues().shootingForce, 1.0f);
    view->aimAt(now + velocity * (flight + engine_.time().deltaTime));
    const double t = engine_.time().time;
    switch (view->fire()) {
        case kit::FireResult::Fired:
            ++shots_;
            ++shotsAtTarget_;
            waitUntil_ = t + kShotWait;
            break;
        case kit::FireResult::Reloading:
        case kit::FireResult::Empty:
            break;  // aim on; fire when loaded
        default:
            waitUntil_ = t + kShotWait;
    }
}

// Whether the target is still worth a shot; a hit one is given time to count.
bool DemoHunter::keepTarget(GameObject& animal, double t) {
    if (kills() > killsBefore_) {
        counted_.insert(targetName_);  // dead, though its body's shape stays
        return false;
    }
    if (hitAt_ < 0 && game::huntState(engine_).hitName == targetName_) hitAt_ = t;
    if (hitAt_ >= 0) {
        if (t - hitAt_ < kFallWait) return true;
        givenUp_.insert(targetName_);
        return false;
    }
    if (shotsAtTarget_ >= kShotsPerTarget) {
        givenUp_.insert(targetName_);
        return false;
    }
    return animal.activeInHierarchy() && inSight(animal);
}

void DemoHunter::act() {
    const double t = engine_.time().time;
    GameObject* animal = target_.get();
    // The target is followed every frame, so its velocity is one frame's move.
    Vec3 velocity{0.0f};
    if (animal) {
        const Vec3 now = kit::aimPoint(*animal);
        velocity = (now - lastCentre_) / std::max(engine_.time().deltaTime, 1e-4f);
        lastCentre_ = now;
    }
    if (t < waitUntil_ || !viewOf(engine_)) return;
    if (animal && !keepTarget(*animal, t)) animal = nullptr;
    if (animal && hitAt_ >= 0) return;  // waiting for it to land
    if (!animal) {
        animal = pickTarget();
        target_ = animal ? animal->ref() : ObjectRef{};
        targetName_ = animal ? animal->name() : std::string{};
        shotsAtTarget_ = 0;
        killsBefore_ = kills();
        hitAt_ = -1.0;
        if (animal) lastCentre_ = kit::aimPoint(*animal);
        return;  // a frame more, to see where it is going
    }
    fireAt(*animal, velocity);
}

}  // namespace tl::app
