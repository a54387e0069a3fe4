#include "engine/render/camera.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "engine/render/draw_list.hpp"

namespace tl {

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView).field("scope", &Camera::scope).field("priority", &Camera::priority)
        .field("kickPitch", &Camera::kickPitch);
}

// The draw list keeps the live cameras in the order they were enabled.
void Camera::onEnable() { engine().service<DrawList>().add(*this); }

void Camera::onDisable() { engine().service<DrawList>().remove(*this); }

const Camera* Camera::active(const Engine& engine) {
    const auto* list = engine.findService<DrawList>();
    if (!list) return nullptr;
    const Camera* best = nullptr;
    for (const Ref<Camera>& ref : list->cameras()) {
        const Camera* cam = ref.get();
        if (cam && (!best || cam->priority >= best->priority)) best = cam;
    }
    return best;
}

}  // namespace tl
