// Inside the physics: Bullet's types and the world that holds them, shared by
// the physics files (world, shapes, bodies, contacts, rays, components). Only
// engine/physics*.cpp include this; everyone else sees engine/physics.hpp.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wunused-variable"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wdeprecated-copy"
#endif
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "engine/core/engine.hpp"
#include "engine/physics/physics.hpp"

namespace tl::detail {

inline constexpr double kFixedStep = 1.0 / 120.0;
inline constexpr int kMaxSubSteps = 8;           // past this the world runs slow rather than spiral
inline constexpr float kTouchDistance = 0.01f;   // a manifold point this close counts as touching
inline constexpr float kFriction = 0.8f;         // Bullet multiplies the two: 0.64 between two shapes
inline constexpr float kAngularDamping = 0.05f;
inline constexpr float kRollingFriction = 0.1f;  // so balls and capsules come to rest on slopes
inline constexpr float kTinySize = 1e-4f;
inline constexpr float kRayLimit = 1e7f;         // stands for "unlimited" before clipping to the world's bounds
inline constexpr int kGroup = btBroadphaseProxy::DefaultFilter;
inline constexpr int kMask = btBroadphaseProxy::AllFilter;

inline btVector3 bt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion bt(const Quat& q) {
    const Quat n = glm::normalize(q);
    return {n.x, n.y, n.z, n.w};
}
inline btTransform bt(const Vec3& p, const Quat& q) { return btTransform(bt(q), bt(p)); }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat fromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// The object that answers for a group of Bullet objects in contacts: the
// object of their body, or a shape's own object when it has no body.
struct Family {
    uint64_t serial = 0;  // orders reports: the object that came into the world first is told first
    GameObject* object = nullptr;
    ObjectRef ref;
    BodySlot* body = nullptr;
    int uses = 0;
};

// What a Bullet object's user pointer points at.
struct Carrier {
    BulletWorld* world = nullptr;
    bool isBody = false;
    bool marked = false;       // its object, or one above it, moved since the last sync
    uint64_t order = 0;        // the order it (re)entered the world in; syncs go in this order
    Family* family = nullptr;  // solo shapes and bodies
};

struct ShapeSlot : Carrier {
    Collider* collider = nullptr;
    GameObject* object = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::vector<float> heights;  // a heightfield reads its samples in place
    bool terrain = false, trigger = false;
    Vec3 scale{1.0f};          // the world scale the shape was built for
    Vec3 terrainOffset{0.0f};  // from the object's origin to the heightfield's centre
    int side = 0;              // terrain: samples along each side, the cell size and the extent
    float cellX = 0, cellZ = 0, sizeX = 0, sizeZ = 0, low = 0, high = 0;
    // Alone in the world, when no body carries it.
    std::unique_ptr<btCollisionObject> solo;
    Vec3 lastPos{0.0f};
    Quat lastRot = kIdentity;
    bool moved = false;  // listed in solosMoved_ until the step ends
    // Carried by a body, at this pose in the body's frame.
    BodySlot* body = nullptr;
    Vec3 relPos{0.0f};
    Quat relRot = kIdentity;
};

struct BodySlot : Carrier {
    Rigidbody* rb = nullptr;
    GameObject* object = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ShapeSlot*> shapes;  // carried, in the compound's child order
    Vec3 lastPos{0.0f};              // pose last read from, or written to, the transform
    Quat lastRot = kIdentity;
    Vec3 fromPos{0.0f};  // kinematic: pose at the end of the last step
    Quat fromRot = kIdentity;
    bool moved = false;  // kinematic: on the moved list
    bool wasActive = true;
};

inline Carrier* carrierOf(const btCollisionObject* co) { return static_cast<Carrier*>(co->getUserPointer()); }

// Keeps only the pairs that can report something out of the broad phase (physics_contacts.cpp).
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// The same rule again for the narrow phase, which Bullet would otherwise apply its own to.
struct Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
};

struct RayHitRecord {
    const btCollisionObject* object;
    int child;
    float fraction;
    btVector3 normal;
};

// A shape met by a ray, at a distance from the ray's origin.
struct Found {
    const ShapeSlot* shape = nullptr;
    float distance = 0.0f;
    Vec3 normal{0.0f, 1.0f, 0.0f};
};

