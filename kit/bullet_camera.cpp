#include "kit/bullet_camera.hpp"

#include <algorithm>

#include "engine/render/camera.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "kit/bullet.hpp"
#include "kit/shot_effects.hpp"
#include "kit/view.hpp"

namespace tl::kit {

namespace {
constexpr Vec3 kDrawnBulletTint{4.0f, 3.4f, 2.0f};
// A few centimetres made out from the camera's distance; its streak ends well
// ahead of the camera, and what it flies at stays in sight above it.
constexpr float kDrawnBulletScale = 3.0f;

GameObject* rootOf(GameObject* o) {
    while (o && o->parent()) o = o->parent();
    return o;
}
}  // namespace

void BulletCamera::describe(TypeBuilder<BulletCamera>& t) {
    t.field("target", &BulletCamera::target)
        .field("targetRoot", &BulletCamera::targetRoot)
        .field("distance", &BulletCamera::distance)
        .field("height", &BulletCamera::height)
        .field("followBullets", &BulletCamera::followBullets)
        .field("flightSeconds", &BulletCamera::flightSeconds)
        .field("holdSeconds", &BulletCamera::holdSeconds)
        .field("viewLeft", &BulletCamera::viewLeft)
        .op("Stop", &BulletCamera::stop);
}

void BulletCamera::onCreate() {
    if (Camera* cam = viewCamera(gameObject())) {
        cam->priority = kViewPriority;
        cam->setEnabled(false);
    }
}

// The update in which viewLeft reaches zero still calls follow(), and that call hands the view
// back; later updates return early.
void BulletCamera::onUpdate() {
    if (!showing()) return;
    viewLeft -= time().unscaledDeltaTime;
    clock_ += time().unscaledDeltaTime;
    follow();
}

bool BulletCamera::showingIn(const Engine& engine) {
    const auto* cam = engine.findObjectOfType<BulletCamera>();
    return cam && cam->showing();
}

bool BulletCamera::shows(const ShotPath& path) { return path.struck && path.receiver; }

void BulletCamera::showShot(const Vec3& from, const Vec3& to, ObjectRef struck) {
    from_ = from;
    to_ = to;
    clock_ = 0.0f;
    shot_ = true;
    target = struck;
    if (GameObject* root = rootOf(struck.get())) targetRoot = root->ref();
    const Vec3 dir = to - from;
    drawn_ = ShotEffect::spawn(engine(), kBulletMesh, kDrawnBulletTint, kDrawnBulletScale, from, to, dir,
                               std::max(flightSeconds, 0.01f))
                 .object();
    viewLeft = std::max(flightSeconds, 0.0f) + std::max(holdSeconds, 0.0f);
    follow();
}

// Leaves targetRoot as it was; only showShot() sets it.
void BulletCamera::show(ObjectRef object) {
    shot_ = false;
    target = object;
    viewLeft = std::max(flightSeconds, 0.0f) + std::max(holdSeconds, 0.0f);
    follow();
}

void BulletCamera::stop() {
    // Cleared before follow() runs, which then finds nothing to show and disables the camera.
    viewLeft = 0.0f;
    shot_ = false;
    if (GameObject* d = drawn_.get()) engine().remove(*d);
    drawn_ = {};
    follow();
}

// Stands `distance` along `back` and `height` above `at`, then turns to `lookAt`. With the
// defaults, a `back` of (10, 0, 0) puts it 3 units along x and 0.5 up, since only the direction
// counts. A near-zero `back` is replaced before it is normalized, and a `lookAt` on the spot
// itself keeps the old rotation.
void BulletCamera::place(const Vec3& at, const Vec3& back, const Vec3& lookAt) {
    Vec3 b = back;
    if (glm::dot(b, b) < 1e-6f) b = -kForward;
    const Vec3 spot = at + glm::normalize(b) * distance + kUp * height;
    GameObject& self = gameObject();
    self.setPosition(spot);
    const Vec3 look = lookAt - spot;
    if (glm::dot(look, look) > 1e-8f) {
        const YawPitch yp = yawPitchOf(look);
        self.setRotation(viewRotation(yp.yaw, yp.pitch));
    }
}

bool BulletCamera::follow() {
    Camera* cam = gameObject().getComponent<Camera>();
    GameObject* t = target.get();
    // A shot is shown for its whole moment, whatever becomes of the animal; a followed object while it lives.
    bool on = showing() && (shot_ || t != nullptr);
    if (!on && shot_) shot_ = false;
    if (cam && cam->enabled() != on) cam->setEnabled(on);
    if (!on) {
        // Drops the time left when a followed object has gone, so showing() agrees with the
        // disabled camera.
        viewLeft = 0.0f;
        return false;
    }
    if (shot_) {
        const Vec3 flight = to_ - from_;
        // The look point is a hundredth of the flight ahead: for 200 units that is 2, seen from 3
        // behind and 0.5 above, so the view tilts slightly down. If the drawn bullet vanishes
        // early, the hold view below takes over.
        if (GameObject* d = drawn_.get(); d && clock_ < flightSeconds) {
            // Behind the drawn bullet, looking along its flight.
            place(d->position(), -flight, d->position() + flight * 0.01f);
        } else {
            // Arrived: held where the bullet's camera stopped, looking at what it struck.
            const Vec3 at = t ? t->position() + kUp * height : to_;
            place(to_, -flight, at);
        }
        return true;
    }
    // Behind a bullet's flight; around anything else, from the side already watched.
    GameObject& self = gameObject();
    const Vec3 at = t->position();
    Vec3 back;
    if (const Bullet* b = t->getComponent<Bullet>()) {
        back = -b->direction();
    } else {
        // Keeps to the side where the camera already is, flattened so that its own height does not
        // build up. Directly above the object no side is left, so it goes behind the object's
        // forward direction.
        back = self.position() - at;
        back.y = 0.0f;
        if (glm::dot(back, back) < 1e-6f) back = -t->forward();
    }
    place(at, back, at);
    return true;
}

}  // namespace tl::kit
