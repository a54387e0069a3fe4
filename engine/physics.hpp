// Physics: collision shapes on objects, bodies, ray casts and contacts. The
// physics engine behind it is ours to choose; nothing outside engine/ sees it.
#pragma once

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/object.hpp"

namespace tl {

template <class T> class TypeBuilder;
class Collider;
class Rigidbody;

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
    // unit length) within `maxDistance`; switched-off shapes are not met.
    virtual bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit) = 0;
    // Every shape along the ray, nearest first.
    virtual std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance) = 0;
    // Advances bodies by `dt` seconds of game time in fixed sub-steps and
    // delivers contacts (onContact on both objects).
    virtual void step(float dt) = 0;
    // Gravity, world units per second squared (default (0, -9.81, 0)).
    virtual void setGravity(const Vec3& g) = 0;
    // Number of shapes and bodies in the world (tools, tests).
    virtual size_t shapeCount() const = 0;
    virtual size_t bodyCount() const = 0;
};

// Makes the world an engine uses (called by the Engine).
std::unique_ptr<PhysicsWorld> makePhysicsWorld(Engine& engine);

// A collision shape that belongs to its object and follows its transform.
// Switching the component off switches the shape off.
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
};

// A body: mass, velocity and impulses. A kinematic body (or an object with no
// body) is moved by its transform; a dynamic one moves its transform.
class Rigidbody : public Component {
public:
    float mass = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0.0f;

    static void describe(TypeBuilder<Rigidbody>& t);
    void onEnable() override;
    void onDisable() override;
    ~Rigidbody() override;

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    // Adds an impulse (mass times velocity change) at the centre of mass.
    void addImpulse(const Vec3& impulse);
    void setKinematic(bool kinematic);
};

}  // namespace tl
