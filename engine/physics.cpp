// Physics on Bullet. Every Bullet type stays inside this file.
#include "engine/physics.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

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

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/registry.hpp"
#include "engine/terrain.hpp"
#include "engine/transform.hpp"

namespace tl {

namespace {
constexpr double kFixedStep = 1.0 / 120.0;
constexpr int kMaxSubSteps = 8;          // past this the world runs slow rather than spiral
constexpr float kTouchDistance = 0.01f;  // a manifold point this close counts as touching
constexpr float kFriction = 0.8f;        // Bullet multiplies the two: 0.64 between two shapes
constexpr float kAngularDamping = 0.05f;
constexpr float kRollingFriction = 0.1f;  // so balls and capsules come to rest on slopes
constexpr float kTinySize = 1e-4f;
constexpr float kRayLimit = 1e7f;  // stands for "unlimited" before clipping to the world's bounds
constexpr int kGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kMask = btBroadphaseProxy::AllFilter;

btVector3 bt(const Vec3& v) { return {v.x, v.y, v.z}; }
btQuaternion bt(const Quat& q) {
    const Quat n = glm::normalize(q);
    return {n.x, n.y, n.z, n.w};
}
btTransform bt(const Vec3& p, const Quat& q) { return btTransform(bt(q), bt(p)); }
Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat fromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
}  // namespace

namespace detail {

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

namespace {
Carrier* carrierOf(const btCollisionObject* co) { return static_cast<Carrier*>(co->getUserPointer()); }

// Only pairs that can report something are kept by the broadphase: one side
// dynamic, or a trigger where at least one side has a body.
bool wantsPair(const btCollisionObject* a, const btCollisionObject* b) {
    const Carrier* ca = carrierOf(a);
    const Carrier* cb = carrierOf(b);
    if (!ca || !cb || ca->family == cb->family) return false;
    if (!a->isStaticOrKinematicObject() || !b->isStaticOrKinematicObject()) return true;
    const bool trigger = ((a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
    return trigger && (ca->family->body || cb->family->body);
}

struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return wantsPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                         static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
};

// The same rule again for the narrow phase, which Bullet would otherwise apply its own to.
struct Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return wantsPair(a, b) && btCollisionDispatcher::needsCollision(a, b);
    }
};

struct RayHitRecord {
    const btCollisionObject* object;
    int child;
    float fraction;
    btVector3 normal;
};

// Collects ray hits on solid shapes: the nearest, or all of them.
struct RayCollector : btCollisionWorld::RayResultCallback {
    explicit RayCollector(bool all) : all(all) {}
    bool all;
    std::vector<RayHitRecord> hits;

