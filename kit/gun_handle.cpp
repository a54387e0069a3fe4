#include "kit/gun_handle.hpp"

#include <algorithm>

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/registry.hpp"
#include "kit/bullet.hpp"
#include "kit/bullet_camera.hpp"
#include "kit/kit_keys.hpp"
#include "kit/sound_effects.hpp"
#include "kit/view.hpp"

namespace tl::kit {

namespace {
constexpr int kMaxGuns = 8;  // "PlayerGuns" picks one of eight
}

void GunHandle::describe(TypeBuilder<GunHandle>& t) {
    t.field("guns", &GunHandle::guns)
        .field("capacities", &GunHandle::capacities)
        .field("defaultMagazine", &GunHandle::defaultMagazine)
        .field("reloadTime", &GunHandle::reloadTime)
        .field("normalFov", &GunHandle::normalFov)
        .field("zoomFov", &GunHandle::zoomFov)
        .field("gunshot", &GunHandle::gunshot)
        .field("hitForce", &GunHandle::hitForce)
        .field("shootingForce", &GunHandle::shootingForce)
        .field("firstRayLength", &GunHandle::firstRayLength)
        .field("bullet", &GunHandle::bullet)
        .field("currentGun", &GunHandle::currentGun)
        .field("bulletsLoaded", &GunHandle::bulletsLoaded)
        .field("reloading", &GunHandle::reloading)
        .field("zoomed", &GunHandle::zoomed)
        .field("fieldOfView", &GunHandle::fieldOfView)
        .field("shots", &GunHandle::shots)
        .field("lastHit", &GunHandle::lastHit)
        .op("Shoot", &GunHandle::Shoot)
        .op("Zoom", &GunHandle::Zoom)
        .op("diszoom", &GunHandle::diszoom)
        .op("Reload", &GunHandle::Reload);
}

void GunHandle::onStart() {
    const int n = keys().getInt(keys::kPlayerGuns);
    const bool known = n >= 1 && n <= kMaxGuns && (guns.empty() || n <= static_cast<int>(guns.size()));
    currentGun = known ? n : 1;
    for (const ObjectRef& g : guns)
        if (GameObject* o = g.get()) o->setActive(false);
    if (GameObject* o = currentGunObject()) o->setActive(true);
    fieldOfView = zoomed ? zoomFov : normalFov;
    showView();
    // A hunt starts with the gun loaded as a reload would load it.
    bulletsLoaded = capacity();
    reloading = false;
}

int GunHandle::capacity() const {
    if (auto count = reloadCountForPlayerGuns(keys().getInt(keys::kPlayerGuns))) return *count;
    const size_t i = static_cast<size_t>(currentGun - 1);
    return currentGun >= 1 && i < capacities.size() ? capacities[i] : defaultMagazine;
}

GameObject* GunHandle::currentGunObject() const {
    const size_t i = static_cast<size_t>(currentGun - 1);
    return currentGun >= 1 && i < guns.size() ? guns[i].get() : nullptr;
}

BulletValues GunHandle::bulletValues() const {
    if (auto v = bulletValuesForGun(keys().getInt(keys::kGun))) return *v;
    return BulletValues{hitForce, shootingForce, firstRayLength};
}

void GunHandle::Shoot() {
    if (!ready()) return;
    --bulletsLoaded;
    ++shots;
    lastHit.clear();
    playEffect(*this, gunshot);

    const GameObject& view = gameObject();
    Bullet& b = Bullet::fire(engine(), view.position(), view.forward(), bulletValues(), view.ref(), bullet);
    if (!b.ended())
        if (auto* cam = engine().findObjectOfType<BulletCamera>(); cam && cam->followBullets)
            cam->show(b.object());
    if (bulletsLoaded == 0) Reload();
}

void GunHandle::Zoom() {
    zoomed = !zoomed;
    fieldOfView = zoomed ? zoomFov : normalFov;
    showView();
}

void GunHandle::diszoom() {
    zoomed = false;
    fieldOfView = normalFov;
    showView();
}

void GunHandle::showView() {
    if (Camera* cam = viewCamera(gameObject())) {
        cam->fieldOfView = fieldOfView;
        cam->scope = zoomed;
    }
}

void GunHandle::Reload() {
    if (reloading || bulletsLoaded >= capacity()) return;
    reloading = true;
    reloadStarted_ = time().time;
    startRoutine(reloadRoutine());
}

Routine GunHandle::reloadRoutine() {
    co_await wait(reloadTime);
    bulletsLoaded = capacity();
    reloading = false;
}

float GunHandle::reloadProgress() const {
    if (!reloading) return 0.0f;
    if (reloadTime <= 0.0f) return 1.0f;
    return std::clamp(static_cast<float>((time().time - reloadStarted_) / reloadTime), 0.0f, 1.0f);
}

}  // namespace tl::kit