class BulletWorld final : public PhysicsWorld {
public:
    explicit BulletWorld(Engine& engine);
    ~BulletWorld() override;

    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit) override;
    std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance) override;
    void step(float dt) override;
    void setGravity(const Vec3& g) override;
    size_t shapeCount() const override {
        const_cast<BulletWorld*>(this)->flush();
        return shapes_.size();
    }
    size_t bodyCount() const override {
        const_cast<BulletWorld*>(this)->flush();
        return bodies_.size();
    }

    static BulletWorld& of(Engine& engine) { return static_cast<BulletWorld&>(engine.physics()); }
    // Enabled components enter the world at the next ray cast, step or count,
    // so that fields set just after adding them are the ones used.
    void enqueue(Collider& c);
    void enqueue(Rigidbody& rb);
    void dequeue(Collider& c);
    void dequeue(Rigidbody& rb);
    void flush();
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void refreshBody(BodySlot& b);

private:
    using Touched = std::vector<BodySlot*>;
    struct Touch {
        Family* a;
        Family* b;
        Vec3 point;
        Vec3 normal;  // from b towards a
    };
    struct Report {
        ObjectRef a, b;
        Vec3 point, normal;
    };
    using PairKey = std::pair<uint64_t, uint64_t>;
    static PairKey keyOf(const Family* a, const Family* b) { return {a->serial, b->serial}; }

    Family* acquire(GameObject* object);
    void release(Family* f);
    bool buildShape(ShapeSlot& s);
    btTransform soloTransform(const ShapeSlot& s) const;
    void addSolo(ShapeSlot& s, GameObject* familyObject);
    void removeSolo(ShapeSlot& s);
    BodySlot* bodyFor(GameObject* object) const;
    void gather(GameObject* object, std::vector<ShapeSlot*>& out) const;
    void place(ShapeSlot& s, Touched& touched, bool force);
    void detach(ShapeSlot& s, Touched& touched);
    void finish(Touched& touched);
    void relativePose(const ShapeSlot& s, const BodySlot& b, Vec3& pos, Quat& rot) const;
    btCollisionShape* makeBodyShape(BodySlot& b);
    void reshapeBody(BodySlot& b);
    void applySettings(BodySlot& b);
    void syncIfMoved();
    void watch(GameObject* object, Carrier* c);
    void unwatch(GameObject* object, Carrier* c);
    void markBelow(GameObject& object);
    void mark(Carrier& c);
    void syncSolo(ShapeSlot& s);
    void syncBody(BodySlot& b, Touched& touched);
    void writeBack();
    void gatherTouches();
    void deliver(const ObjectRef& to, const ObjectRef& from, const Vec3& point, const Vec3& normal);
    bool clipToWorld(const Vec3& origin, const Vec3& dir, float maxDistance, float& t0, float& t1) const;
    bool fromBullet(const RayHitRecord& r, float t0, float t1, Found& found) const;
    static RaycastHit toHit(const Found& f, const Vec3& origin, const Vec3& dir);

    Engine& engine_;
    PairFilter filter_;
    btEmptyShape empty_;  // the shape of a body without colliders
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<Dispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};

    std::vector<std::unique_ptr<ShapeSlot>> shapes_;
    std::vector<std::unique_ptr<BodySlot>> bodies_;
    std::vector<Collider*> pendingColliders_;
    std::vector<Rigidbody*> pendingBodies_;
    std::vector<ShapeSlot*> solos_;
    std::vector<ShapeSlot*> terrains_;  // rays walk these cell by cell themselves
    std::vector<BodySlot*> kinematicMoved_;
    std::vector<ShapeSlot*> solosMoved_;  // fixed shapes moved since the last step
    std::unordered_map<GameObject*, std::unique_ptr<Family>> families_;
    // The shapes and bodies of each object, found when it or one above it moves.
    std::unordered_map<GameObject*, std::vector<Carrier*>> watchers_;
    std::vector<GameObject*> moved_;       // taken from the engine at a sync
    std::vector<ShapeSlot*> markedSolos_;  // to sync, during a sync
    std::vector<BodySlot*> markedBodies_;
    std::vector<std::unique_ptr<btCollisionShape>> retired_;  // old shapes kept until their body is reshaped

    uint64_t nextSerial_ = 1;
    uint64_t nextOrder_ = 1;
    double accumulator_ = 0.0;
    std::vector<Touch> current_;
    std::vector<PairKey> touching_;  // sorted: pairs touching at the last sub-step
    std::vector<PairKey> reported_;  // pairs reported in this step
    std::vector<Report> reports_;
};

}  // namespace tl::detail