    // Triggers are not met; terrain is walked apart (see terrainRay).
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (co->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
        const Carrier* c = carrierOf(co);
        return c->isBody || !static_cast<const ShapeSlot*>(c)->terrain;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // A ray that starts inside a solid shape does not meet it, as for a gun inside its holder.
        if (r.m_hitFraction <= 0.0f) return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        m_collisionObject = r.m_collisionObject;
        if (all) {
            hits.push_back({r.m_collisionObject, child, r.m_hitFraction, n});
            return m_closestHitFraction;
        }
        hits.assign(1, {r.m_collisionObject, child, r.m_hitFraction, n});
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};
// A shape met by a ray, at a distance from the ray's origin.
struct Found {
    const ShapeSlot* shape = nullptr;
    float distance = 0.0f;
    Vec3 normal{0.0f, 1.0f, 0.0f};
};

bool hitTriangle(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, const Vec3& c, float& t, Vec3& n) {
    constexpr float kEdge = 1e-5f;  // a ray along a shared edge meets one of the two
    const Vec3 e1 = b - a, e2 = c - a;
    const Vec3 p = glm::cross(d, e2);
    const float det = glm::dot(e1, p);
    if (std::fabs(det) < 1e-12f) return false;
    const float inv = 1.0f / det;
    const Vec3 s = o - a;
    const float u = glm::dot(s, p) * inv;
    if (u < -kEdge || u > 1.0f + kEdge) return false;
    const Vec3 q = glm::cross(s, e1);
    const float v = glm::dot(d, q) * inv;
    if (v < -kEdge || u + v > 1.0f + kEdge) return false;
    t = glm::dot(e2, q) * inv;
    n = glm::cross(e1, e2);
    return true;
}

// The ground under a ray, walked cell by cell: a cell whose corners all lie
// below (or above) the ray's stretch over it is passed over without a
// triangle test, which makes a long shot skimming the ground cheap. The
// triangles are Bullet's (each cell split from (x+1, z) to (x, z+1)), so rays
// meet the same ground bodies stand on. `from` is in the world; t runs 0..tMax.
bool terrainRay(const ShapeSlot& s, const Vec3& from, const Vec3& dir, float tMax, Found& found) {
    const Vec3 o = from - s.lastPos;  // from the field's corner, heights from its base
    float t0 = 0.0f, t1 = tMax;
    const float lo[3] = {0.0f, s.low, 0.0f}, hi[3] = {s.sizeX, s.high, s.sizeZ};
    for (int a = 0; a < 3; ++a) {
        const float l = lo[a] - 1e-3f, h = hi[a] + 1e-3f;
        if (std::fabs(dir[a]) < 1e-12f) {
            if (o[a] < l || o[a] > h) return false;
            continue;
        }
        float ta = (l - o[a]) / dir[a], tb = (h - o[a]) / dir[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    const int n = s.side;
    const float* hs = s.heights.data();
    const Vec3 start = o + dir * t0;
    int ix = std::clamp(static_cast<int>(std::floor(start.x / s.cellX)), 0, n - 2);
    int iz = std::clamp(static_cast<int>(std::floor(start.z / s.cellZ)), 0, n - 2);
    const int stepX = dir.x > 0.0f ? 1 : -1, stepZ = dir.z > 0.0f ? 1 : -1;
    constexpr float kNever = std::numeric_limits<float>::infinity();
    const float deltaX = dir.x != 0.0f ? s.cellX / std::fabs(dir.x) : kNever;
    const float deltaZ = dir.z != 0.0f ? s.cellZ / std::fabs(dir.z) : kNever;
    float nextX = dir.x != 0.0f ? ((ix + (stepX > 0 ? 1 : 0)) * s.cellX - o.x) / dir.x : kNever;
    float nextZ = dir.z != 0.0f ? ((iz + (stepZ > 0 ? 1 : 0)) * s.cellZ - o.z) / dir.z : kNever;
    float t = t0;
    for (;;) {
        const float tExit = std::min({nextX, nextZ, t1});
        const float ya = o.y + dir.y * t, yb = o.y + dir.y * tExit;
        const size_t i = static_cast<size_t>(iz) * n + ix;
        const float h00 = hs[i], h10 = hs[i + 1], h01 = hs[i + n], h11 = hs[i + n + 1];
        const float cellLow = std::min({h00, h10, h01, h11}), cellHigh = std::max({h00, h10, h01, h11});
        if (std::min(ya, yb) <= cellHigh + 1e-4f && std::max(ya, yb) >= cellLow - 1e-4f) {
            const float x0 = ix * s.cellX, x1 = x0 + s.cellX, z0 = iz * s.cellZ, z1 = z0 + s.cellZ;
            const Vec3 v00{x0, h00, z0}, v10{x1, h10, z0}, v01{x0, h01, z1}, v11{x1, h11, z1};
            float best = kNever, th;
            Vec3 nh, bestN{0.0f};
            if (hitTriangle(o, dir, v00, v01, v10, th, nh) && th >= t0 && th <= t1 && th < best) {
                best = th;
                bestN = nh;
            }
            if (hitTriangle(o, dir, v10, v01, v11, th, nh) && th >= t0 && th <= t1 && th < best) {
                best = th;
                bestN = nh;
            }
            // Cells come in order along the ray, so the first cell met holds the nearest hit.
            if (best < kNever) {
                bestN = glm::normalize(bestN);
                found.shape = &s;
                found.distance = best;
                found.normal = glm::dot(bestN, dir) > 0.0f ? -bestN : bestN;  // facing the ray, as Bullet does
                return true;
            }
        }
        if (tExit >= t1) return false;
        if (nextX < nextZ) {
            ix += stepX;
            if (ix < 0 || ix > n - 2) return false;
            t = nextX;
            nextX += deltaX;
        } else {
            iz += stepZ;
            if (iz < 0 || iz > n - 2) return false;
            t = nextZ;
            nextZ += deltaZ;
        }
    }
}
}  // namespace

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
    void syncAll();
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
    std::vector<std::unique_ptr<btCollisionShape>> retired_;  // old shapes kept until their body is reshaped

    uint64_t nextSerial_ = 1;
    double accumulator_ = 0.0;
    uint64_t syncedEpoch_ = ~uint64_t{0};
    std::vector<Touch> current_;
    std::vector<PairKey> touching_;  // sorted: pairs touching at the last sub-step
    std::vector<PairKey> reported_;  // pairs reported in this step
    std::vector<Report> reports_;
};

BulletWorld::BulletWorld(Engine& engine) : engine_(engine) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<Dispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
    world_->setGravity(bt(gravity_));
    // Fixed shapes are re-boxed when they move, so the step need not re-box them all.
    world_->setForceUpdateAllAabbs(false);
}

BulletWorld::~BulletWorld() {
    // Components outlive nothing here (the engine removes its objects first), but
    // take everything out of Bullet before it goes, and let go of any component still in.
    for (auto& b : bodies_) {
        world_->removeRigidBody(b->body.get());
        b->rb->slot_ = nullptr;
    }
    for (ShapeSlot* s : solos_) world_->removeCollisionObject(s->solo.get());
    for (auto& s : shapes_) s->collider->slot_ = nullptr;
    for (Collider* c : pendingColliders_) c->pending_ = false;
    for (Rigidbody* rb : pendingBodies_) rb->pending_ = false;
    bodies_.clear();
    solos_.clear();
    shapes_.clear();
}

// --- Entering the world -----------------------------------------------------

void BulletWorld::enqueue(Collider& c) {
    if (c.slot_ || c.pending_) return;
    c.pending_ = true;
    pendingColliders_.push_back(&c);
}

void BulletWorld::enqueue(Rigidbody& rb) {
    if (rb.slot_ || rb.pending_) return;
    rb.pending_ = true;
    pendingBodies_.push_back(&rb);
}

void BulletWorld::dequeue(Collider& c) {
    if (!c.pending_) return;
    c.pending_ = false;
    std::erase(pendingColliders_, &c);
}

void BulletWorld::dequeue(Rigidbody& rb) {
    if (!rb.pending_) return;
    rb.pending_ = false;
    std::erase(pendingBodies_, &rb);
}

void BulletWorld::flush() {
    if (pendingColliders_.empty() && pendingBodies_.empty()) return;
    // Shapes first, so that bodies find them and take them over at once.
    std::vector<Collider*> colliders;
    colliders.swap(pendingColliders_);
    for (Collider* c : colliders) {
        c->pending_ = false;
        if (c->isActiveAndEnabled()) addCollider(*c);
    }
    std::vector<Rigidbody*> bodies;
    bodies.swap(pendingBodies_);
    for (Rigidbody* rb : bodies) {
        rb->pending_ = false;
        if (rb->isActiveAndEnabled()) addBody(*rb);
    }
}

// --- Families ----------------------------------------------------------------

Family* BulletWorld::acquire(GameObject* object) {
    auto& f = families_[object];
    if (!f) {
        f = std::make_unique<Family>();
        f->serial = nextSerial_++;
        f->object = object;
        f->ref = object->ref();
    }
    ++f->uses;
    return f.get();
}

void BulletWorld::release(Family* f) {
    if (--f->uses > 0) return;
    // Forget its touches: a family that comes back is a new one.
    const uint64_t p = f->serial;
    std::erase_if(touching_, [p](const PairKey& k) { return k.first == p || k.second == p; });
    std::erase_if(reported_, [p](const PairKey& k) { return k.first == p || k.second == p; });
    std::erase_if(current_, [f](const Touch& t) { return t.a == f || t.b == f; });
    families_.erase(f->object);
}

// --- Shapes ------------------------------------------------------------------

bool BulletWorld::buildShape(ShapeSlot& s) {
    const Collider& c = *s.collider;
    if (s.terrain) {
        Terrain* t = s.object->getComponent<Terrain>();
        if (!t) {
            log::line("Collider: shape \"terrain\" on \"" + s.object->name() + "\" needs a Terrain on the same object");
            return false;
        }
        const int side = t->samplesPerSide();
        const auto& h = t->heights();
        if (side < 2 || h.size() != static_cast<size_t>(side) * side) return false;
        s.heights.resize(h.size());
        float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
        for (size_t i = 0; i < h.size(); ++i) {
            s.heights[i] = h[i] * t->size.y;
            lo = std::min(lo, s.heights[i]);
            hi = std::max(hi, s.heights[i]);
        }
        auto field = std::make_unique<btHeightfieldTerrainShape>(side, side, s.heights.data(), lo, hi, 1, false);
        const float sx = std::max(t->size.x, kTinySize), sz = std::max(t->size.z, kTinySize);
        field->setLocalScaling(btVector3(sx / (side - 1), 1.0f, sz / (side - 1)));
        // Bullet centres a heightfield on its bounds.
        s.terrainOffset = Vec3{sx * 0.5f, (lo + hi) * 0.5f, sz * 0.5f};
        s.side = side;
        s.cellX = sx / (side - 1);
        s.cellZ = sz / (side - 1);
        s.sizeX = sx;
        s.sizeZ = sz;
        s.low = lo;
        s.high = hi;
        s.shape = std::move(field);
    } else if (c.shape == "sphere") {
        const Vec3 k = glm::abs(s.scale);
        s.shape = std::make_unique<btSphereShape>(std::max(c.radius * std::max({k.x, k.y, k.z}), kTinySize));
    } else if (c.shape == "capsule") {
        const Vec3 k = glm::abs(s.scale);
        const float r = std::max(c.radius * std::max(k.x, k.z), kTinySize);
        const float h = c.height * k.y;
        s.shape = std::make_unique<btCapsuleShape>(r, std::max(h - 2.0f * r, 0.0f));
    } else {
        if (c.shape != "box")
            log::line("Collider: unknown shape \"" + c.shape + "\" on \"" + s.object->name() + "\"; using a box");
        const Vec3 half = glm::max(glm::abs(c.size * s.scale) * 0.5f, Vec3{kTinySize});
        auto box = std::make_unique<btBoxShape>(bt(half));
        // Bullet's box margin lies inside the extents; a thin box needs a thinner one.
        box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
        s.shape = std::move(box);
    }
    return true;
}

btTransform BulletWorld::soloTransform(const ShapeSlot& s) const {
    if (s.terrain) return bt(s.lastPos + s.terrainOffset, kIdentity);
    return bt(s.lastPos + s.lastRot * (s.scale * s.collider->center), s.lastRot);
}

void BulletWorld::addSolo(ShapeSlot& s, GameObject* familyObject) {
    s.family = acquire(familyObject);
    s.solo = std::make_unique<btCollisionObject>();
    s.solo->setCollisionShape(s.shape.get());
    s.solo->setUserPointer(static_cast<Carrier*>(&s));
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    s.solo->setCollisionFlags(flags);
    s.solo->setFriction(kFriction);
    // Fixed shapes sleep, so sleeping bodies on them cost nothing; a body's triggers stay awake to report.
    s.solo->forceActivationState(s.trigger && s.family->body ? ACTIVE_TAG : ISLAND_SLEEPING);
    s.lastPos = s.object->position();
    s.lastRot = s.object->rotation();
    s.solo->setWorldTransform(soloTransform(s));
    world_->addCollisionObject(s.solo.get(), kGroup, kMask);
    solos_.push_back(&s);
    if (s.terrain && !s.trigger) terrains_.push_back(&s);
}

void BulletWorld::removeSolo(ShapeSlot& s) {
    world_->removeCollisionObject(s.solo.get());
    s.solo.reset();
    std::erase(solos_, &s);
    std::erase(terrains_, &s);
    if (s.moved) std::erase(solosMoved_, &s);
    release(s.family);
    s.family = nullptr;
}

void BulletWorld::addCollider(Collider& c) {
    if (c.slot_) return;
    auto owned = std::make_unique<ShapeSlot>();
    ShapeSlot& s = *owned;
    s.world = this;
    s.collider = &c;
    s.object = &c.gameObject();
    s.terrain = c.shape == "terrain";
    s.trigger = c.trigger;
    s.scale = worldScale(*s.object);
    if (!buildShape(s)) return;
    c.slot_ = &s;
    shapes_.push_back(std::move(owned));
    Touched touched;
    place(s, touched, false);
    finish(touched);
}

void BulletWorld::removeCollider(Collider& c) {
    ShapeSlot* s = c.slot_;
    if (!s) return;
    c.slot_ = nullptr;
    Touched touched;
    detach(*s, touched);
    finish(touched);  // the body lets go of the shape before it is freed
    std::erase_if(shapes_, [s](const auto& p) { return p.get() == s; });
}

// --- Who carries a shape -----------------------------------------------------

BodySlot* BulletWorld::bodyFor(GameObject* object) const {
    for (GameObject* o = object; o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->slot_) return rb->slot_;
    return nullptr;
}

// The shapes of an object and of its children that have no body of their own.
void BulletWorld::gather(GameObject* object, std::vector<ShapeSlot*>& out) const {
    for (const auto& c : object->components())
        if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->slot_) out.push_back(col->slot_);
    for (GameObject* child : object->children()) {
        bool ownBody = false;
        for (const auto& c : child->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->slot_) ownBody = true;
        if (!ownBody) gather(child, out);
    }
}

// Puts a shape where it belongs now: in the body that carries it, or alone.
// Triggers and terrain stay alone, in the family of their body.
void BulletWorld::place(ShapeSlot& s, Touched& touched, bool force) {
    BodySlot* target = bodyFor(s.object);
    if (target && !s.terrain && !s.trigger) {
        if (s.body == target) return;
        detach(s, touched);
        s.body = target;
        target->shapes.push_back(&s);
        touched.push_back(target);
        return;
    }
    GameObject* familyObject = target ? target->object : s.object;
    if (!force && s.solo && s.family->object == familyObject) return;
    detach(s, touched);
    addSolo(s, familyObject);
}

void BulletWorld::detach(ShapeSlot& s, Touched& touched) {
    if (s.solo) removeSolo(s);
    if (s.body) {
        std::erase(s.body->shapes, &s);
        touched.push_back(s.body);
        s.body = nullptr;
    }
}

void BulletWorld::finish(Touched& touched) {
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (BodySlot* b : touched) reshapeBody(*b);
    touched.clear();
    retired_.clear();
}

// The pose of a carried shape in its body's frame, from the local transforms
// in between (exact, however the body moves in the world).
void BulletWorld::relativePose(const ShapeSlot& s, const BodySlot& b, Vec3& pos, Quat& rot) const {
    Vec3 p = s.collider->center;
    Quat r = kIdentity;
    for (const GameObject* o = s.object; o && o != b.object; o = o->parent()) {
        p = o->localPosition() + o->localRotation() * (o->localScale() * p);
        r = o->localRotation() * r;
    }
    pos = worldScale(*b.object) * p;
    rot = glm::normalize(r);
}

btCollisionShape* BulletWorld::makeBodyShape(BodySlot& b) {
    b.compound.reset();
    for (ShapeSlot* s : b.shapes) relativePose(*s, b, s->relPos, s->relRot);
    if (b.shapes.empty()) return &empty_;
    const ShapeSlot& first = *b.shapes.front();
    if (b.shapes.size() == 1 && first.relPos == Vec3{0.0f} && first.relRot == kIdentity) return first.shape.get();
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.shapes.size()));
    for (ShapeSlot* s : b.shapes) b.compound->addChildShape(bt(s->relPos, s->relRot), s->shape.get());
    return b.compound.get();
}

