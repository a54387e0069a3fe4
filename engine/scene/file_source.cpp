/*
 * Turns scene names or texts into build functions: a text is parsed and checked into a shared,
 * read-only scene file, and the function returned builds objects from it when it is called.
 * Checked scenes are cached by name with the texts they came from, and reused only while those
 * texts still match the disk. A background thread can fill the cache early; it puts results in a
 * locked list, and the next prepare moves them into the cache, so the cache itself is touched only
 * by the calling side and has no lock.
 */
#include "engine/scene/file_source.hpp"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/core/content_dir.hpp"
#include "engine/core/parallel.hpp"
#include "engine/scene/build_order.hpp"
#include "engine/scene/content_text.hpp"
#include "engine/scene/scene_build.hpp"
#include "engine/scene/scene_check.hpp"

namespace tl {

using namespace scene_detail;

// The lists are read through the member, not the parameter, which has been moved from by then.
// This relies on contentDir_ being declared before the two lists.
FileSceneSource::FileSceneSource(std::filesystem::path contentDir)
    : contentDir_(std::move(contentDir)),
      buildOrder_(readBuildOrder(contentDir_ / "build_order.json")),
      assets_(readAssets(contentDir_ / "assets.json")) {}

const std::vector<std::string>& FileSceneSource::buildOrder() const { return buildOrder_; }

std::filesystem::path FileSceneSource::scenePath(const std::string& name) const {
    return contentDir_ / "scenes" / (name + ".json");
}

const char* FileSceneSource::assetSection(AssetKind kind) { return scene_detail::assetSection(kind); }

bool FileSceneSource::hasAsset(AssetKind kind, std::string_view name) const {
    return scene_detail::hasAsset(assets_, kind, name);
}

namespace {
// Searches an object's own components before its children, and its children before the next
// sibling. The pointer returned leads into `objects`, so the document must outlive its use.
const Json* findComponentFields(const Json& objects, std::string_view type) {
    if (!objects.is_array()) return nullptr;
    for (const Json& object : objects) {
        if (!object.is_object()) continue;
        if (auto cs = object.find("components"); cs != object.end() && cs->is_array())
            for (const Json& c : *cs)
                if (c.is_object() && c.value("type", std::string()) == type) {
                    auto f = c.find("fields");
                    // A component found without fields gives an empty object, which keeps it apart
                    // from the null that means no such component. It is static because its address
                    // is returned.
                    static const Json kNoFields = Json::object();
                    return f != c.end() ? &*f : &kNoFields;
                }
        if (auto children = object.find("children"); children != object.end())
            if (const Json* found = findComponentFields(*children, type)) return found;
    }
    return nullptr;
}
}  // namespace

Json FileSceneSource::setupFields(const std::string& scene, std::string_view type) const {
    std::string text, why;
    Json doc;
    if (!readContentFile(scenePath(scene), text, why) || !parseContentJson(text, doc, why) || !doc.is_object())
        return nullptr;
    auto objects = doc.find("objects");
    if (objects == doc.end()) return nullptr;
    const Json* fields = findComponentFields(*objects, type);
    // Copies the fields out, because the document they lie in ends with this call.
    return fields ? *fields : Json(nullptr);
}

namespace {

// The returned function shares ownership of the scene file, so it still works after the cache
// entry is erased or replaced.
std::function<void(Engine&)> buildOf(std::shared_ptr<const SceneFile> file) {
    return [file = std::move(file)](Engine& engine) {
        engine.setSceneSettings(file->settings);
        buildTree(engine, *file, file->scene, file->label);
    };
}

}  // namespace

// A scene as checked, with the text it was checked from.
struct FileSceneSource::Checked {
    std::string text;
    std::shared_ptr<const SceneFile> file;
    // Whether the scene's text and every part's now are what they were.
    bool stillReads(const std::string& now) const {
        // The scene's own text is compared first, so the parts are read from disk only when it
        // matches. A part that can no longer be read counts as changed.
        if (now != text) return false;
        std::string part, why;
        return std::all_of(file->parts.begin(), file->parts.end(), [&](const auto& p) {
            return readContentFile(p.first, part, why) && part == p.second;
        });
    }
};

// The thread that checks scenes ahead and what it has checked, handed over under the lock.
struct FileSceneSource::Ahead {
    // Guards `done` only; `stop` is atomic, so the thread can test it without the lock.
    std::mutex lock;
    std::vector<std::pair<std::string, std::unique_ptr<Checked>>> done;
    std::atomic<bool> stop{false};
    std::thread thread;
    ~Ahead() {
        // Set before the join, so the thread leaves at its next scene instead of working through
        // the rest; the wait is then at most the scene in hand.
        stop = true;
        if (thread.joinable()) thread.join();
    }
};

// Defined here, where Checked and Ahead are complete types, as the unique_ptr members need for
// deletion.
FileSceneSource::~FileSceneSource() = default;

void FileSceneSource::checkAhead() {
    if (ahead_) return;
    // The names are picked on the calling thread and given to the new one as its own list, so the
    // thread never reads checked_.
    std::vector<std::string> names;
    for (const std::string& name : buildOrder_)
        if (!checked_.contains(name)) names.push_back(name);
    ahead_ = std::make_unique<Ahead>();
    // It reads only what no one writes after construction: the folder, the assets, the types.
    ahead_->thread = std::thread([this, names = std::move(names), &a = *ahead_] {
        yieldToOthers();
        for (const std::string& name : names) {
            if (a.stop) return;
            std::string text, why, error;
            if (!readContentFile(scenePath(name), text, why)) continue;
            // A faulty file is left for its load to report.
            std::shared_ptr<const SceneFile> file = checkText(scenePath(name).string(), text, error);
            if (!file) continue;
            // Locked only for the handover, after the reading and checking, so a load taking
            // results does not wait for a whole check.
            const std::lock_guard<std::mutex> hold(a.lock);
            a.done.emplace_back(name, std::make_unique<Checked>(Checked{std::move(text), std::move(file)}));
        }
    });
}

// Results stay in the `done` list after this; the next prepare takes them over.
void FileSceneSource::finishAhead() {
    if (ahead_ && ahead_->thread.joinable()) ahead_->thread.join();
}

void FileSceneSource::takeAhead() {
    if (!ahead_) return;
    const std::lock_guard<std::mutex> hold(ahead_->lock);
    // try_emplace leaves its argument unmoved when the name is already there, and the clear below
    // then discards that spare check.
    for (auto& [name, checked] : ahead_->done) checked_.try_emplace(name, std::move(checked));  // a load's own check stands
    ahead_->done.clear();
}

// An empty function means failure, with the reason in `error`. The results from the thread are
// taken first, so a scene checked ahead can be found in the cache below.
std::function<void(Engine&)> FileSceneSource::prepare(const std::string& name, std::string& error) {
    takeAhead();
    const std::filesystem::path path = scenePath(name);
    const std::string label = path.string();
    std::string text, why;
    if (!readContentFile(path, text, why)) {
        error = label + ": " + why;
        return {};
    }
    // The same texts as last time are not parsed and checked again.
    if (auto it = checked_.find(name); it != checked_.end() && it->second->stillReads(text)) return buildOf(it->second->file);
    // Dropped before the new check: a failure then leaves no stale entry, and the emplace below,
    // which would not overwrite one, finds the name free.
    checked_.erase(name);
    std::shared_ptr<const SceneFile> file = checkText(label, text, error);
    if (!file) return {};
    // `file` is copied here, not moved, since the return below still needs it.
    checked_.emplace(name, std::make_unique<Checked>(Checked{std::move(text), file}));
    return buildOf(std::move(file));
}

std::function<void(Engine&)> FileSceneSource::prepareText(const std::string& fileLabel, const std::string& jsonText,
                                                          std::string& error) const {
    std::shared_ptr<const SceneFile> file = checkText(fileLabel, jsonText, error);
    return file ? buildOf(std::move(file)) : std::function<void(Engine&)>{};
}

// Runs on the loading side and on the checking thread, possibly at once, so it must only read
// members that stay unchanged after construction.
std::shared_ptr<const SceneFile> FileSceneSource::checkText(const std::string& fileLabel, const std::string& jsonText,
                                                            std::string& error) const {
    try {
        Json doc;
        std::string why;
        if (!parseContentJson(jsonText, doc, why)) {
            error = fileLabel + ": " + why;
            return nullptr;
        }
        return checkScene(doc, fileLabel, contentDir_, assets_, error);
    } catch (const std::exception& e) {
        // Not expected: every value is checked before use. Refuse rather than throw.
        error = fileLabel + ": " + e.what();
        return nullptr;
    }
}

// Gives null for a template without a file or without nodes.
GameObject* FileSceneSource::instantiate(Engine& engine, const TemplateData& data) {
    if (!data.file || data.tree.nodes.empty()) return nullptr;
    return buildTree(engine, *data.file, data.tree, "spawn " + inQuotes(data.name));
}

std::filesystem::path contentDir(const Engine& engine) {
    // The cast gives null when there is no source or it is of another kind, and the general search
    // is used.
    if (const auto* files = dynamic_cast<const FileSceneSource*>(engine.scenes())) return files->contentDir();
    return findContentDir().dir;
}

}  // namespace tl
