// A flying bullet: an object tagged "Bullet" that moves along its flight at
// its shooting force (world units per second), casts a ray over each step's
// travel (the first one, at the muzzle, as long as its first ray length) and
// at the first shape it meets calls that object's hit receivers, pushes its
// body by the hit force along the flight and ends. A bullet that meets
// nothing ends after `lifeTime` seconds or `range` units of flight.
#pragma once

#include <string_view>

#include "engine/core/object.hpp"
#include "engine/physics/physics.hpp"
#include "kit/gun_tables.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::kit {

inline constexpr std::string_view kBulletTag = "Bullet";

// Where a shot fired now will end: the first shape on its line within its
// reach (struck), and whether that shape's object takes hits (a receiver),
// which is what the kill camera shows. `end` is the hit point or the far end.
struct ShotPath {
    bool struck = false;
    bool receiver = false;
    RaycastHit hit;
    Vec3 end{0.0f};
};

class Bullet : public tl::Component {
public:
    float hitForce = 150.0f;
    float shootingForce = 250.0f;   // muzzle speed, units per second
    float firstRayLength = 800.0f;
    float gravity = 0.0f;           // downward pull, units per second squared
    float lifeTime = 10.0f;         // seconds of game time
    float range = 3000.0f;          // units of flight
    ObjectRef shooter;              // never hit by its own bullets

    // State.
    Vec3 velocity{0.0f};
    float flown = 0.0f;
    float age = 0.0f;

    static void describe(TypeBuilder<Bullet>& t);
    // One step of flight: a ray over the step's travel, then the move.
    void onUpdate() override;

    // Makes a bullet at `origin` flying along `direction`, and casts its first ray.
    static Bullet& fire(Engine& engine, const Vec3& origin, const Vec3& direction, const BulletValues& values,
                        ObjectRef shooter, const TemplateRef& model = {});
    // The path of a bullet fired now from `origin` along `direction` (straight: the kit's bullets fall by no gravity).
    static ShotPath pathAhead(Engine& engine, const Vec3& origin, const Vec3& direction, const BulletValues& values,
                              ObjectRef shooter);
    // Casts the first ray from where the bullet is; true when it struck.
    bool launch();
    // What a strike does: receivers, push, end.
    void strike(const RaycastHit& hit);
    // Whether the bullet has ended.
    bool ended() const { return gameObject().removed(); }
    // The unit direction of flight.
    Vec3 direction() const;

private:
    bool cast(const Vec3& from, const Vec3& dir, float length, RaycastHit& out) const;
    void end();
};

}  // namespace tl::kit