void BulletWorld::reshapeBody(BodySlot& b) {
    // The old compound stays alive until the body holds the new shape.
    std::unique_ptr<btCompoundShape> old = std::move(b.compound);
    world_->removeRigidBody(b.body.get());
    b.body->setCollisionShape(makeBodyShape(b));
    applySettings(b);
    world_->addRigidBody(b.body.get(), kGroup, kMask);
}

// --- Bodies ------------------------------------------------------------------

void BulletWorld::applySettings(BodySlot& b) {
    const Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    const int flags =
        body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    // Mass first: Bullet marks a body of mass 0 static, which a kinematic one must not be.
    if (rb.isKinematic) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.forceActivationState(DISABLE_DEACTIVATION);
        body.setCcdMotionThreshold(0.0f);
    } else {
        const float mass = std::max(rb.mass, kTinySize);
        btVector3 inertia(0, 0, 0);
        body.getCollisionShape()->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
        body.setCollisionFlags(flags);
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
        // Fast small bodies (bullets) sweep a sphere instead of tunnelling.
        btVector3 lo, hi;
        body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 ext = hi - lo;
        const float r = 0.5f * std::min({ext.x(), ext.y(), ext.z()});
        body.setCcdMotionThreshold(r);
        body.setCcdSweptSphereRadius(0.5f * r);
    }
    body.updateInertiaTensor();
    body.setFlags(rb.useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(rb.useGravity ? bt(gravity_) : btVector3(0, 0, 0));
    // drag per second, as Bullet's damping fraction per second.
    body.setDamping(1.0f - std::exp(-std::max(rb.drag, 0.0f)), kAngularDamping);
}

