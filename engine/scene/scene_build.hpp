// Turning a checked scene file (scene_file.hpp) into objects: the second half
// of loading, after the checker has settled every name. Nothing here can
// fail on a checked file, so a scene is built whole or not at all.
#pragma once

#include <string>

#include "engine/core/engine.hpp"
#include "engine/scene/scene_file.hpp"

namespace tl::scene_detail {

// Creates a checked tree: objects, then components, then fields, inside one
// build so that no hook runs before every ref is set. Returns the first root.
// `what` starts the log line of a scene path a template finds no object at.
GameObject* buildTree(Engine& engine, const SceneFile& file, const Tree& tree, const std::string& what);

}  // namespace tl::scene_detail
