#include "game/hunt/status.hpp"

#include <climits>
#include <cstdint>

#include "engine/core/engine.hpp"
#include "engine/physics/physics.hpp"
#include "engine/core/registry.hpp"
#include "game/core/hunt_state.hpp"
#include "game/core/scenes.hpp"

namespace tl::game {

namespace {
constexpr float kDeadBodyLife = 5.0f;  // seconds a dead body stays

// hp - damage without overflow at the ends of int.
int lessDamage(int hp, int damage) {
    const int64_t v = static_cast<int64_t>(hp) - damage;
    return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : static_cast<int>(v);
}
}  // namespace

void Status::describe(TypeBuilder<Status>& t) {
    using TwoArgs = void (Status::*)(int, Vec3);
    using ThreeArgs = void (Status::*)(int, Vec3, int);
    t.field("deadbody", &Status::deadbody)
        .field("deadbodyRootName", &Status::deadbodyRootName)
        .field("hitsound", &Status::hitsound)
        .field("hp", &Status::hp)
        .field("velositydamage", &Status::velositydamage)
        .field("loadingText", &Status::loadingText)
        // Operations are found by name, so a call by name reaches the first form.
        .op("ApplyDamage", static_cast<TwoArgs>(&Status::ApplyDamage))
        .op("ApplyDamage", static_cast<ThreeArgs>(&Status::ApplyDamage))
        .op("Dead", &Status::Dead)
        .op("PlayGame", &Status::PlayGame);
}

int Status::randomIndex() const {
    if (deadbody.empty()) return 0;
    return engine().random().range(0, static_cast<int>(deadbody.size()));
}

void Status::ApplyDamage(int damage, Vec3 velosity) {
    velositydamage = velosity;
    hp = lessDamage(hp, damage);
    if (hp <= 0) Dead(randomIndex());
}

void Status::ApplyDamage(int damage, Vec3 velosity, int deadIndex) {
    velositydamage = velosity;
    hp = lessDamage(hp, damage);
    if (hp <= 0) Dead(deadIndex);
}

void Status::Dead(int index) {
    // An object already gone has died once; a second hit in the same frame must not make a second body.
    GameObject& self = gameObject();
    if (self.removed()) return;
    if (index < 0 || static_cast<size_t>(index) >= deadbody.size()) return;
    const ObjectRef copyRef = engine().spawn(deadbody[static_cast<size_t>(index)], self.position(), self.rotation());
    GameObject* copy = copyRef.get();
    if (!copy) return;  // an empty entry: no body to put in its place, so it lives on

    // Without a bullet camera in the scene the death is the same, only unwatched.
    kit::BulletCamera* cam = engine().findObjectOfType<kit::BulletCamera>();
    actioncam = cam ? Ref<kit::BulletCamera>{cam->object(), cam} : Ref<kit::BulletCamera>{};
    if (cam) cam->target = copyRef;

    CopyTransformsRecurse(self, *copy);
    ++huntState(engine()).score;
    engine().remove(*copy, kDeadBodyLife);
    engine().remove(self);
}

void Status::CopyTransformsRecurse(GameObject& src, GameObject& dst) {
    dst.setPosition(src.position());
    dst.setRotation(src.rotation());

    Rigidbody* dstBody = dst.getComponent<Rigidbody>();
    if (dstBody)
        if (const Rigidbody* srcBody = src.getComponent<Rigidbody>()) dstBody->setVelocity(srcBody->velocity());

    const bool isRoot = dst.name() == deadbodyRootName;
    if (kit::BulletCamera* cam = actioncam.get(); cam && isRoot && cam->targetRoot.get() == &gameObject())
        cam->target = dst.ref();
    if (isRoot && dstBody) dstBody->addImpulse(velositydamage);

    // Children of dst without a namesake under src keep the template's pose.
    const std::vector<GameObject*> children = dst.children();
    for (GameObject* child : children)
        if (GameObject* namesake = src.findChild(child->name())) CopyTransformsRecurse(*namesake, *child);
}

void Status::PlayGame() { engine().loadScene(scenes::kGame); }

}  // namespace tl::game