void BulletWorld::addBody(Rigidbody& rb) {
    if (rb.slot_) return;
    auto owned = std::make_unique<BodySlot>();
    BodySlot& b = *owned;
    b.world = this;
    b.isBody = true;
    b.rb = &rb;
    b.object = &rb.gameObject();
    b.lastPos = b.fromPos = b.object->position();
    b.lastRot = b.fromRot = b.object->rotation();
    b.family = acquire(b.object);
    b.family->body = &b;
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &empty_);
    info.m_friction = kFriction;
    info.m_rollingFriction = kRollingFriction;
    info.m_spinningFriction = kRollingFriction;
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(static_cast<Carrier*>(&b));
    b.body->setWorldTransform(bt(b.lastPos, b.lastRot));
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    applySettings(b);
    if (!rb.isKinematic) b.body->setLinearVelocity(bt(rb.velocity_));
    rb.slot_ = &b;
    bodies_.push_back(std::move(owned));
    world_->addRigidBody(b.body.get(), kGroup, kMask);
    // Take over the shapes below; the alone ones join this family, so re-add them.
    std::vector<ShapeSlot*> found;
    gather(b.object, found);
    Touched touched{&b};
    for (ShapeSlot* s : found) place(*s, touched, true);
    finish(touched);
}

void BulletWorld::removeBody(Rigidbody& rb) {
    BodySlot* bp = rb.slot_;
    if (!bp) return;
    BodySlot& b = *bp;
    rb.slot_ = nullptr;  // from here bodyFor no longer sees it
    rb.velocity_ = Vec3{0.0f};
    world_->removeRigidBody(b.body.get());
    std::erase(kinematicMoved_, &b);
    std::vector<ShapeSlot*> found = b.shapes;
    for (ShapeSlot* s : b.shapes) s->body = nullptr;
    b.shapes.clear();
    gather(b.object, found);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    b.family->body = nullptr;
    Touched touched;
    for (ShapeSlot* s : found) place(*s, touched, true);
    release(b.family);
    finish(touched);
    std::erase_if(bodies_, [bp](const auto& p) { return p.get() == bp; });
}

