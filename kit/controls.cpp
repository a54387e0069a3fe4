/*
 * Reads the player's control settings from the key store, turns them into values ready for use,
 * and checks and writes key bindings. Nothing is cached here, so a changed setting counts from the
 * next call. Conflict checks go through boundKey(), so they see the key in force, fallbacks
 * included.
 */
#include "kit/controls.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/device.hpp"
#include "engine/core/engine.hpp"
#include "engine/store/key_store.hpp"

namespace tl::kit {

namespace {

float sensitivity(const KeyStore& store, std::string_view key) {
    if (!store.hasKey(key)) return kDefaultSensitivity / 100.0f;
    // A stored 400 is clamped to 300 and gives 3.0.
    return static_cast<float>(std::clamp(store.getInt(key), kMinSensitivity, kMaxSensitivity)) / 100.0f;
}

}  // namespace

const Binding& binding(Action action) { return kBindings[static_cast<size_t>(action)]; }

Key boundKey(const KeyStore& store, Action action) {
    const Binding& b = binding(action);
    const auto kept = keyFromName(store.getString(b.storeKey));
    return kept && bindable(*kept) ? *kept : b.fallback;
}

bool bindable(Key key) {
    switch (key) {
        case Key::Escape:
        case Key::Up:
        case Key::Down:
        case Key::Left:
        case Key::Right: return false;
        // Relies on the order of Key: PadA and whatever follows it are refused.
        default: return key < Key::PadA;
    }
}

bool bindKey(KeyStore& store, Action action, Key key, std::string& why) {
    if (!bindable(key)) {
        why = std::string(keyName(key)) + " cannot be bound";
        return false;
    }
    // An action with nothing usable stored still holds its fallback: while Reload is on R, Fire
    // cannot take R.
    for (const Binding& other : kBindings)
        if (other.action != action && boundKey(store, other.action) == key) {
            why = std::string(keyName(key)) + " is already " + std::string(other.label);
            return false;
        }
    store.setString(binding(action).storeKey, keyName(key));
    return true;
}

void resetBindings(KeyStore& store) {
    for (const Binding& b : kBindings) store.setString(b.storeKey, keyName(b.fallback));
}

bool mouseLookByDefault(Engine& engine) { return engine.device().platform() != Platform::Android; }

AimSettings aimSettings(Engine& engine) {
    const KeyStore& store = engine.keys();
    AimSettings s;
    s.mouse = sensitivity(store, keys::kAimSensitivity);
    s.touch = sensitivity(store, keys::kTouchSensitivity);
    s.invert = store.getInt(keys::kInvertAim) == 1;
    s.mouseLook = store.hasKey(keys::kMouseLook) ? store.getInt(keys::kMouseLook) == 1 : mouseLookByDefault(engine);
    return s;
}

float stickResponse(float value) {
    if (!std::isfinite(value)) return 0.0f;
    const float tilt = std::min(std::abs(value), 1.0f);
    if (tilt <= kStickDeadZone) return 0.0f;
    // Rescaled so the turn starts from 0 at the dead zone's edge without a jump: a tilt of 0.575
    // gives 0.5, squared to 0.25.
    const float t = (tilt - kStickDeadZone) / (1.0f - kStickDeadZone);
    return std::copysign(t * t, value);
}

}  // namespace tl::kit
