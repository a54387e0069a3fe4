// Physics: collision shapes on objects, bodies, ray casts and contacts. The
// physics engine behind it is ours to choose; nothing outside engine/ sees it.
#pragma once

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace tl {

template <class T> class TypeBuilder;
class Collider;
class Rigidbody;
namespace detail {
class BulletWorld;
struct ShapeSlot;
struct BodySlot;
}  // namespace detail

// What a ray met.
struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
    ObjectRef object;        // the object that carries the shape
    Ref<Collider> collider;  // the shape
};

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The physics world of an engine: one per Engine, stepped inside the frame.
class PhysicsWorld {
public:
    virtual ~PhysicsWorld() = default;
    // The nearest shape along a ray from `origin` in `direction` (need not be
    // unit length) within `maxDistance` (kInfinity: unlimited); switched-off
    // shapes, triggers and shapes the ray starts inside are not met. Moves
    // made since the last step are seen at once.
    virtual bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit) = 0;
    // Every shape along the ray, one hit each, nearest first.
    virtual std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance) = 0;
    // Advances bodies by `dt` seconds of game time in fixed sub-steps of
    // 1/120 s (at most 8 per call; 0 does nothing), then delivers each touch
    // that began during it once, to every live component of both objects (a
    // body's object, for the shapes it carries); the object that came into the
    // world first is told first, and removing either ends that report
    // (Contact::normal points from the other object towards the receiver).
    // A solid touch needs a dynamic body on one side; a trigger touches
    // anything when either side has a body; two body-less shapes never touch.
    virtual void step(float dt) = 0;
    // Gravity, world units per second squared (default (0, -9.81, 0)).
    virtual void setGravity(const Vec3& g) = 0;
    // Number of shapes and bodies in the world (tools, tests).
    virtual size_t shapeCount() const = 0;
    virtual size_t bodyCount() const = 0;
};

// Makes the world an engine uses (called by the Engine).
std::unique_ptr<PhysicsWorld> makePhysicsWorld(Engine& engine);

// A collision shape that belongs to its object and follows its transform,
// scaled by the object's world scale ("terrain" is not scaled or turned).
// Switching the component off switches the shape off. The Rigidbody on the
// object or its nearest parent carries it; without one it is a fixed shape
// moved by its transform.
class Collider : public Component {
public:
    std::string shape = "box";  // "box", "sphere", "capsule" (along Y), "terrain" (from the object's Terrain)
    Vec3 center{0.0f};          // offset in the object's space
    Vec3 size{1.0f};            // box: full extents
    float radius = 0.5f;        // sphere, capsule
    float height = 2.0f;        // capsule: full height including the caps
    bool trigger = false;       // reports contacts but does not block bodies or rays

    static void describe(TypeBuilder<Collider>& t);
    void onEnable() override;
    void onDisable() override;
    ~Collider() override;

    // Re-reads the fields (shape, size, ...) after they were changed once the
    // shape is in the world (it enters at the next ray cast or step, so fields
    // set right after adding the component need no call).
    void refresh();

private:
    friend class detail::BulletWorld;
    detail::ShapeSlot* slot_ = nullptr;  // set while the shape is in the world
    bool pending_ = false;               // enabled, waiting to enter the world
};

// A body: mass, velocity and impulses. A kinematic body (or an object with no
// body) is moved by its transform; a dynamic one moves its transform (setting
// the transform of a dynamic body teleports it). It carries the Colliders of
// its object and of children that have no Rigidbody of their own (several
// make one compound shape).
class Rigidbody : public Component {
public:
    float mass = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0.0f;          // linear damping per second

    static void describe(TypeBuilder<Rigidbody>& t);
    void onEnable() override;
    void onDisable() override;
    ~Rigidbody() override;

    // World velocity (a kinematic body's follows from its moves).
    Vec3 velocity() const;
    // Sets the velocity of a dynamic body (ignored for kinematic ones).
    void setVelocity(const Vec3& v);
    // Adds an impulse (mass times velocity change) at the centre of mass of a dynamic body.
    void addImpulse(const Vec3& impulse);
    // Switches between kinematic and dynamic; a body made dynamic starts at rest.
    void setKinematic(bool kinematic);
    // Switches gravity on or off for this body.
    void setUseGravity(bool on);
    // Re-reads mass, isKinematic, useGravity and drag after they were changed
    // once the body is in the world (as for Collider::refresh).
    void refresh();

private:
    friend class detail::BulletWorld;
    detail::BodySlot* slot_ = nullptr;  // set while the body is in the world
    bool pending_ = false;              // enabled, waiting to enter the world
    Vec3 velocity_{0.0f};               // kept while out of the world
};

}  // namespace tl