void BulletWorld::refreshBody(BodySlot& b) {
    const bool wasKinematic = b.body->isKinematicObject();
    world_->removeRigidBody(b.body.get());
    if (wasKinematic != b.rb->isKinematic) {
        // A change of kind starts from rest where the object stands now.
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        b.lastPos = b.fromPos = b.object->position();
        b.lastRot = b.fromRot = b.object->rotation();
        b.body->setWorldTransform(bt(b.lastPos, b.lastRot));
        b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
        b.moved = false;
        std::erase(kinematicMoved_, &b);
    }
    applySettings(b);
    world_->addRigidBody(b.body.get(), kGroup, kMask);
}

// --- Following transforms ---------------------------------------------------

void BulletWorld::syncIfMoved() {
    const uint64_t epoch = engine_.transformEpoch();
    if (epoch == syncedEpoch_) return;
    syncedEpoch_ = epoch;
    syncAll();
}

void BulletWorld::syncAll() {
    for (ShapeSlot* s : solos_) {
        const Vec3 pos = s->object->position();
        const Quat rot = s->object->rotation();
        bool rebuilt = false;
        if (!s->terrain) {
            const Vec3 scale = worldScale(*s->object);
            if (scale != s->scale) {
                s->scale = scale;
                retired_.push_back(std::move(s->shape));
                buildShape(*s);
                s->solo->setCollisionShape(s->shape.get());
                broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(s->solo->getBroadphaseHandle(), dispatcher_.get());
                rebuilt = true;
            }
        }
        if (rebuilt || pos != s->lastPos || rot != s->lastRot) {
            s->lastPos = pos;
            s->lastRot = rot;
            s->solo->setWorldTransform(soloTransform(*s));
            world_->updateSingleAabb(s->solo.get());
            if (!s->moved) {
                s->moved = true;
                solosMoved_.push_back(s);
            }
        }
    }
    Touched touched;
    for (auto& bp : bodies_) {
        BodySlot& b = *bp;
        const Vec3 pos = b.object->position();
        const Quat rot = b.object->rotation();
        if (pos != b.lastPos || rot != b.lastRot) {
            const bool turned = rot != b.lastRot;
            b.lastPos = pos;
            b.lastRot = rot;
            if (b.body->isKinematicObject()) {
                // Rays see the new pose now; the step sweeps to it from the last.
                btTransform& t = b.body->getWorldTransform();
                t.setOrigin(bt(pos));
                if (turned) t.setRotation(bt(rot));
                if (!b.moved) {
                    b.moved = true;
                    kinematicMoved_.push_back(&b);
                }
            } else {
                b.body->setCenterOfMassTransform(bt(pos, rot));  // a teleport
                b.body->activate(true);
            }
            world_->updateSingleAabb(b.body.get());
        }
        for (size_t i = 0; i < b.shapes.size(); ++i) {
            ShapeSlot& s = *b.shapes[i];
            const Vec3 scale = worldScale(*s.object);
            if (scale != s.scale) {
                s.scale = scale;
                retired_.push_back(std::move(s.shape));
                buildShape(s);
                touched.push_back(&b);
                continue;
            }
            Vec3 rp;
            Quat rr;
            relativePose(s, b, rp, rr);
            if (rp == s.relPos && rr == s.relRot) continue;
            if (b.compound) {
                s.relPos = rp;
                s.relRot = rr;
                b.compound->updateChildTransform(static_cast<int>(i), bt(rp, rr));
                world_->updateSingleAabb(b.body.get());
            } else {
                touched.push_back(&b);
            }
        }
    }
    finish(touched);
}

