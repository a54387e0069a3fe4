// The content folder's two lists: build_order.json (the scenes, in order) and
// assets.json (the names scenes may use, by kind). Each is read once, when a
// FileSceneSource is made; a missing or bad file is logged in one line and
// read as empty.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/registry.hpp"

namespace tl::scene_detail {

std::vector<std::string> readBuildOrder(const std::filesystem::path& path);
Json readAssets(const std::filesystem::path& path);

// The assets.json section of a kind: "textures", "sounds", "styles" or "meshes".
const char* assetSection(AssetKind kind);
// Whether the read assets list `name` in the section of that kind.
bool hasAsset(const Json& assets, AssetKind kind, std::string_view name);

}  // namespace tl::scene_detail
