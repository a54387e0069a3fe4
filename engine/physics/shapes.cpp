// The physics world's shapes: building them, alone or carried by a body.
#include "engine/physics/internal.hpp"

#include <algorithm>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/terrain/terrain.hpp"
#include "engine/core/transform.hpp"

namespace tl::detail {

// --- Shapes ------------------------------------------------------------------

bool BulletWorld::buildShape(ShapeSlot& s) {
    // Can fail only for terrain; each other shape name ends in a usable shape, an unknown one in a
    // box. It runs again when a scale changes, so it works from the scale held in the slot.
    const Collider& c = *s.collider;
    if (s.terrain) {
        Terrain* t = s.object->getComponent<Terrain>();
        if (!t) {
            log::line("Collider: shape \"terrain\" on \"" + s.object->name() + "\" needs a Terrain on the same object");
            return false;
        }
        const int side = t->samplesPerSide();
        const auto& h = t->heights();
        // The samples must form a full square. With fewer than two a side there is no cell, and
        // the divisions by side - 1 below would divide by zero.
        if (side < 2 || h.size() != static_cast<size_t>(side) * side) return false;
        s.heights.resize(h.size());
        float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
        for (size_t i = 0; i < h.size(); ++i) {
            // Bullet keeps a pointer to these heights instead of copying them, so they live in the
            // slot beside the shape and must not be resized while it is in use.
            s.heights[i] = h[i] * t->size.y;
            lo = std::min(lo, s.heights[i]);
            hi = std::max(hi, s.heights[i]);
        }
        auto field = std::make_unique<btHeightfieldTerrainShape>(side, side, s.heights.data(), lo, hi, 1, false);
        const float sx = std::max(t->size.x, kTinySize), sz = std::max(t->size.z, kTinySize);
        // The samples lie one unit apart until scaled: 65 a side over a size of 128 gives 128 / 64
        // = 2 units a cell. Heights are already scaled, so y stays 1.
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
        // A ball cannot be stretched, so the largest axis decides: radius 0.5 at scale (1, 3, 2)
        // gives 1.5.
        s.shape = std::make_unique<btSphereShape>(std::max(c.radius * std::max({k.x, k.y, k.z}), kTinySize));
    } else if (c.shape == "capsule") {
        const Vec3 k = glm::abs(s.scale);
        const float r = std::max(c.radius * std::max(k.x, k.z), kTinySize);
        const float h = c.height * k.y;
        // The collider's height counts the round caps, Bullet's only the straight part between
        // them: height 2 with radius 0.5 leaves 1. A capsule shorter than its two caps becomes a
        // ball.
        s.shape = std::make_unique<btCapsuleShape>(r, std::max(h - 2.0f * r, 0.0f));
    } else {
        if (c.shape != "box")
            log::line("Collider: unknown shape \"" + c.shape + "\" on \"" + s.object->name() + "\"; using a box");
        // Half extents, as Bullet wants them. A mirrored (negative) scale counts by its size, and
        // a flat side is kept at least kTinySize thick.
        const Vec3 half = glm::max(glm::abs(c.size * s.scale) * 0.5f, Vec3{kTinySize});
        auto box = std::make_unique<btBoxShape>(bt(half));
        // Bullet's box margin lies inside the extents; a thin box needs a thinner one.
        box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
        s.shape = std::move(box);
    }
    return true;
}

btTransform BulletWorld::soloTransform(const ShapeSlot& s) const {
    // Terrain ignores its object's rotation, and the offset leads from the object's position at
    // the field's corner to its centre.
    if (s.terrain) return bt(s.lastPos + s.terrainOffset, kIdentity);
    return bt(s.lastPos + s.lastRot * (s.scale * s.collider->center), s.lastRot);
}

void BulletWorld::addSolo(ShapeSlot& s, GameObject* familyObject) {
    s.family = acquire(familyObject);
    s.solo = std::make_unique<btCollisionObject>();
    s.solo->setCollisionShape(s.shape.get());
    // A void pointer forgets its type, so the base pointer is stored; it must be read back as a
    // Carrier* too, before any cast down to the slot.
    s.solo->setUserPointer(static_cast<Carrier*>(&s));
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    s.solo->setCollisionFlags(flags);
    s.solo->setFriction(kFriction);
    // Fixed shapes sleep, so sleeping bodies on them cost nothing; a body's triggers stay awake to report.
    s.solo->forceActivationState(s.trigger && s.family->body ? ACTIVE_TAG : ISLAND_SLEEPING);
    // soloTransform reads this pose, so it has to be set first; syncSolo later compares against it
    // to see whether the object moved.
    s.lastPos = s.object->position();
    s.lastRot = s.object->rotation();
    s.solo->setWorldTransform(soloTransform(s));
    world_->addCollisionObject(s.solo.get(), kGroup, kMask);
    // A shape that leaves and comes back gets a new number, and so is synced after those already
    // here.
    s.order = nextOrder_++;
    solos_.push_back(&s);
    if (s.terrain && !s.trigger) terrains_.push_back(&s);
}

void BulletWorld::removeSolo(ShapeSlot& s) {
    world_->removeCollisionObject(s.solo.get());
    s.solo.reset();
    std::erase(solos_, &s);
    std::erase(terrains_, &s);
    if (s.moved) std::erase(solosMoved_, &s);
    // Giving up the last use ends the family and forgets its touches.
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
    // Remembered so that a later sync can tell a changed scale, which needs a new shape, from a
    // mere move.
    s.scale = worldScale(*s.object);
    if (!buildShape(s)) return;
    c.slot_ = &s;
    // The slot sits on the heap, so the raw pointers to it held by the collider, the watchers and
    // the lists stay good as this vector grows.
    shapes_.push_back(std::move(owned));
    watch(s.object, &s);
    Touched touched;
    place(s, touched, false);
    finish(touched);
}

void BulletWorld::removeCollider(Collider& c) {
    ShapeSlot* s = c.slot_;
    if (!s) return;
    c.slot_ = nullptr;
    unwatch(s->object, s);
    Touched touched;
    detach(*s, touched);
    finish(touched);  // the body lets go of the shape before it is freed
    std::erase_if(shapes_, [s](const auto& p) { return p.get() == s; });
}

// --- Who carries a shape -----------------------------------------------------

BodySlot* BulletWorld::bodyFor(GameObject* object) const {
    // The nearest body wins, starting with the object itself. A Rigidbody that has not entered the
    // world has no slot and is passed over.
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
        // A child with its own body ends the walk there, and everything beneath it is left out as
        // well.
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
        // Only noted here; finish rebuilds the body once, however many of its shapes came or went.
        touched.push_back(target);
        return;
    }
    GameObject* familyObject = target ? target->object : s.object;
    // Forcing takes even a rightly placed shape out and in again, which sets its pose and
    // activation state afresh.
    if (!force && s.solo && s.family->object == familyObject) return;
    detach(s, touched);
    addSolo(s, familyObject);
}