void BulletWorld::writeBack() {
    for (auto& bp : bodies_) {
        BodySlot& b = *bp;
        if (b.body->isKinematicObject()) continue;
        const bool active = b.body->isActive();
        if (!active && !b.wasActive) continue;  // asleep since the last write
        b.wasActive = active;
        const btTransform& t = b.body->getWorldTransform();
        b.object->setPosition(fromBt(t.getOrigin()));
        b.object->setRotation(fromBt(t.getRotation()));
        // Read back, so rounding through a parent does not look like a teleport.
        b.lastPos = b.object->position();
        b.lastRot = b.object->rotation();
    }
}

// --- Stepping and contacts ---------------------------------------------------

void BulletWorld::step(float dt) {
    if (!(dt > 0.0f)) return;
    flush();
    accumulator_ += dt;
    // A hair of slack, so a 1/60 s frame is two sub-steps despite rounding.
    int n = static_cast<int>(std::floor(accumulator_ / kFixedStep + 1e-3));
    if (n <= 0) return;
    if (n > kMaxSubSteps) {
        n = kMaxSubSteps;
        accumulator_ = 0.0;
    } else {
        accumulator_ = std::max(0.0, accumulator_ - n * kFixedStep);
    }
    syncIfMoved();
    reported_.clear();
    for (int i = 0; i < n; ++i) {
        const float f = static_cast<float>(i + 1) / static_cast<float>(n);
        // The broad phase files a box that was not touched for two of its passes
        // back among the fixed ones, and one that moves again pays a remove, an
        // insert and a search. Touching the moved shapes again before each further
        // sub-step (their box unchanged, so nothing is searched) keeps them among
        // the moving ones.
        if (i > 0)
            for (ShapeSlot* s : solosMoved_) world_->updateSingleAabb(s->solo.get());
        for (BodySlot* b : kinematicMoved_) {
            // Walkers mostly only move: then the basis already is the one it ends with.
            btTransform& t = b->body->getWorldTransform();
            t.setOrigin(bt(glm::mix(b->fromPos, b->lastPos, f)));
            if (b->fromRot != b->lastRot) t.setRotation(bt(tl::slerp(b->fromRot, b->lastRot, f)));
        }
        world_->stepSimulation(static_cast<btScalar>(kFixedStep), 0, static_cast<btScalar>(kFixedStep));
        gatherTouches();
    }
    for (BodySlot* b : kinematicMoved_) {
        b->fromPos = b->lastPos;
        b->fromRot = b->lastRot;
        b->moved = false;
    }
    kinematicMoved_.clear();
    for (ShapeSlot* s : solosMoved_) s->moved = false;
    solosMoved_.clear();
    writeBack();
    syncIfMoved();  // shapes that follow moved bodies (their triggers, children) catch up

    // Handlers may remove objects, and with them shapes: deliver from a copy.
    std::vector<Report> reports;
    reports.swap(reports_);
    for (const Report& r : reports) {
        deliver(r.a, r.b, r.point, r.normal);
        deliver(r.b, r.a, r.point, -r.normal);
    }
}

