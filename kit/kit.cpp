/*
 * Ties each kit component type to its registered name; code that adds a component by name, as
 * ShotEffect::spawn does with "ShotEffect", has to use the same spelling as here.
 */
#include "kit/kit.hpp"

#include "engine/core/registry.hpp"
#include "kit/bullet.hpp"
#include "kit/bullet_camera.hpp"
#include "kit/gun_handle.hpp"
#include "kit/gun_hud.hpp"
#include "kit/hit_receiver.hpp"
#include "kit/input_controller.hpp"
#include "kit/shot_effects.hpp"

namespace tl::kit {

void registerKitTypes() {
    Registry& r = registry();
    r.add<InputController>("InputController");
    r.add<GunHandle>("GunHandle");
    r.add<GunHud>("GunHud");
    r.add<Bullet>("Bullet");
    r.add<HitReceiver>("HitReceiver");
    r.add<BulletCamera>("BulletCamera");
    r.add<ShotEffect>("ShotEffect");
}

}  // namespace tl::kit
