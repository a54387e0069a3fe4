// What an object looks like in the window: a mesh of the engine's library
// (Engine::meshes), chosen by name. Headless runs carry it and draw nothing.
// While live it is on the engine's DrawList, which the renderer walks.
#pragma once

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/refs.hpp"

namespace tl {

template <class T> class TypeBuilder;

class Model : public Component {
public:
    MeshRef mesh;          // a name of assets.json "meshes"
    Vec3 tint{1.0f};       // multiplies the mesh's colours
    float scale = 1.0f;    // on top of the object's own scale
    Vec3 offset{0.0f};     // from the object's position, in its space
    bool shadow = true;    // a soft shade on the ground under it (not for what the hunter holds)

    static void describe(TypeBuilder<Model>& t);
    void onEnable() override;
    void onDisable() override;
};

}  // namespace tl