void BulletWorld::gatherTouches() {
    current_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        int best = -1;
        float bestDistance = kTouchDistance;
        for (int j = 0; j < m->getNumContacts(); ++j)
            if (const float d = m->getContactPoint(j).getDistance(); d <= bestDistance) {
                best = j;
                bestDistance = d;
            }
        if (best < 0) continue;
        Family* fa = carrierOf(m->getBody0())->family;
        Family* fb = carrierOf(m->getBody1())->family;
        if (fa == fb) continue;
        const btManifoldPoint& p = m->getContactPoint(best);
        const Vec3 point = fromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
        Vec3 normal = fromBt(p.m_normalWorldOnB);  // from B towards A
        if (keyOf(fb, fa) < keyOf(fa, fb)) {
            std::swap(fa, fb);
            normal = -normal;
        }
        current_.push_back({fa, fb, point, normal});
    }
    std::sort(current_.begin(), current_.end(),
              [](const Touch& x, const Touch& y) { return keyOf(x.a, x.b) < keyOf(y.a, y.b); });
    current_.erase(std::unique(current_.begin(), current_.end(),
                               [](const Touch& x, const Touch& y) { return x.a == y.a && x.b == y.b; }),
                   current_.end());
    std::vector<PairKey> now;
    now.reserve(current_.size());
    for (const Touch& t : current_) {
        const PairKey k = keyOf(t.a, t.b);
        now.push_back(k);
        if (std::binary_search(touching_.begin(), touching_.end(), k)) continue;
        if (std::find(reported_.begin(), reported_.end(), k) != reported_.end()) continue;
        reported_.push_back(k);
        reports_.push_back({t.a->ref, t.b->ref, t.point, t.normal});
    }
    touching_.swap(now);
}

void BulletWorld::deliver(const ObjectRef& to, const ObjectRef& from, const Vec3& point, const Vec3& normal) {
    GameObject* self = to.get();
    GameObject* other = from.get();
    if (!self || !other) return;
    const Contact contact{from, other->tag(), point, normal};
    // Index loop: a handler may add components; removing either side ends the report.
    for (size_t i = 0; i < self->components().size(); ++i) {
        if (self->removed() || other->removed()) return;
        Component* c = self->components()[i].get();
        if (c->isActiveAndEnabled()) c->onContact(contact);
    }
}

void BulletWorld::setGravity(const Vec3& g) {
    gravity_ = g;
    world_->setGravity(bt(g));  // bodies without gravity keep their zero (they are flagged)
    for (auto& b : bodies_) b->body->activate(true);
}

// --- Rays --------------------------------------------------------------------

// Clips a ray to the bounds of everything in the world: an unlimited ray
// becomes a short one, and the hit point keeps its precision.
bool BulletWorld::clipToWorld(const Vec3& origin, const Vec3& dir, float maxDistance, float& t0, float& t1) const {
    btVector3 lo, hi;
    broadphase_->getBroadphaseAabb(lo, hi);
    t0 = 0.0f;
    t1 = std::min(maxDistance, kRayLimit);
    for (int a = 0; a < 3; ++a) {
        const float l = lo[a] - 1.0f, h = hi[a] + 1.0f;
        if (std::fabs(dir[a]) < 1e-12f) {
            if (origin[a] < l || origin[a] > h) return false;
            continue;
        }
        float ta = (l - origin[a]) / dir[a], tb = (h - origin[a]) / dir[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return t1 > t0;
}

bool BulletWorld::fromBullet(const RayHitRecord& r, float t0, float t1, Found& found) const {
    const Carrier* c = carrierOf(r.object);
    if (c->isBody) {
        const auto* b = static_cast<const BodySlot*>(c);
        if (b->shapes.empty()) return false;
        // A compound names its part by child index; a body of one shape has only that.
        const size_t i = b->compound && r.child >= 0 && static_cast<size_t>(r.child) < b->shapes.size()
                             ? static_cast<size_t>(r.child) : 0;
        found.shape = b->shapes[i];
    } else {
        found.shape = static_cast<const ShapeSlot*>(c);
    }
    found.distance = t0 + r.fraction * (t1 - t0);
    found.normal = r.normal.fuzzyZero() ? kUp : fromBt(r.normal.normalized());
    return true;
}

RaycastHit BulletWorld::toHit(const Found& f, const Vec3& origin, const Vec3& dir) {
    RaycastHit hit;
    hit.distance = f.distance;
    hit.point = origin + dir * f.distance;
    hit.normal = f.normal;
    hit.object = f.shape->object->ref();
    hit.collider = Ref<Collider>{hit.object, f.shape->collider};
    return hit;
}

namespace {
bool usableRay(const Vec3& origin, float length, float maxDistance) {
    return std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(origin.z) && length > 1e-12f &&
           std::isfinite(length) && maxDistance > 0.0f;
}
}  // namespace

bool BulletWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit) {
    flush();
    const float len = glm::length(direction);
    if (shapes_.empty() || !usableRay(origin, len, maxDistance)) return false;
    syncIfMoved();
    const Vec3 dir = direction / len;
    float t0, t1;
    if (!clipToWorld(origin, dir, maxDistance, t0, t1)) return false;
    // The ground first: Bullet then only looks as far as the ground.
    Found best;
    float end = t1;
    for (const ShapeSlot* t : terrains_) {
        Found f;
        if (terrainRay(*t, origin + dir * t0, dir, end - t0, f)) {
            best = f;
            best.distance += t0;
            end = best.distance;
        }
    }
    const float reach = std::min(t1, end + 1e-3f);
    RayCollector rays(false);
    world_->rayTest(bt(origin + dir * t0), bt(origin + dir * reach), rays);
    Found f;
    if (!rays.hits.empty() && fromBullet(rays.hits.front(), t0, reach, f) && (!best.shape || f.distance < best.distance))
        best = f;
    if (!best.shape) return false;
    hit = toHit(best, origin, dir);
    return true;
}

std::vector<RaycastHit> BulletWorld::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance) {
    flush();
    std::vector<RaycastHit> out;
    const float len = glm::length(direction);
    if (shapes_.empty() || !usableRay(origin, len, maxDistance)) return out;
    syncIfMoved();
    const Vec3 dir = direction / len;
    float t0, t1;
    if (!clipToWorld(origin, dir, maxDistance, t0, t1)) return out;
    std::vector<Found> found;
    for (const ShapeSlot* t : terrains_) {
        Found f;
        if (terrainRay(*t, origin + dir * t0, dir, t1 - t0, f)) {
            f.distance += t0;
            found.push_back(f);
        }
    }
    RayCollector rays(true);
    world_->rayTest(bt(origin + dir * t0), bt(origin + dir * t1), rays);
    for (const RayHitRecord& r : rays.hits)
        if (Found f; fromBullet(r, t0, t1, f)) found.push_back(f);
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.distance < b.distance; });
    // One hit per shape: the nearest.
    std::vector<const ShapeSlot*> seen;
    for (const Found& f : found) {
        if (std::find(seen.begin(), seen.end(), f.shape) != seen.end()) continue;
        seen.push_back(f.shape);
        out.push_back(toHit(f, origin, dir));
    }
    return out;
}

}  // namespace detail

