/*
 * Adds ten engine types to the shared registry, each under a string equal to its C++ type name.
 */
#include "engine/animation.hpp"
#include "engine/audio.hpp"
#include "engine/camera.hpp"
#include "engine/model.hpp"
#include "engine/physics.hpp"
#include "engine/registry.hpp"
#include "engine/terrain.hpp"
#include "engine/ui.hpp"

namespace tl {

void registerEngineTypes() {
    // Taken by reference, so the entries land in the shared registry and not in a copy.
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
