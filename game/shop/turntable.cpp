/*
 * Keeps one angle and rebuilds the object's rotation from it on each update, over the placing
 * stored in onStart, so rounding does not pile up.
 */
#include "game/shop/turntable.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/model.hpp"

namespace tl::game {

void Turntable::describe(TypeBuilder<Turntable>& t) {
    t.field("degreesPerSecond", &Turntable::degreesPerSecond).field("angle", &Turntable::angle);
}

void Turntable::onEnable() {
    angle = 0.0f;
    // On the first enabling the placing is not known yet; turning then would overwrite the
    // rotation that onStart is about to store.
    if (placed_) turn();
}

// Fields and placing are settled by now, whether a scene or code made it.
void Turntable::onStart() {
    placing_ = gameObject().localRotation();
    placed_ = true;
    Model* model = gameObject().getComponent<Model>();
    if (const MeshData* mesh = model && !model->mesh.empty() ? engine().meshes().find(model->mesh.name) : nullptr) {
        Vec3 lo, hi;
        mesh->bounds(lo, hi);
        // A mesh from -0.2 to 0.6 in x at scale 2 has its middle at 0.4, so offset.x becomes -0.4.
        // The height is left alone.
        const Vec3 middle = (lo + hi) * 0.5f * model->scale;
        model->offset.x = -middle.x;
        model->offset.z = -middle.z;
    }
    turn();
}

void Turntable::onUpdate() {
    angle = std::fmod(angle + degreesPerSecond * time().unscaledDeltaTime, 360.0f);
    // fmod keeps the sign, so with a negative rate -10 becomes 350.
    if (angle < 0.0f) angle += 360.0f;
    turn();
}

void Turntable::turn() {
    gameObject().setLocalRotation(glm::angleAxis(glm::radians(angle), kUp) * placing_);
}

}  // namespace tl::game
