// The checked, compact form of a scene file: rows of objects in creation
// order, each with its placement, components and field values as written and
// every name already settled (object paths to rows, templates to indices,
// assets to names). The checker (scene_check.hpp) makes it from a file's JSON
// without touching an engine; the builder (scene_build.hpp) turns it into
// objects. Only the scene loader's own files include this.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/registry.hpp"

namespace tl {

namespace scene_detail {

struct SceneFile;

// Where an object field points, settled when the file is checked.
struct ObjectTarget {
    enum class Where { None, Local, Scene };
    Where where = Where::None;
    size_t node = 0;   // Local: index in the tree being built
    std::string path;  // Scene (from a template): looked up in the live engine at spawn
};

struct FieldSpec {
    const FieldDesc* desc = nullptr;
    Json value;                         // as written
    std::string place;                  // for messages while refs are checked
    std::vector<ObjectTarget> objects;  // Object (exactly one) and ObjectList
    std::vector<int> templates;         // index in the file's templates; -1 is none
    std::vector<std::string> assets;    // Asset (exactly one) and AssetList
    int scope = -1;                     // the object made from the description this field is written in
};

struct ComponentSpec {
    const ComponentType* type = nullptr;
    std::optional<bool> enabled;
    std::vector<FieldSpec> fields;
};

struct NodeSpec {
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
    int parent = -1;
    std::vector<size_t> children;
    std::vector<ComponentSpec> components;
};

// Objects in creation order: a parent always comes before its children.
struct Tree {
    std::vector<NodeSpec> nodes;
    std::vector<size_t> roots;
};

}  // namespace scene_detail

// A checked template. Handed out through aliasing pointers that keep the
// whole file alive, so templates may name each other without owning cycles.
struct TemplateData {
    std::string name;
    scene_detail::Tree tree;  // node 0 is the template's root
    const scene_detail::SceneFile* file = nullptr;
};

namespace scene_detail {

// One file, checked: the templates handed out keep it alive.
struct SceneFile : std::enable_shared_from_this<SceneFile> {
    std::string label;
    // The part files it included, with their text as it was read.
    std::vector<std::pair<std::filesystem::path, std::string>> parts;
    Json settings = Json::object();
    Tree scene;
    std::vector<TemplateData> templates;  // not resized once checked: refs point into it
    std::map<std::string, size_t, std::less<>> templateIndex;  // by name
};

}  // namespace scene_detail
}  // namespace tl
