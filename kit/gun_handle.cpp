/*
 * Fires, reloads and zooms the player's gun and keeps the camera and the held model in step with
 * it. onStart() picks the gun, notes its resting place and loads it. Shoot() spends a round, sends
 * off the bullet and its effects, and sets `kick_`, which onUpdate() lets fall to 0. Changes of
 * zoom or kick end in showView(), which passes them to the Camera and then to showHeld(). Reload()
 * hands over to a timed routine, and `reloading` blocks shots until that is done.
 */
#include "kit/gun_handle.hpp"

#include <algorithm>

#include "engine/audio/sound_stage.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/model.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "engine/store/key_store.hpp"
#include "kit/bullet.hpp"
#include "kit/bullet_camera.hpp"
#include "kit/hunt_rules.hpp"
#include "kit/kit_keys.hpp"
#include "kit/shot_effects.hpp"
#include "kit/sound_effects.hpp"
#include "kit/view.hpp"

namespace tl::kit {

namespace {
constexpr int kMaxGuns = 8;  // "PlayerGuns" picks one of eight
// The held gun rides up with the view's kick and then some, and back into the shoulder.
constexpr float kHeldKickTimes = 2.0f, kHeldPushBack = 0.04f;
}

void GunHandle::describe(TypeBuilder<GunHandle>& t) {
    t.field("guns", &GunHandle::guns)
        .field("capacities", &GunHandle::capacities)
        .field("defaultMagazine", &GunHandle::defaultMagazine)
        .field("reloadTime", &GunHandle::reloadTime)
        .field("normalFov", &GunHandle::normalFov)
        .field("zoomFov", &GunHandle::zoomFov)
        .field("recoil", &GunHandle::recoil)
        .field("gunshot", &GunHandle::gunshot)
        .field("hitForce", &GunHandle::hitForce)
        .field("shootingForce", &GunHandle::shootingForce)
        .field("firstRayLength", &GunHandle::firstRayLength)
        .field("bullet", &GunHandle::bullet)
        .field("currentGun", &GunHandle::currentGun)
        .field("bulletsLoaded", &GunHandle::bulletsLoaded)
        .field("reloading", &GunHandle::reloading)
        .field("zoomed", &GunHandle::zoomed)
        .field("zoomStep", &GunHandle::zoomStep)
        .field("fieldOfView", &GunHandle::fieldOfView)
        .field("shots", &GunHandle::shots)
        .field("lastHit", &GunHandle::lastHit)
        .op("Shoot", &GunHandle::Shoot)
        .op("Zoom", &GunHandle::Zoom)
        .op("diszoom", &GunHandle::diszoom)
        .op("ZoomIn", &GunHandle::ZoomIn)
        .op("ZoomOut", &GunHandle::ZoomOut)
        .op("Reload", &GunHandle::Reload);
}

void GunHandle::onStart() {
    const int n = keys().getInt(keys::kPlayerGuns);
    const bool known = n >= 1 && n <= kMaxGuns && (guns.empty() || n <= static_cast<int>(guns.size()));
    // With three guns listed, a stored 4 falls back to gun 1; with none listed, 1 to 8 are
    // accepted.
    currentGun = known ? n : 1;
    for (const ObjectRef& g : guns)
        if (GameObject* o = g.get()) o->setActive(false);
    if (GameObject* o = currentGunObject()) {
        o->setActive(true);
        // The unkicked placing must be noted before setZoomStep() below, which ends in showHeld()
        // and places the gun from it.
        heldAt_ = o->localPosition();
        heldTurn_ = o->localRotation();
        held_ = true;
    }
    setZoomStep(zoomed ? static_cast<int>(zoomLevels().size()) - 1 : 0);
    // A hunt starts with the gun loaded as a reload would load it.
    bulletsLoaded = capacity();
    // Were this left true with no routine running to clear it, both Shoot() and Reload() would
    // refuse.
    reloading = false;
}

int GunHandle::capacity() const {
    // The table's count wins, then `capacities`, then the default: with two capacities and no
    // table entry, gun 2 reads index 1 and gun 3 gets defaultMagazine.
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
    const Vec3 origin = view.position(), dir = view.forward();
    const BulletValues values = bulletValues();
    // Where it will end is read before it flies: a strike at the muzzle may remove the animal.
    const ShotPath path = Bullet::pathAhead(engine(), origin, dir, values, view.ref());
    Bullet::fire(engine(), origin, dir, values, view.ref(), bullet);
    // Read before the kill camera and the new kick below, which can hide or move the gun, so the
    // effects start where it is at the shot. Empty when the gun is not drawn.
    const std::optional<Vec3> barrel = heldMuzzle();
    showShotEffects(engine(), origin, dir, path.end, path.struck, path.receiver, barrel ? &*barrel : nullptr);
    if (BulletCamera::shows(path))
        if (auto* cam = engine().findObjectOfType<BulletCamera>(); cam && cam->followBullets)
            cam->showShot(origin, path.end, path.hit.object);
    // Set, not added, so quick shots restart the kick instead of piling it up.
    kick_ = recoil;
    showView();
    if (bulletsLoaded == 0) Reload();
    else playEffect(*this, bolt);
}

void GunHandle::onUpdate() {
    // The world's ambience plays while the hunt does.
    if (fireAllowed(engine())) soundStage(engine()).holdAmbience();
    if (kick_ <= 0.0f) {
        showHeld(false);  // another camera may have taken the view, or given it back
        return;
    }
    // Settles in about a quarter of a second of real time.
    kick_ = std::max(0.0f, kick_ - std::max(recoil, 0.1f) * 4.0f * time().unscaledDeltaTime);
    // Also runs on the step that brings the kick to 0, so the camera and gun come to rest before
    // the early return above takes over. A recoil of 1.5 falls by 6 degrees a second.
    showView();
}

std::vector<float> GunHandle::zoomLevels() const {
    if (auto m = zoomForGun(keys().getInt(keys::kGun))) return zoomSteps(*m);
    return zoomSteps(magnificationOf(normalFov, zoomFov));
}

float GunHandle::magnification() const { return magnificationOf(normalFov, fieldOfView); }

void GunHandle::setZoomStep(int step) {
    const std::vector<float> levels = zoomLevels();
    const int before = zoomStep;
    // Needs at least one level, or the upper bound would be below 0. With three levels a step to 3
    // stays at 2, without a click if it was there already.
    zoomStep = std::clamp(step, 0, static_cast<int>(levels.size()) - 1);
    if (zoomStep != before) playEffect(*this, zoomClick);
    zoomed = zoomStep > 0;
    const bool strongest = zoomStep == static_cast<int>(levels.size()) - 1;
    const bool ownTable = !zoomForGun(keys().getInt(keys::kGun));
    // The kit's own strongest is its zoomFov exactly.
    fieldOfView = !zoomed ? normalFov : strongest && ownTable ? zoomFov : fieldOfViewFor(normalFov, levels[zoomStep]);
    showView();
}

void GunHandle::Zoom() { setZoomStep(zoomed ? 0 : static_cast<int>(zoomLevels().size()) - 1); }

void GunHandle::diszoom() { setZoomStep(0); }

void GunHandle::stepZoom(int by) { setZoomStep(zoomStep + by); }

void GunHandle::showView() {
    if (Camera* cam = viewCamera(gameObject())) {
        cam->fieldOfView = fieldOfView;
        cam->scope = zoomed;
        cam->kickPitch = kick_;
    }
    showHeld(true);
}

void GunHandle::showHeld(bool place) {
    GameObject* o = currentGunObject();
    Model* model = o ? o->getComponent<Model>() : nullptr;
    if (!model) return;
    const Camera* own = gameObject().getComponent<Camera>();
    const bool shown = !zoomed && own && Camera::active(engine()) == own;
    if (model->enabled() != shown) model->setEnabled(shown);
    if (!place || !held_) return;
    // Falls from 1 at the shot to 0 at rest; the test avoids dividing by a recoil of 0.
    const float share = recoil > 0.0f ? kick_ / recoil : 0.0f;
    const Quat tip = glm::angleAxis(glm::radians(-kick_ * kHeldKickTimes), Vec3{1.0f, 0.0f, 0.0f});
    // Worked out from the resting place each time, so no error builds up. The tip turns the
    // position too, so the gun swings about its parent's origin; 1.5 degrees of kick tips it by 3.
    o->setLocalPosition(tip * (heldAt_ - kForward * (kHeldPushBack * share)));
    o->setLocalRotation(tip * heldTurn_);
}

std::optional<Vec3> GunHandle::heldMuzzle() {
    GameObject* o = currentGunObject();
    const Model* model = o ? o->getComponent<Model>() : nullptr;
    if (!model || !model->isActiveAndEnabled()) return std::nullopt;
    // Kept once found, so code that changes the gun or its mesh later must clear it. A missing
    // mesh leaves it unset, and the next shot looks again.
    if (!muzzle_) {
        const MeshData* mesh = model->mesh.empty() ? nullptr : engine().meshes().find(model->mesh.name);
        if (!mesh || mesh->vertices.empty()) return std::nullopt;
        Vec3 lo, hi, sum{0.0f};
        mesh->bounds(lo, hi);
        // Counts the vertices within 0.005 of the largest z. One lies at that z as long as
        // bounds() spans these vertices, so the division below is not by 0.
        int n = 0;
        for (const Vertex& v : mesh->vertices)
            if (v.position.z >= hi.z - 0.005f) sum += v.position, ++n;
        muzzle_ = model->offset + model->scale * (sum / static_cast<float>(n));
    }
    return o->position() + o->rotation() * (o->localScale() * *muzzle_);
}

void GunHandle::Reload() {
    if (reloading || bulletsLoaded >= capacity()) return;
    reloading = true;
    reloadStarted_ = time().time;
    playEffect(*this, reloadStart);
    startRoutine(reloadRoutine());
}

Routine GunHandle::reloadRoutine() {
    co_await wait(reloadTime);
    // Sets the count rather than adding to it: with a capacity of 5, 2 rounds left become 5, not
    // 7.
    bulletsLoaded = capacity();
    reloading = false;
    playEffect(*this, reloadEnd);
}

float GunHandle::reloadProgress() const {
    if (!reloading) return 0.0f;
    if (reloadTime <= 0.0f) return 1.0f;
    // 0.6 seconds into a 1.5-second reload gives 0.4; the clamp holds 1 if the routine resumes a
    // little late.
    return std::clamp(static_cast<float>((time().time - reloadStarted_) / reloadTime), 0.0f, 1.0f);
}

}  // namespace tl::kit
