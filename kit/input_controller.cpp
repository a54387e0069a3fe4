#include "kit/input_controller.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"
#include "engine/registry.hpp"
#include "kit/gun_handle.hpp"
#include "kit/hunt_rules.hpp"
#include "kit/kit_keys.hpp"
#include "kit/view.hpp"

namespace tl::kit {

const char* fireResultText(FireResult r) {
    switch (r) {
        case FireResult::Fired: return "fired";
        case FireResult::HuntRules: return "the hunt does not allow firing now";
        case FireResult::Reloading: return "reloading";
        case FireResult::Empty: return "no bullet loaded";
        case FireResult::NoGun: return "no gun handle on the player";
    }
    return "?";
}

void InputController::describe(TypeBuilder<InputController>& t) {
    t.field("yaw", &InputController::yaw)
        .field("pitch", &InputController::pitch)
        .field("lookSpeed", &InputController::lookSpeed)
        .field("minPitch", &InputController::minPitch)
        .field("maxPitch", &InputController::maxPitch)
        .shared("firestatus", &InputController::firestatus)
        .shared("firecount", &InputController::firecount)
        .op("Fire", &InputController::Fire)
        .op("Look", &InputController::Look)
        .op("AimAt", &InputController::aimAt);
}

void InputController::onStart() {
    firestatus = false;
    firecount = 0;
    engine().setTargetFrameRate(60);
    readView();
    setView(yaw, pitch);
}

void InputController::onUpdate() { readView(); }

void InputController::readView() {
    const YawPitch v = yawPitchOf(viewForward());
    yaw = v.yaw;
    pitch = v.pitch;
}

FireResult InputController::fire() {
    if (!fireAllowed(engine())) return FireResult::HuntRules;
    GunHandle* g = gun();
    if (!g) return FireResult::NoGun;
    if (g->reloading) return FireResult::Reloading;
    if (g->bulletsLoaded <= 0) return FireResult::Empty;
    g->gameObject().sendMessage(kShootMessage);
    firestatus = true;
    ++firecount;
    keys().setInt(keys::kShoot, 1);
    return FireResult::Fired;
}

bool InputController::look(float dx, float dy) {
    if (!aimAllowed(engine())) return false;
    const GunHandle* g = gun();
    const float speed = lookSpeed * (g ? g->lookScale() : 1.0f);
    readView();
    // Dragging up (negative dy on a screen whose y grows downwards) looks up.
    setView(yaw + dx * speed, pitch - dy * speed);
    return true;
}

void InputController::aimAt(const Vec3& point) {
    const Vec3 d = point - viewPosition();
    if (glm::dot(d, d) <= 0.0f) return;
    const YawPitch v = yawPitchOf(d);
    setView(v.yaw, v.pitch);
}

void InputController::setView(float y, float p) {
    y = std::fmod(y, 360.0f);
    if (y > 180.0f) y -= 360.0f;
    if (y <= -180.0f) y += 360.0f;
    yaw = y;
    pitch = std::clamp(p, minPitch, maxPitch);
    gameObject().setRotation(viewRotation(yaw, pitch));
}

Vec3 InputController::viewPosition() const { return gameObject().position(); }
Vec3 InputController::viewForward() const { return gameObject().forward(); }
GunHandle* InputController::gun() const { return gameObject().getComponent<GunHandle>(); }

}  // namespace tl::kit
