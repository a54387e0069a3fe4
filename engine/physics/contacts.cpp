// The physics world's stepping and contacts: fixed sub-steps, touches reported once as they begin.
#include "engine/physics/internal.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.hpp"

namespace tl::detail {

namespace {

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

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    return wantsPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                     static_cast<const btCollisionObject*>(p1->m_clientObject));
}

bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    return wantsPair(a, b) && btCollisionDispatcher::needsCollision(a, b);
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
    // Without bodies a sub-step moves nothing and finds no touch (fixed shapes
    // are never paired with each other), so a hunt whose animals only walk
    // skips them, and what moved is re-read by the next ray or step that needs it.
    const bool idle = bodies_.empty() && touching_.empty() && dispatcher_->getNumManifolds() == 0;
    if (idle) n = 0;
    else syncIfMoved();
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
    if (!idle) syncIfMoved();  // shapes that follow moved bodies (their triggers, children) catch up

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

}  // namespace tl::detail
