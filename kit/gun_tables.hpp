// The hunt's tables of guns: the bullet values by the key "Gun" and the
// bullets loaded by a reload by the key "PlayerGuns".
#pragma once

#include <optional>
#include <vector>

namespace tl::kit {

// What a bullet takes when it is fired.
struct BulletValues {
    float hitForce;        // impulse given to the struck body
    float shootingForce;   // muzzle speed, world units per second
    float firstRayLength;  // length of the ray cast when the bullet leaves the muzzle
    bool operator==(const BulletValues&) const = default;
};

// The values for a "Gun" of 1 to 7; none for any other value (the kit's own stay).
std::optional<BulletValues> bulletValuesForGun(int gun);
// Bullets a completed reload loads for a "PlayerGuns" of 1 to 8; none for any
// other value (the gun's own capacity applies).
std::optional<int> reloadCountForPlayerGuns(int playerGuns);

// The strongest magnification of the scope of a "Gun" of 1 to 7 (the zoom
// figure of the gun shop's table, "2 x" to "12 x"); none for any other value.
std::optional<float> zoomForGun(int gun);

// The magnifications the scope steps through for a strongest one: 1 (no zoom),
// then 2, 4, 6, ... and the strongest itself, never beyond it.
std::vector<float> zoomSteps(float strongest);

// The vertical field of view that magnifies `normalFov` (degrees) `magnification` times.
float fieldOfViewFor(float normalFov, float magnification);
// The magnification of `fov` over `normalFov`.
float magnificationOf(float normalFov, float fov);

}  // namespace tl::kit
