/*
 * Turns touches, keys, mouse and controller input into view turns, shots, zoom steps and reloads.
 * An update first copies yaw and pitch from the object's rotation, then adds up the frame's turns
 * in pixels for look(), and acts on buttons last, so a shot is sent after the view has turned. The
 * object's rotation is the real view: look() and aimAt() both change it through setView, which
 * keeps the copy in step. The pinch and aiming-touch state lives across frames and decides whether
 * a finger aims, taps or zooms.
 */
#include "kit/input_controller.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/gui/gui.hpp"
#include "engine/input/input.hpp"
#include "engine/core/registry.hpp"
#include "engine/store/key_store.hpp"
#include "kit/gun_handle.hpp"
#include "kit/controls.hpp"
#include "kit/hunt_rules.hpp"
#include "kit/kit_keys.hpp"
#include "kit/shot_state.hpp"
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
        .shared("firestatus", &shotState, &ShotState::firestatus)
        .shared("firecount", &shotState, &ShotState::firecount)
        .op("Fire", &InputController::Fire)
        .op("Look", &InputController::Look)
        .op("AimAt", &InputController::aimAt);
}

void InputController::onStart() {
    ShotState& shots = shotState(engine());
    shots.firestatus = false;
    shots.firecount = 0;
    engine().setTargetFrameRate(60);
    // Passing the object's own rotation through setView brings the starting pitch inside minPitch
    // and maxPitch.
    readView();
    setView(yaw, pitch);
}

void InputController::onCreate() { viewCamera(gameObject()); }

void InputController::onUpdate() {
    readView();
    readInput();
}

void InputController::readInput() {
    Input& in = engine().input();
    // Runs before readTouches, which needs this frame's pinched_ to drop the drag and the tap of a
    // finger that is part of a pinch.
    readPinch(in);
    const AimSettings aim = aimSettings(engine());
    // While the hunt lets the player aim, the keys and the mouse are the world's:
    // no menu focus moves, and with mouse-look the window holds the pointer.
    if (aimAllowed(engine())) {
        gui().holdFocus();
        if (aim.mouseLook) in.askPointerHeld();
    }
    bool shoot = false;
    Vec2 turn = readTouches(in, shoot) * aim.touch;
    // The arrow keys turn as a drag would: right turns right, up looks up (a drag upwards).
    const auto axis = [&](Key plus, Key minus) {
        return static_cast<float>(in.keyHeld(plus)) - static_cast<float>(in.keyHeld(minus));
    };
    const float dt = time().unscaledDeltaTime;
    turn += Vec2{axis(Key::Right, Key::Left), -axis(Key::Up, Key::Down)} * kArrowLookSpeed * dt;
    // The held mouse and the right stick turn by the aim sensitivity.
    const Vec2 stick{stickResponse(in.axis(Axis::RightX)), stickResponse(in.axis(Axis::RightY))};
    // Mouse motion is already a distance for this frame, while the stick gives a rate and so needs
    // dt.
    turn += (in.mouseMotion() * kMouseLookSpeed + stick * kStickLookSpeed * dt) * aim.mouse;
    // Applied to the sum, so inversion covers touch, arrow keys, mouse and stick alike.
    if (aim.invert) turn.y = -turn.y;
    if (turn != Vec2{0.0f}) look(turn.x, turn.y);
    readButtons(in, shoot);
}

Vec2 InputController::readTouches(const Input& in, bool& shoot) {
    Vec2 turn{0.0f};
    for (const Touch& t : in.touches()) {
        if (t.phase == TouchPhase::Began && aimTouch_ < 0) {
            aimTouch_ = t.id;
            aimStart_ = aimLast_ = t.position;
            aimTravel_ = 0.0f;
            aimOnButton_ = gui().buttonAt(t.position);
            continue;
        }
        if (t.id != aimTouch_ || t.phase == TouchPhase::Stationary) continue;
        if (!pinched_) turn += t.position - aimLast_;  // two fingers zoom, they do not aim
        aimLast_ = t.position;
        // Keeps the farthest distance from the start, so a drag that returns to where it began is
        // still no tap.
        aimTravel_ = std::max(aimTravel_, glm::length(t.position - aimStart_));
        if (t.phase == TouchPhase::Ended) {
            if (!aimOnButton_ && aimTravel_ < kTapSlop) shoot = true;
            aimTouch_ = -1;
        }
    }
    if (aimTouch_ >= 0 && !in.touch(aimTouch_)) aimTouch_ = -1;  // input cleared under it
    // pinched_ must outlive the touch's end until this check; cleared any earlier, lifting the
    // finger after a small pinch could fire.
    if (shoot && pinched_) shoot = false;
    if (aimTouch_ < 0) pinched_ = false;
    return turn;
}

