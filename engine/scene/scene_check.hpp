// Reading and checking a scene file: its JSON becomes the compact form of
// scene_file.hpp, or is refused with a message naming the file and the place
// inside it. Nothing here touches an engine, so a refused file changes nothing.
#pragma once

#include <filesystem>
#include <initializer_list>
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

// What every step of the check shares: the file's label and the fault found.
class FileCheck {
public:
    explicit FileCheck(std::string label) : label_(std::move(label)) {}
    // "<label>: <place>: <why>" once something was refused.
    const std::string& error() const { return error_; }

protected:
    // Notes the fault; always false, so a step can `return fail(...)`.
    bool fail(const std::string& place, const std::string& why);
    // Refuses the first key of `obj` not in `allowed`, naming it as `what`.
    bool onlyKeys(const Json& obj, std::initializer_list<const char*> allowed, const std::string& place,
                  const char* what);

    std::string label_;
    std::string error_;
};

// Reads one component as written (scene_fields.cpp): its type, switch and
// field values, each checked against the registry and asset names against
// the read assets.json; object paths and template names wait for settleRefs.
class ComponentReader : public FileCheck {
public:
    ComponentReader(std::string label, const Json& assets) : FileCheck(std::move(label)), assets_(assets) {}

protected:
    // `scope` is the object made from the description it is written in (-1 for none).
    bool readComponent(const Json& j, std::string place, ComponentSpec& out, int scope);

private:
    bool readField(FieldSpec& f);
    bool readAsset(FieldSpec& f, const Json& v, const std::string& place);

    const Json& assets_;
};

}  // namespace tl::scene_detail
