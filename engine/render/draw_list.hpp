// What the window draws per object, kept as components come and go: a Model
// joins when it becomes live (enabled, its object active in the hierarchy)
// and leaves when it stops (switched off, its object or a parent switched
// off, removed: each passes through onDisable), so a frame walks this list
// and not every component. The cameras the view may be drawn from are kept
// the same way. One per engine: engine.service<DrawList>().
#pragma once

#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/refs.hpp"

namespace tl {

class Model;
class Camera;

class DrawList {
public:
    void add(Model& model);
    void remove(Model& model);
    void add(Camera& camera);
    void remove(Camera& camera);

    // In the order they became live. Handles, so an entry can never dangle.
    const std::vector<Ref<Model>>& models() const { return models_; }
    const std::vector<Ref<Camera>>& cameras() const { return cameras_; }

private:
    std::vector<Ref<Model>> models_;
    std::vector<Ref<Camera>> cameras_;
};

}  // namespace tl