std::unique_ptr<PhysicsWorld> makePhysicsWorld(Engine& engine) { return std::make_unique<detail::BulletWorld>(engine); }

// --- Collider ----------------------------------------------------------------

void Collider::describe(TypeBuilder<Collider>& t) {
    t.field("shape", &Collider::shape).field("center", &Collider::center).field("size", &Collider::size)
        .field("radius", &Collider::radius).field("height", &Collider::height).field("trigger", &Collider::trigger);
}
void Collider::onEnable() { detail::BulletWorld::of(engine()).enqueue(*this); }
void Collider::onDisable() {
    // Before the world takes it in, the collider is only queued; afterwards it has a slot.
    if (pending_) detail::BulletWorld::of(engine()).dequeue(*this);
    if (slot_) slot_->world->removeCollider(*this);
}
// The world holds raw pointers to this component in its queue and slots, so both must be dealt
// with before its memory goes.
Collider::~Collider() {
    if (pending_) detail::BulletWorld::of(engine()).dequeue(*this);
    if (slot_) slot_->world->removeCollider(*this);
}

void Collider::refresh() {
    if (!slot_) return;
    // Taken before the removal, since slot_ belongs to the shape being taken out. Entering again
    // applies the current fields.
    detail::BulletWorld* w = slot_->world;
    w->removeCollider(*this);
    w->addCollider(*this);
}

// --- Rigidbody ---------------------------------------------------------------

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass).field("isKinematic", &Rigidbody::isKinematic)
        .field("useGravity", &Rigidbody::useGravity).field("drag", &Rigidbody::drag);
}
void Rigidbody::onEnable() { detail::BulletWorld::of(engine()).enqueue(*this); }
void Rigidbody::onDisable() {
    if (pending_) detail::BulletWorld::of(engine()).dequeue(*this);
    if (slot_) slot_->world->removeBody(*this);
}
Rigidbody::~Rigidbody() {
    if (pending_) detail::BulletWorld::of(engine()).dequeue(*this);
    if (slot_) slot_->world->removeBody(*this);
}

Vec3 Rigidbody::velocity() const { return slot_ ? fromBt(slot_->body->getLinearVelocity()) : velocity_; }

void Rigidbody::setVelocity(const Vec3& v) {
    if (!slot_) {
        // addBody hands this to Bullet on entry, unless the body is kinematic by then.
        velocity_ = v;
    } else if (!slot_->body->isKinematicObject()) {
        slot_->body->setLinearVelocity(bt(v));
        // Bullet does not move a sleeping body, so a new velocity needs a wake-up to take effect.
        slot_->body->activate(true);
    }
}

void Rigidbody::addImpulse(const Vec3& impulse) {
    if (!slot_) {
        // The velocity change is impulse over mass: an impulse of 10 on mass 2 adds 5. The lower
        // bound keeps a mass of 0 from dividing by zero.
        if (!isKinematic) velocity_ += impulse / std::max(mass, kTinySize);
    } else if (!slot_->body->isKinematicObject()) {
        slot_->body->applyCentralImpulse(bt(impulse));
        slot_->body->activate(true);
    }
}

void Rigidbody::setKinematic(bool kinematic) {
    // Set before refresh, which finds a change of kind by comparing this field with Bullet's flag.
    isKinematic = kinematic;
    refresh();
}

void Rigidbody::setUseGravity(bool on) {
    useGravity = on;
    refresh();
}

void Rigidbody::refresh() {
    if (slot_) slot_->world->refreshBody(*slot_);
}

}  // namespace tl
