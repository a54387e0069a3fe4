// Reading and checking a scene file: its JSON becomes the compact form of
// scene_file.hpp, or is refused with a message naming the file and the place
// inside it. Nothing here touches an engine, so a refused file changes nothing.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/scene/scene_file.hpp"

namespace tl::scene_detail {

// Checks a parsed scene file whole. `label` starts every error message; parts
// named in "include" are read from `contentDir`, asset names checked against
// `assets` (the read assets.json). Null, with `error` set, when refused.
std::shared_ptr<SceneFile> checkScene(const Json& doc, const std::string& label,
                                      const std::filesystem::path& contentDir, const Json& assets,
                                      std::string& error);

// The check's last step (scene_refs.cpp): settles every object path and
// template name of a read file, the scene's and its templates'.
bool settleRefs(SceneFile& file, std::string& error);

}  // namespace tl::scene_detail
