// Scenes from the content folder: build_order.json names the scenes,
// assets.json names the assets they may use, and scenes/<name>.json describes
// each scene's objects (format in docs/scene_format.md). A scene file is
// checked whole before anything is built; a file with any fault is refused.
//
// The loader in parts, each in engine/scene/: build_order.* reads the two
// lists, scene_check.* (with scene_fields.cpp and scene_refs.cpp) reads and
// checks a scene file into the compact form of scene_file.hpp, scene_build.*
// turns that into objects, and file_source.* is the engine's SceneSource
// over them.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.hpp"

namespace tl {

// TemplateData (the checked objects of one template) is defined in
// scene_file.hpp: only this loader makes and reads it.

namespace scene_detail {
struct SceneFile;
}

class FileSceneSource : public SceneSource {
public:
    // Reads build_order.json and assets.json; a missing or bad file is logged and left empty.
    explicit FileSceneSource(std::filesystem::path contentDir);
    ~FileSceneSource() override;

    // Scene names from build_order.json, in order.
    const std::vector<std::string>& buildOrder() const override;
    // Reads and checks <content>/scenes/<name>.json; see SceneSource::prepare.
    // The file and the parts it includes are read each time; when their texts
    // are those checked last time, that check stands (no parsing, no checking).
    std::function<void(Engine&)> prepare(const std::string& name, std::string& error) override;
    // Every scene of the build order not checked yet is read and checked on a
    // thread of its own, behind the others, so its first load finds it checked
    // (a load still reads its texts and takes the check only while they are
    // those checked). Once; the thread stops and is joined when this source goes.
    void checkAhead();
    // Waits for the checks ahead to end (for tests and tools).
    void finishAhead();
    // Checks scene text; `fileLabel` starts every error message.
    std::function<void(Engine&)> prepareText(const std::string& fileLabel, const std::string& jsonText,
                                             std::string& error) const;
    // Builds a copy of a template as a new root object and returns that root.
    GameObject* instantiate(Engine& engine, const TemplateData& data) override;

    // The parsed assets.json (an empty object when it was missing or bad).
    const Json& assets() const { return assets_; }
    // Whether assets.json lists `name` in the section of that kind.
    bool hasAsset(AssetKind kind, std::string_view name) const;
    // The assets.json section of a kind: "textures", "sounds", "styles" or "meshes".
    static const char* assetSection(AssetKind kind);
    // The content folder given at construction.
    const std::filesystem::path& contentDir() const { return contentDir_; }
    // The set-up fields of the first component of `type` among a scene file's own
    // objects (depth first, parts not searched), as written; null when the file cannot
    // be read or has none. Nothing is checked or built: for tools that want one value.
    Json setupFields(const std::string& scene, std::string_view type) const;
    // Where a scene's file is: <content>/scenes/<name>.json.
    std::filesystem::path scenePath(const std::string& name) const;

private:
    struct Checked;
    struct Ahead;
    // What the thread of checkAhead has checked so far becomes this source's own.
    void takeAhead();
    std::shared_ptr<const scene_detail::SceneFile> checkText(const std::string& fileLabel, const std::string& jsonText,
                                                             std::string& error) const;

    std::filesystem::path contentDir_;
    std::vector<std::string> buildOrder_;
    Json assets_ = Json::object();
    std::map<std::string, std::unique_ptr<Checked>, std::less<>> checked_;  // by scene name
    std::unique_ptr<Ahead> ahead_;  // last: it goes first, its thread joined while the rest is there
};

// The engine's content folder: its scene source's, else $TIMBERLINE_CONTENT,
// else the one it was built with.
std::filesystem::path contentDir(const Engine& engine);

}  // namespace tl
