#include "kit/bullet_camera.hpp"

#include "engine/camera.hpp"
#include "engine/registry.hpp"
#include "kit/bullet.hpp"
#include "kit/view.hpp"

namespace tl::kit {

void BulletCamera::describe(TypeBuilder<BulletCamera>& t) {
    t.field("target", &BulletCamera::target)
        .field("targetRoot", &BulletCamera::targetRoot)
        .field("distance", &BulletCamera::distance)
        .field("height", &BulletCamera::height)
        .field("followBullets", &BulletCamera::followBullets);
}

void BulletCamera::onCreate() {
    if (Camera* cam = viewCamera(gameObject())) {
        cam->priority = kViewPriority;
        cam->setEnabled(target.get() != nullptr);
    }
}

void BulletCamera::onUpdate() { follow(); }

void BulletCamera::show(ObjectRef object) {
    target = object;
    follow();
}

bool BulletCamera::follow() {
    GameObject* t = target.get();
    if (Camera* cam = gameObject().getComponent<Camera>(); cam && cam->enabled() != (t != nullptr)) cam->setEnabled(t != nullptr);
    if (!t) return false;
    GameObject& self = gameObject();
    const Vec3 at = t->position();
    // Behind a bullet's flight; around a body, from the side already watched.
    Vec3 back;
    if (const Bullet* b = t->getComponent<Bullet>()) {
        back = -b->direction();
    } else {
        back = self.position() - at;
        back.y = 0.0f;
        if (glm::dot(back, back) < 1e-6f) back = -t->forward();
    }
    if (glm::dot(back, back) < 1e-6f) back = -kForward;
    const Vec3 place = at + glm::normalize(back) * distance + kUp * height;
    self.setPosition(place);
    const YawPitch look = yawPitchOf(at - place);
    self.setRotation(viewRotation(look.yaw, look.pitch));
    return true;
}

}  // namespace tl::kit
