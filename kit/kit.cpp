#include "kit/kit.hpp"

#include "engine/engine.hpp"
#include "engine/registry.hpp"
#include "kit/gun_handle.hpp"
#include "kit/input_controller.hpp"

namespace tl::kit {

void InputController::describe(TypeBuilder<InputController>& t) {
    t.shared("firestatus", &InputController::firestatus).shared("firecount", &InputController::firecount);
}

void InputController::onStart() {
    firestatus = false;
    firecount = 0;
    engine().setTargetFrameRate(60);
}

void GunHandle::describe(TypeBuilder<GunHandle>& t) {
    t.field("zoomed", &GunHandle::zoomed)
        .op("Shoot", &GunHandle::Shoot)
        .op("Zoom", &GunHandle::Zoom)
        .op("diszoom", &GunHandle::diszoom);
}

void GunHandle::Shoot() { ++shots; }
void GunHandle::Zoom() { zoomed = !zoomed; }
void GunHandle::diszoom() { zoomed = false; }

void registerKitTypes() {
    Registry& r = registry();
    r.add<InputController>("InputController");
    r.add<GunHandle>("GunHandle");
}

}  // namespace tl::kit
