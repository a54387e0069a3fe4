// The physics world: its making, components entering it, families, following transforms.
#include "engine/physics/internal.hpp"

#include <algorithm>

#include "engine/core/transform.hpp"

namespace tl::detail {

BulletWorld::BulletWorld(Engine& engine) : engine_(engine) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<Dispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    // A moved box is filed reaching its own size ahead the way it moves, so a
    // walker is re-filed (and searched for pairs) every few strides rather than
    // every frame. A fatter box only lets the narrow phase see a pair sooner.
    broadphase_->setVelocityPrediction(2.0f);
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

// --- Following transforms ---------------------------------------------------

// Only what moved is read again: the engine lists the watched objects whose
// transform was set (or one above them), and each brings the shapes and bodies
// of its part of the hierarchy. They are synced in the order they entered the
// world, as a walk over all of them would.

void BulletWorld::watch(GameObject* object, Carrier* c) {
    engine_.watchTransform(*object);
    watchers_[object].push_back(c);
}

void BulletWorld::unwatch(GameObject* object, Carrier* c) {
    auto it = watchers_.find(object);
    if (it == watchers_.end()) return;
    std::erase(it->second, c);
    if (it->second.empty()) watchers_.erase(it);
}

void BulletWorld::mark(Carrier& c) {
    if (c.isBody) {
        auto& b = static_cast<BodySlot&>(c);
        if (!b.marked) markedBodies_.push_back(&b);
        b.marked = true;
        return;
    }
    auto& s = static_cast<ShapeSlot&>(c);
    if (s.body) {
        mark(*s.body);  // its body re-reads the pose it is carried at
    } else if (s.solo && !s.marked) {
        s.marked = true;
        markedSolos_.push_back(&s);
    }
}

void BulletWorld::markBelow(GameObject& object) {
    if (auto it = watchers_.find(&object); it != watchers_.end())
        for (Carrier* c : it->second) mark(*c);
    for (GameObject* child : object.children())
        if (child->transformWatched()) markBelow(*child);
}

void BulletWorld::syncIfMoved() {
    if (!engine_.anyMoved()) return;
    engine_.takeMoved(moved_);
    for (GameObject* o : moved_) markBelow(*o);
    const auto byOrder = [](const Carrier* a, const Carrier* b) { return a->order < b->order; };
    std::sort(markedSolos_.begin(), markedSolos_.end(), byOrder);
    std::sort(markedBodies_.begin(), markedBodies_.end(), byOrder);
    for (ShapeSlot* s : markedSolos_) {
        s->marked = false;
        syncSolo(*s);
    }
    Touched touched;
    for (BodySlot* b : markedBodies_) {
        b->marked = false;
        syncBody(*b, touched);
    }
    markedSolos_.clear();
    markedBodies_.clear();
    finish(touched);
}

void BulletWorld::syncSolo(ShapeSlot& s) {
    const Vec3 pos = s.object->position();
    const Quat rot = s.object->rotation();
    bool rebuilt = false;
    if (!s.terrain) {
        const Vec3 scale = worldScale(*s.object);
        if (scale != s.scale) {
            s.scale = scale;
            retired_.push_back(std::move(s.shape));
            buildShape(s);
            s.solo->setCollisionShape(s.shape.get());
            broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(s.solo->getBroadphaseHandle(), dispatcher_.get());
            rebuilt = true;
        }
    }
    if (!rebuilt && pos == s.lastPos && rot == s.lastRot) return;
    s.lastPos = pos;
    s.lastRot = rot;
    s.solo->setWorldTransform(soloTransform(s));
    world_->updateSingleAabb(s.solo.get());
    if (!s.moved) {
        s.moved = true;
        solosMoved_.push_back(&s);
    }
}

void BulletWorld::syncBody(BodySlot& b, Touched& touched) {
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

void BulletWorld::setGravity(const Vec3& g) {
    gravity_ = g;
    world_->setGravity(bt(g));  // bodies without gravity keep their zero (they are flagged)
    for (auto& b : bodies_) b->body->activate(true);
}

}  // namespace tl::detail

namespace tl {

std::unique_ptr<PhysicsWorld> makePhysicsWorld(Engine& engine) { return std::make_unique<detail::BulletWorld>(engine); }

}  // namespace tl
