/*
 * Chooses the camera the view is drawn from by scanning the engine's components; a counter shared
 * by the whole process stamps a camera when it is enabled, which settles ties in priority.
 */
#include "engine/render/camera.hpp"

#include <atomic>

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"

namespace tl {

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView).field("scope", &Camera::scope).field("priority", &Camera::priority)
        .field("kickPitch", &Camera::kickPitch);
}

namespace {
// Raised before it is read, so the first stamp is 1 and 0 means never enabled.
std::atomic<uint64_t> enables{0};
}

void Camera::onEnable() { enabledOrder_ = ++enables; }

uint64_t Camera::enableCount() { return enables.load(std::memory_order_relaxed); }

const Camera* Camera::active(const Engine& engine) {
    const ComponentType* type = registry().find("Camera");
    if (!type) return nullptr;
    const Camera* best = nullptr;
    for (const Component* c : engine.components()) {
        // The static_cast below relies on this exact type match.
        if (&c->type() != type || !c->isActiveAndEnabled()) continue;
        const auto* cam = static_cast<const Camera*>(c);
        if (!best || cam->priority > best->priority ||
            (cam->priority == best->priority && cam->enabledOrder_ > best->enabledOrder_))
            best = cam;
    }
    return best;
}

}  // namespace tl
