/*
 * Flies a bullet as a chain of ray casts. fire() makes the object, gives it its values and calls
 * launch(), whose first ray can strike at once; after that onUpdate casts along each step before
 * moving. Both lead to strike(), which tells the receivers, pushes the body and calls end().
 * pathAhead() forecasts a shot through the same castPast() filter without making a bullet object
 * in the scene, but along a straight line that leaves out gravity.
 */
#include "kit/bullet.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "kit/gun_handle.hpp"
#include "kit/hit_receiver.hpp"
#include "kit/sound_effects.hpp"
#include "kit/view.hpp"

namespace tl::kit {

void Bullet::describe(TypeBuilder<Bullet>& t) {
    t.field("hitForce", &Bullet::hitForce)
        .field("shootingForce", &Bullet::shootingForce)
        .field("firstRayLength", &Bullet::firstRayLength)
        .field("gravity", &Bullet::gravity)
        .field("lifeTime", &Bullet::lifeTime)
        .field("range", &Bullet::range)
        .field("shooter", &Bullet::shooter)
        .field("velocity", &Bullet::velocity)
        .field("flown", &Bullet::flown)
        .field("age", &Bullet::age);
}

namespace {
// The nearest shape along a ray that is not the shooter's, the bullet's own or another bullet's.
bool castPast(Engine& engine, const GameObject* own, const GameObject* self, const Vec3& from, const Vec3& dir,
              float length, RaycastHit& out) {
    if (length <= 0.0f) return false;
    // The first hit that passes the filter wins, so this counts on raycastAll listing the hits
    // nearest first.
    for (const RaycastHit& h : engine.physics().raycastAll(from, dir, length)) {
        const GameObject* o = h.object.get();
        if (!o) continue;
        if (o->compareTag(kBulletTag)) continue;
        bool mine = false;
        // Walks up through the parents, so a shape on a child of the shooter is skipped too. With
        // no shooter, own is null and matches nothing, as p is not null inside the loop.
        for (const GameObject* p = o; p && !mine; p = p->parent()) mine = p == own || (self && p == self);
        if (mine) continue;
        out = h;
        return true;
    }
    return false;
}

// Looks at the struck object alone, not at its parents, just as strike() gathers its receivers, so
// the forecast and the real hit agree on who counts.
bool takesHits(const GameObject& o) {
    for (const auto& c : o.components())
        if (dynamic_cast<const HitReceiver*>(c.get())) return true;
    return false;
}
}  // namespace

ShotPath Bullet::pathAhead(Engine& engine, const Vec3& origin, const Vec3& direction, const BulletValues& values,
                           ObjectRef shooter) {
    const Bullet defaults;
    const Vec3 dir = glm::dot(direction, direction) > 0.0f ? glm::normalize(direction) : kForward;
    // shootingForce is the starting speed, so the nearer of two limits applies: at 200 with a
    // lifetime of 3 seconds the bullet covers 600, and a range of 1000 would not be reached.
    const float reach = std::min(defaults.range, defaults.lifeTime * values.shootingForce);
    ShotPath path;
    path.end = origin + dir * reach;
    if (castPast(engine, shooter.get(), nullptr, origin, dir, reach, path.hit)) {
        path.struck = true;
        path.end = path.hit.point;
        if (const GameObject* o = path.hit.object.get()) path.receiver = takesHits(*o);
    }
    return path;
}

Bullet& Bullet::fire(Engine& engine, const Vec3& origin, const Vec3& direction, const BulletValues& values,
                     ObjectRef shooter, const TemplateRef& model) {
    const Vec3 dir = glm::dot(direction, direction) > 0.0f ? glm::normalize(direction) : kForward;
    const YawPitch yp = yawPitchOf(dir);
    const Quat rotation = viewRotation(yp.yaw, yp.pitch);
    GameObject* o = model ? engine.spawn(model, origin, rotation).get() : nullptr;
    if (!o) {
        o = &engine.createObject(std::string(kBulletTag));
        o->setPosition(origin);
        o->setRotation(rotation);
    }
    o->setTag(std::string(kBulletTag));
    Bullet* b = o->getComponent<Bullet>();
    if (!b) b = &engine.addComponent<Bullet>(*o, "Bullet");
    b->hitForce = values.hitForce;
    b->shootingForce = values.shootingForce;
    b->firstRayLength = values.firstRayLength;
    b->shooter = shooter;
    b->velocity = dir * values.shootingForce;
    // Comes last because the first ray needs the velocity, the shooter and firstRayLength. It may
    // strike and end the bullet, so the one returned can already be up for removal.
    b->launch();
    return *b;
}

Vec3 Bullet::direction() const {
    return glm::dot(velocity, velocity) > 0.0f ? glm::normalize(velocity) : gameObject().forward();
}

bool Bullet::launch() {
    RaycastHit hit;
    if (!cast(gameObject().position(), direction(), firstRayLength, hit)) return false;
    strike(hit);
    return true;
}

void Bullet::onUpdate() {
    const float dt = time().deltaTime;
    if (dt <= 0.0f) return;  // paused
    age += dt;
    velocity.y -= gravity * dt;
    const Vec3 step = velocity * dt;
    const float length = glm::length(step);
    GameObject& o = gameObject();
    if (length > 0.0f) {
        RaycastHit hit;
        // The ray covers the whole step, so a fast bullet does not jump over a thin shape: at a
        // speed of 300 and 0.02 seconds it tests 6 units. The length test above prevents a
        // division by zero.
        if (cast(o.position(), step / length, length, hit)) {
            strike(hit);
            return;
        }
        o.setPosition(o.position() + step);
        const YawPitch yp = yawPitchOf(step);
        o.setRotation(viewRotation(yp.yaw, yp.pitch));
        flown += length;
    }
    if (age >= lifeTime || flown >= range) end();
}

bool Bullet::cast(const Vec3& from, const Vec3& dir, float length, RaycastHit& out) const {
    return castPast(engine(), shooter.get(), &gameObject(), from, dir, length, out);
}

void Bullet::strike(const RaycastHit& hit) {
    const Vec3 dir = direction();
    if (GameObject* s = shooter.get())
        if (auto* gun = s->getComponent<GunHandle>())
            if (const GameObject* struck = hit.object.get()) gun->lastHit = struck->name();

    // Receivers may change the object (a death removes it): take them first, call each while it lives.
    std::vector<Ref<HitReceiver>> receivers;
    if (GameObject* struck = hit.object.get())
        for (const auto& c : struck->components())
            if (auto* r = dynamic_cast<HitReceiver*>(c.get())) receivers.emplace_back(struck->ref(), r);
    for (const Ref<HitReceiver>& r : receivers)
        if (HitReceiver* receiver = r.get()) receiver->OnHit(hit, gameObject());
    // A receiver sounds its own strike; anything else is the ground's.
    if (receivers.empty()) playEffectAt(engine(), SoundRef{"strike_ground"}, hit.point);

    // The body of the struck shape: its own, or the nearest parent's.
    for (GameObject* o = hit.object.get(); o; o = o->parent()) {
        // The nearest body ends the walk even when it is disabled: it then takes no push, and none
        // is passed on to a body further up.
        if (auto* body = o->getComponent<Rigidbody>()) {
            if (body->isActiveAndEnabled()) body->addImpulse(dir * hitForce);
            break;
        }
    }
    end();
}

void Bullet::end() {
    // A receiver is handed the bullet's object in strike() and may have removed it already; the
    // test avoids a second removal.
    if (!gameObject().removed()) engine().remove(gameObject());
}

}  // namespace tl::kit