void BulletWorld::detach(ShapeSlot& s, Touched& touched) {
    if (s.solo) removeSolo(s);
    // A slot is either alone or in a body, not both, since place detaches it before giving it a
    // new home.
    if (s.body) {
        std::erase(s.body->shapes, &s);
        touched.push_back(s.body);
        s.body = nullptr;
    }
}

void BulletWorld::finish(Touched& touched) {
    // A body may be listed several times, and each reshape takes it out of the world and back, so
    // duplicates go first.
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (BodySlot* b : touched) reshapeBody(*b);
    touched.clear();
    // Shapes replaced during a sync are freed only now, when no body or old compound points to
    // them.
    retired_.clear();
}

// The pose of a carried shape in its body's frame, from the local transforms
// in between (exact, however the body moves in the world).
void BulletWorld::relativePose(const ShapeSlot& s, const BodySlot& b, Vec3& pos, Quat& rot) const {
    Vec3 p = s.collider->center;
    Quat r = kIdentity;
    // Climbs from the shape's object up to, but not including, the body's. On the body's own
    // object the loop does nothing and the rotation stays exactly identity.
    for (const GameObject* o = s.object; o && o != b.object; o = o->parent()) {
        p = o->localPosition() + o->localRotation() * (o->localScale() * p);
        r = o->localRotation() * r;
    }
    // The body's scale is not part of its Bullet transform, so it goes in here: a child at (1, 0,
    // 0) under a body scaled by 2 sits at (2, 0, 0).
    pos = worldScale(*b.object) * p;
    rot = glm::normalize(r);
}

btCollisionShape* BulletWorld::makeBodyShape(BodySlot& b) {
    b.compound.reset();
    for (ShapeSlot* s : b.shapes) relativePose(*s, b, s->relPos, s->relRot);
    if (b.shapes.empty()) return &empty_;
    const ShapeSlot& first = *b.shapes.front();
    // A single shape centred on the body needs no compound. syncBody takes the missing compound as
    // a sign to rebuild once that shape shifts.
    if (b.shapes.size() == 1 && first.relPos == Vec3{0.0f} && first.relRot == kIdentity) return first.shape.get();
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.shapes.size()));
    // Children go in by the order of b.shapes, because syncBody moves a child by its index in that
    // list.
    for (ShapeSlot* s : b.shapes) b.compound->addChildShape(bt(s->relPos, s->relRot), s->shape.get());
    return b.compound.get();
}

void BulletWorld::reshapeBody(BodySlot& b) {
    // The old compound stays alive until the body holds the new shape.
    std::unique_ptr<btCompoundShape> old = std::move(b.compound);
    // The body leaves the world while its shape changes, so Bullet drops the pairs and contacts
    // found with the old one and works out new bounds on its return.
    world_->removeRigidBody(b.body.get());
    b.body->setCollisionShape(makeBodyShape(b));
    applySettings(b);
    world_->addRigidBody(b.body.get(), kGroup, kMask);
}

}  // namespace tl::detail
