/*
 * Enters ten engine component types in the shared registry, each under a string equal to its class
 * name; lookups by name, such as GameObject::getComponent, compare against the type's name, so
 * changing a string changes what they find.
 */
#include "engine/animation/animation.hpp"
#include "engine/audio/audio.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/model.hpp"
#include "engine/physics/physics.hpp"
#include "engine/core/registry.hpp"
#include "engine/terrain/terrain.hpp"
#include "engine/gui/ui.hpp"

namespace tl {

void registerEngineTypes() {
    Registry& r = registry();
    r.add<AudioSource>("AudioSource");
    r.add<UiImage>("UiImage");
    r.add<UiText>("UiText");
    r.add<UiButton>("UiButton");
    r.add<Collider>("Collider");
    r.add<Rigidbody>("Rigidbody");
    r.add<Terrain>("Terrain");
    r.add<Model>("Model");
    r.add<Animation>("Animation");
    r.add<Camera>("Camera");
}

}  // namespace tl
