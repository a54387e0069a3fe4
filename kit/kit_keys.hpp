// The keys the kit reads and writes. The game's key list names these same
// constants, so each key is spelled once.
#pragma once

#include <string_view>

namespace tl::kit::keys {
inline constexpr std::string_view kFX = "FX";                  // 1: sounds play
inline constexpr std::string_view kGun = "Gun";                // bullet values, guns 1 to 7
inline constexpr std::string_view kPlayerGuns = "PlayerGuns";  // the gun carried, 1 to 8
inline constexpr std::string_view kShoot = "Shoot";            // 1 once a shot was accepted
}  // namespace tl::kit::keys
