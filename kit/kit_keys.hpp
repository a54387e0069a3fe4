// The keys the kit reads and writes. The game's key list names these same
// constants, so each key is spelled once.
#pragma once

#include <string_view>

namespace tl::kit::keys {
inline constexpr std::string_view kFX = "FX";                  // 1: sounds play
inline constexpr std::string_view kGun = "Gun";                // bullet values, guns 1 to 7
inline constexpr std::string_view kPlayerGuns = "PlayerGuns";  // the gun carried, 1 to 8
inline constexpr std::string_view kShoot = "Shoot";            // 1 once a shot was accepted

// The player's aim and keys (kit/controls.hpp reads them, the settings screen writes them).
inline constexpr std::string_view kAimSensitivity = "AimSensitivity";      // percent, mouse and controller
inline constexpr std::string_view kTouchSensitivity = "TouchSensitivity";  // percent, a finger's drag
inline constexpr std::string_view kInvertAim = "InvertAim";                // 1: up looks down
inline constexpr std::string_view kMouseLook = "MouseLook";                // 1: the mouse turns the view; absent: on unless Android
inline constexpr std::string_view kKeyFire = "KeyFire";                    // texts: key names ("space")
inline constexpr std::string_view kKeyZoom = "KeyZoom";
inline constexpr std::string_view kKeyReload = "KeyReload";
inline constexpr std::string_view kKeyPause = "KeyPause";
}  // namespace tl::kit::keys
