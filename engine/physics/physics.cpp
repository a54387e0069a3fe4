// The physics components, Collider and Rigidbody: they enter and leave the
// world; every Bullet type stays inside engine/physics*.cpp.
#include "engine/physics/physics.hpp"

#include <algorithm>

#include "engine/physics/internal.hpp"
#include "engine/core/registry.hpp"

namespace tl {

using detail::bt;
using detail::fromBt;
using detail::kTinySize;

// --- Collider ----------------------------------------------------------------

void Collider::describe(TypeBuilder<Collider>& t) {
    t.field("shape", &Collider::shape).field("center", &Collider::center).field("size", &Collider::size)
        .field("radius", &Collider::radius).field("height", &Collider::height).field("trigger", &Collider::trigger);
}
void Collider::onEnable() { detail::BulletWorld::of(engine()).enqueue(*this); }
// A component is either queued (pending_) or in the world (slot_), so both states are undone here.
void Collider::onDisable() {
    if (pending_) detail::BulletWorld::of(engine()).dequeue(*this);
    if (slot_) slot_->world->removeCollider(*this);
}
// The world holds raw pointers to its colliders, so one destroyed while still queued or in the
// world has to be taken out first.
Collider::~Collider() {
    if (pending_) detail::BulletWorld::of(engine()).dequeue(*this);
    if (slot_) slot_->world->removeCollider(*this);
}

void Collider::refresh() {
    if (!slot_) return;
    // Saved first, because slot_ is only set while the shape is in the world and removal ends
    // that.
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
        // Out of the world the value is only stored, and velocity() returns it from there.
        velocity_ = v;
    } else if (!slot_->body->isKinematicObject()) {
        slot_->body->setLinearVelocity(bt(v));
        // Bullet does not move a sleeping body, so the new velocity would have no effect until
        // something woke it.
        slot_->body->activate(true);
    }
}

void Rigidbody::addImpulse(const Vec3& impulse) {
    if (!slot_) {
        // An impulse of 10 on a mass of 2 adds 5 to the velocity; the floor of 1e-4 keeps a zero
        // or negative mass from dividing by zero or flipping the direction.
        if (!isKinematic) velocity_ += impulse / std::max(mass, kTinySize);
    } else if (!slot_->body->isKinematicObject()) {
        slot_->body->applyCentralImpulse(bt(impulse));
        slot_->body->activate(true);
    }
}

void Rigidbody::setKinematic(bool kinematic) {
    isKinematic = kinematic;
    refresh();
}

void Rigidbody::setUseGravity(bool on) {
    useGravity = on;
    refresh();
}

void Rigidbody::refresh() {
    // Without a slot there is nothing to update: the fields simply keep their new values.
    if (slot_) slot_->world->refreshBody(*slot_);
}

}  // namespace tl
