// The physics world's bodies: their settings, entering and leaving, a change of kind.
#include "engine/physics/internal.hpp"

#include <algorithm>
#include <cmath>

namespace tl::detail {

// --- Bodies ------------------------------------------------------------------

void BulletWorld::applySettings(BodySlot& b) {
    const Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    // Both kind bits are cleared first, so a body that was kinematic does not stay so after it
    // turns dynamic; other flags survive.
    const int flags =
        body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    // Mass first: Bullet marks a body of mass 0 static, which a kinematic one must not be.
    if (rb.isKinematic) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.forceActivationState(DISABLE_DEACTIVATION);
        body.setCcdMotionThreshold(0.0f);
    } else {
        // The floor keeps a zero or negative mass from making a dynamic body static.
        const float mass = std::max(rb.mass, kTinySize);
        btVector3 inertia(0, 0, 0);
        body.getCollisionShape()->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
        body.setCollisionFlags(flags);
        // Bullet's plain activate() cannot leave DISABLE_DEACTIVATION, so a body that was
        // kinematic is forced out of it and can sleep again.
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
        // Fast small bodies (bullets) sweep a sphere instead of tunnelling.
        btVector3 lo, hi;
        body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 ext = hi - lo;
        // Half the thinnest side: extents 1, 2 and 0.4 give r = 0.2, so the sweep starts once a
        // sub-step moves the body more than 0.2, with a sphere of radius 0.1.
        const float r = 0.5f * std::min({ext.x(), ext.y(), ext.z()});
        body.setCcdMotionThreshold(r);
        body.setCcdSweptSphereRadius(0.5f * r);
    }
    body.updateInertiaTensor();
    // Without this flag addRigidBody would overwrite the body's own gravity with the world's.
    // setGravity scales by mass, so it has to follow setMassProps.
    body.setFlags(rb.useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(rb.useGravity ? bt(gravity_) : btVector3(0, 0, 0));
    // drag per second, as Bullet's damping fraction per second.
    body.setDamping(1.0f - std::exp(-std::max(rb.drag, 0.0f)), kAngularDamping);
}

// Does nothing if the component already has a slot. The body starts on the shared empty shape and
// is registered before the shapes below it are placed again.
void BulletWorld::addBody(Rigidbody& rb) {
    if (rb.slot_) return;
    auto owned = std::make_unique<BodySlot>();
    BodySlot& b = *owned;
    b.world = this;
    b.isBody = true;
    b.rb = &rb;
    b.object = &rb.gameObject();
    // Equal from and last poses mean the first step has no movement to interpolate.
    b.lastPos = b.fromPos = b.object->position();
    b.lastRot = b.fromRot = b.object->rotation();
    b.family = acquire(b.object);
    b.family->body = &b;
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &empty_);
    info.m_friction = kFriction;
    info.m_rollingFriction = kRollingFriction;
    info.m_spinningFriction = kRollingFriction;
    b.body = std::make_unique<btRigidBody>(info);
    // The pointer is stored as void*, so it must be converted to Carrier* first to be read back as
    // one.
    b.body->setUserPointer(static_cast<Carrier*>(&b));
    b.body->setWorldTransform(bt(b.lastPos, b.lastRot));
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    applySettings(b);
    if (!rb.isKinematic) b.body->setLinearVelocity(bt(rb.velocity_));
    rb.slot_ = &b;
    b.order = nextOrder_++;
    bodies_.push_back(std::move(owned));
    watch(b.object, &b);
    world_->addRigidBody(b.body.get(), kGroup, kMask);
    // Take over the shapes below; the alone ones join this family, so re-add them.
    std::vector<ShapeSlot*> found;
    gather(b.object, found);
    // Seeded with the body, so finish handles it even when no shapes are found.
    Touched touched{&b};
    for (ShapeSlot* s : found) place(*s, touched, true);
    finish(touched);
}

void BulletWorld::removeBody(Rigidbody& rb) {
    BodySlot* bp = rb.slot_;
    if (!bp) return;
    BodySlot& b = *bp;
    rb.slot_ = nullptr;  // from here bodyFor no longer sees it
    unwatch(b.object, &b);
    // addBody starts from this value, so a body enabled again begins at rest.
    rb.velocity_ = Vec3{0.0f};
    world_->removeRigidBody(b.body.get());
    // step walks this list of raw pointers, which must not outlive the slot.
    std::erase(kinematicMoved_, &b);
    std::vector<ShapeSlot*> found = b.shapes;
    for (ShapeSlot* s : b.shapes) s->body = nullptr;
    b.shapes.clear();
    gather(b.object, found);
    // A shape can be both in the body's list and gathered below the object; duplicates go so each
    // is placed once.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    b.family->body = nullptr;
    Touched touched;
    for (ShapeSlot* s : found) place(*s, touched, true);
    release(b.family);
    finish(touched);
    // Last, because this destroys the slot that b refers to.
    std::erase_if(bodies_, [bp](const auto& p) { return p.get() == bp; });
}

void BulletWorld::refreshBody(BodySlot& b) {
    // Bullet's flags still hold the old kind until applySettings runs, while the component already
    // holds the new one.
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
    // Adding the body again makes the broadphase ask the pair filter afresh, whose answer depends
    // on the kind.
    world_->addRigidBody(b.body.get(), kGroup, kMask);
}

}  // namespace tl::detail