void InputController::readButtons(Input& in, bool shoot) {
    const KeyStore& store = keys();
    // A trigger acts once as it is pulled past half way.
    const bool fireTrigger = in.axis(Axis::TriggerRight) > kTriggerPulled;
    const bool zoomTrigger = in.axis(Axis::TriggerLeft) > kTriggerPulled;
    const bool firePulled = fireTrigger && !fireTrigger_, zoomPulled = zoomTrigger && !zoomTrigger_;
    fireTrigger_ = fireTrigger;
    zoomTrigger_ = zoomTrigger;
    if (shoot || firePulled || in.keyPressed(boundKey(store, Action::Fire))) fire();
    if (zoomPulled || in.keyPressed(boundKey(store, Action::Zoom)) || in.keyPressed(Key::MouseRight))
        gameObject().sendMessage(kZoomMessage);
    if (in.keyPressed(boundKey(store, Action::Reload)) || in.keyPressed(Key::PadX))
        gameObject().sendMessage(kReloadMessage);
    // The pause key and Start are the back key, which the hunt answers by pausing.
    if (in.keyPressed(boundKey(store, Action::Pause)) || in.keyPressed(Key::PadStart)) in.back();
    // The wheel steps the scope: away from the player is stronger.
    if (const float w = in.wheel(); w != 0.0f)
        if (GunHandle* g = gun()) g->stepZoom(w > 0.0f ? 1 : -1);
}

void InputController::readPinch(const Input& in) {
    const Touch* held[2] = {nullptr, nullptr};
    int count = 0;
    for (const Touch& t : in.touches())
        if (t.phase != TouchPhase::Ended && count < 2) held[count++] = &t;
    if (count < 2) {
        pinchSpread_ = 0.0f;
        return;
    }
    const float spread = glm::length(held[0]->position - held[1]->position);
    // The first frame with two fingers only sets the base spread; the floor of 1 keeps it above 0,
    // which stands for no pinch.
    if (pinchSpread_ <= 0.0f || spread <= 0.0f) {
        pinchSpread_ = std::max(spread, 1.0f);
        return;
    }
    // Two fingers that spread or close are a pinch: the aiming one no longer aims or taps.
    if (std::abs(spread - pinchSpread_) >= kTapSlop) pinched_ = true;
    // The pinch is marked before this check, so it stops aiming and tapping even when there is no
    // gun to zoom.
    GunHandle* g = gun();
    if (!g) return;
    // The base moves only when a step is taken, so slow pinches add up over frames. From a base of
    // 100 pixels, 125 steps up and becomes the base; closing back to 100 then steps down, as 100 *
    // 1.25 reaches 125.
    if (spread >= pinchSpread_ * kPinchStep) {
        g->stepZoom(1);
        pinchSpread_ = spread;
    } else if (spread * kPinchStep <= pinchSpread_) {
        g->stepZoom(-1);
        pinchSpread_ = spread;
    }
}

void InputController::readView() {
    const YawPitch v = yawPitchOf(viewForward());
    yaw = v.yaw;
    pitch = v.pitch;
}

// The order of the checks picks the reason reported: an empty gun that is reloading answers
// Reloading, not Empty. The flag, the counter and the stored key change only after the shoot
// message has been sent, so a refused shot leaves them as they were.
FireResult InputController::fire() {
    if (!fireAllowed(engine())) return FireResult::HuntRules;
    GunHandle* g = gun();
    if (!g) return FireResult::NoGun;
    if (g->reloading) return FireResult::Reloading;
    if (g->bulletsLoaded <= 0) return FireResult::Empty;
    g->gameObject().sendMessage(kShootMessage);
    ShotState& shots = shotState(engine());
    shots.firestatus = true;
    ++shots.firecount;
    keys().setInt(keys::kShoot, 1);
    return FireResult::Fired;
}

bool InputController::look(float dx, float dy) {
    if (!aimAllowed(engine())) return false;
    const GunHandle* g = gun();
    const float speed = lookSpeed * (g ? g->lookScale() : 1.0f);
    // Starts from the object's present rotation, so a turn made elsewhere since the last update is
    // kept. With lookSpeed 0.15 and a look scale of 1, a drag of 100 pixels to the right adds 15
    // degrees of yaw.
    readView();
    // Dragging up (negative dy on a screen whose y grows downwards) looks up.
    setView(yaw + dx * speed, pitch - dy * speed);
    return true;
}

void InputController::aimAt(const Vec3& point) {
    const Vec3 d = point - viewPosition();
    // A point exactly at the view position gives no direction, so the view stays as it is.
    if (glm::dot(d, d) <= 0.0f) return;
    const YawPitch v = yawPitchOf(d);
    setView(v.yaw, v.pitch);
}

void InputController::setView(float y, float p) {
    // Wraps yaw to above -180 and up to 180: 190 becomes -170, and -180 becomes 180.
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
