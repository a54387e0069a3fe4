// The player's controls as the settings keep them: how fast the aim turns
// (mouse and controller, touch), whether up is down, mouse-look, the keys of
// the four actions, and the controller's response curve.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/input/input.hpp"
#include "kit/kit_keys.hpp"

namespace tl {
class Engine;
class KeyStore;
}  // namespace tl

namespace tl::kit {

enum class Action { Fire, Zoom, Reload, Pause };

struct Binding {
    Action action;
    std::string_view storeKey;  // the key store's key holding the key's name
    Key fallback;               // bound when nothing is kept
    std::string_view label;     // as the settings screen names it
};

inline constexpr std::array<Binding, 4> kBindings = {{
    {Action::Fire, keys::kKeyFire, Key::Space, "Fire"},
    {Action::Zoom, keys::kKeyZoom, Key::Z, "Zoom"},
    {Action::Reload, keys::kKeyReload, Key::R, "Reload"},
    {Action::Pause, keys::kKeyPause, Key::P, "Pause"},
}};

const Binding& binding(Action action);
// The key bound to an action: the kept one, else its fallback.
Key boundKey(const KeyStore& store, Action action);
// Whether a key may be bound at all: not the back key (Escape), the arrows
// (they turn the view) nor a controller's buttons (theirs are fixed).
bool bindable(Key key);
// Binds `key` to `action`; refused (false, with why) when the key cannot be
// bound or another action holds it. Binding an action's own key again is fine.
bool bindKey(KeyStore& store, Action action, Key key, std::string& why);
// Every action back to its fallback key (inside the caller's batch, if any).
void resetBindings(KeyStore& store);

// Sensitivity, percent of the kit's own speed.
inline constexpr int kMinSensitivity = 25, kMaxSensitivity = 300, kDefaultSensitivity = 100;

struct AimSettings {
    float mouse = 1.0f;  // mouse and controller
    float touch = 1.0f;  // a finger's (or the held mouse button's) drag
    bool invert = false;
    bool mouseLook = true;
};
AimSettings aimSettings(Engine& engine);
// Mouse-look's default: on, but where the player has no mouse (Android).
bool mouseLookByDefault(Engine& engine);

// The controller's stick through a dead zone and a square response curve:
// small tilts aim finely, a full tilt turns fast. -1 … 1 in, -1 … 1 out.
float stickResponse(float value);
inline constexpr float kStickDeadZone = 0.15f;
// A trigger counts as pulled past this.
inline constexpr float kTriggerPulled = 0.5f;

}  // namespace tl::kit
