// What a shot looks like: a muzzle flash, a tracer along the bullet's line,
// dust where it meets the ground and a mark where it meets an animal. Each is
// a short-lived object with a Model of the engine's mesh library (the game
// registers the meshes by these names); it moves from `from` to `to`, grows
// by `grow` and goes after `seconds` of real time, so a kill camera's slowed
// moment and a paused hunt see it the same.
#pragma once

#include <string_view>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/refs.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::kit {

inline constexpr std::string_view kTracerMesh = "tracer";
inline constexpr std::string_view kMuzzleFlashMesh = "muzzle_flash";
inline constexpr std::string_view kDustMesh = "dust";
inline constexpr std::string_view kHitMarkMesh = "hit_mark";
// The kill camera's bullet: a small bullet with a short streak behind it, seen from close by.
inline constexpr std::string_view kBulletMesh = "bullet";

class ShotEffect : public tl::Component {
public:
    Vec3 from{0.0f};
    Vec3 to{0.0f};
    float seconds = 0.1f;  // real seconds it lasts
    float grow = 0.0f;     // scale added over its life
    float age = 0.0f;

    static void describe(TypeBuilder<ShotEffect>& t);
    void onUpdate() override;

    // Puts an effect of `mesh` at `at` (moving on to `to`), turned to `facing`.
    static ShotEffect& spawn(Engine& engine, std::string_view mesh, const Vec3& tint, float scale, const Vec3& at,
                             const Vec3& to, const Vec3& facing, float seconds, float grow = 0.0f);

private:
    float baseScale_ = 1.0f;
};

// The effects of one shot from `muzzle` along `direction` to `end`: flash and
// tracer; dust on the ground or a mark on a receiver when it struck. The flash
// and the tracer start at `barrel` when given (the muzzle of the gun held in
// view), else a little ahead of and below `muzzle`, where a barrel would be.
void showShotEffects(Engine& engine, const Vec3& muzzle, const Vec3& direction, const Vec3& end, bool struck,
                     bool receiver, const Vec3* barrel = nullptr);

}  // namespace tl::kit
