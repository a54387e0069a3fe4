// The scene loader, for the rest of the tree: the content folder's scenes
// through tl::FileSceneSource (engine/scene/file_source.hpp, where its parts
// are listed).
#pragma once

#include "engine/scene/file_source.hpp"
