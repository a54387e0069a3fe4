/*
 * Turns scene JSON into live objects in two stages, so that a bad file is refused before the
 * engine is touched. Checker::run reads the document and its included parts into a SceneFile of
 * index-linked trees, expands named descriptions by copying their trees, and then settles object
 * paths and template names once all trees are complete. prepareText wraps the checked file in a
 * function that applies the settings and calls buildTree; instantiate calls buildTree for a single
 * template. Both share the one SceneFile, which stays alive through shared pointers held by that
 * function and by the template refs it hands out. FileSceneSource also loads the build order and
 * the asset list at construction, and the checker tests asset names against that list.
 */
#include "engine/scene/scene_loader.hpp"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "engine/core/files.hpp"
#include "engine/core/json_read.hpp"
#include "engine/core/log.hpp"

namespace tl {

namespace scene_detail {

// Declared ahead because TemplateData points to a SceneFile while SceneFile holds TemplateData by
// value.
struct SceneFile;

// Where an object field points, settled when the file is checked.
struct ObjectTarget {
    // None is a written null, Local an index known at check time, and Scene a path that can only
    // be looked up when a template is spawned, because the live scene may have changed since the
    // check.
    enum class Where { None, Local, Scene };
    Where where = Where::None;
    size_t node = 0;   // Local: index in the tree being built
    std::string path;  // Scene (from a template): looked up in the live engine at spawn
};

// Filled in two steps. readField checks `value` and records asset names at once; resolveTree fills
// `objects` and `templates` later, when all names are known. The vectors get one entry per written
// element, in the written order, with null kept as an entry, so a list of three paths gives three
// targets.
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
    // Points at the registry's own entry. Merging compares these pointers, so two specs are of one
    // type exactly when the pointers are equal.
    const ComponentType* type = nullptr;
    // Empty when the key is not written. merge then leaves the description's setting alone, and
    // buildTree leaves the component as the engine made it.
    std::optional<bool> enabled;
    std::vector<FieldSpec> fields;
};

// The initial values are what an object gets when neither it nor its description writes the key.
struct NodeSpec {
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
    // Links are indices into the same Tree, not pointers, so a tree can grow, be moved, or be
    // copied into another by adding an offset to them. -1 marks a root.
    int parent = -1;
    std::vector<size_t> children;
    std::vector<ComponentSpec> components;
};

// Objects in creation order: a parent always comes before its children.
struct Tree {
    std::vector<NodeSpec> nodes;
    // Where a path lookup in the scene starts. A template's tree has a single root, node 0.
    std::vector<size_t> roots;
};

}  // namespace scene_detail

// A checked template. Handed out through aliasing pointers that keep the
// whole file alive, so templates may name each other without owning cycles.
struct TemplateData {
    std::string name;
    scene_detail::Tree tree;  // node 0 is the template's root
    // Does not own the file, since the file owns this template. Ownership goes through the shared
    // pointer made in buildTree.
    const scene_detail::SceneFile* file = nullptr;
};

namespace scene_detail {

// buildTree calls shared_from_this on it to hand out templates, so a SceneFile must be owned by a
// shared_ptr, as Checker::run makes it.
struct SceneFile : std::enable_shared_from_this<SceneFile> {
    std::string label;
    // Passed to the engine as written; the checker only makes sure it is an object. It stays an
    // empty object when the file has no settings.
    Json settings = Json::object();
    Tree scene;
    std::vector<TemplateData> templates;  // not resized once checked: refs point into it
};

namespace {

// Shortens a value for an error message. A dump of 61 bytes or more keeps its first 57 and gets
// three dots, 60 in all; one of exactly 60 is left whole.
std::string brief(const Json& v) {
    std::string s = v.dump();
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Content files are bounded like every outside text (engine/json_read.hpp).
constexpr size_t kMaxContentBytes = size_t{16} << 20;

// Blank text is caught before the parser so that the message says the file is empty instead of
// reporting a syntax error.
bool parseJson(const std::string& text, Json& out, std::string& error) {
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        error = "the file is empty";
        return false;
    }
    return readJson(text, out, error, JsonLimits{kMaxContentBytes, 64});
}

// The size limit is 16 << 20 = 16,777,216 bytes, the same one parseJson applies to text that did
// not come through here.
bool readFile(const std::filesystem::path& file, std::string& text, std::string& error) {
    return readRegularFile(file, kMaxContentBytes, text, error);
}

// T must be the C++ type that writeValue writes for `kind`, because it gets only an untyped
// pointer. The scratch value is dropped; only the result and the reason in `why` matter.
template <class T>
bool fits(FieldKind kind, const Json& v, std::string& why) {
    T scratch{};
    return writeValue(kind, &scratch, v, why);
}

// Checks a value of a plain kind by writing it into a scratch value of that kind.
bool checkPlain(FieldKind kind, const Json& v, std::string& why) {
    // Each case pairs a kind with the type a field of that kind holds. Checking with the same
    // writeValue that buildTree uses later keeps the two stages in agreement on what fits.
    switch (kind) {
        case FieldKind::Bool: return fits<bool>(kind, v, why);
        case FieldKind::Int: return fits<int>(kind, v, why);
        case FieldKind::Float: return fits<float>(kind, v, why);
        case FieldKind::String: return fits<std::string>(kind, v, why);
        case FieldKind::Vec3: return fits<Vec3>(kind, v, why);
        case FieldKind::Quat: return fits<Quat>(kind, v, why);
        case FieldKind::Rect: return fits<Rect>(kind, v, why);
        case FieldKind::IntList: return fits<std::vector<int>>(kind, v, why);
        case FieldKind::FloatList: return fits<std::vector<float>>(kind, v, why);
        case FieldKind::StringList: return fits<std::vector<std::string>>(kind, v, why);
        // Object, template and asset kinds end here. readField handles those itself before it
        // falls back to this function.
        default: why = "not a plain kind"; return false;
    }
}

// Singular nouns for messages; the section names in assets.json come from
// FileSceneSource::assetSection. A new asset kind needs a case in both, and in putAssets.
const char* assetNoun(AssetKind kind) {
    switch (kind) {
        case AssetKind::Texture: return "texture";
        case AssetKind::Sound: return "sound";
        case AssetKind::Style: return "style";
        case AssetKind::Mesh: return "mesh";
    }
    return "asset";
}

// The first node named after each segment of `path`, starting among `first`.
int findPath(const Tree& tree, const std::vector<size_t>& first, std::string_view path) {
    // Points at the list being searched: first the caller's, then the children of the node just
    // matched. For "house/door" the first turn looks for "house" in `first`, the second for "door"
    // among that node's children.
    const std::vector<size_t>* among = &first;
    int at = -1;
    while (true) {
        const auto slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        at = -1;
        for (size_t i : *among)
            if (tree.nodes[i].name == head) {
                at = static_cast<int>(i);
                break;
            }
        // Stops on a miss or after the last segment. There is no stepping back: if two siblings
        // are named "house" and only the second has a "door", "house/door" gives -1.
        if (at < 0 || slash == std::string_view::npos) return at;
        path = path.substr(slash + 1);
        among = &tree.nodes[static_cast<size_t>(at)].children;
    }
}

// Checks a whole file, building its description without touching any engine.
class Checker {
public:
    // Keeps references to both arguments, so the label and the source must outlive the checker.
    Checker(const std::string& label, const FileSceneSource& source) : label_(label), source_(source) {}

    // The order of the stages matters: parts, then the names of descriptions, then objects and
    // templates, then references. Each stage relies on the earlier ones being complete. Returns
    // nullptr on the first problem, with its message in error().
    std::shared_ptr<SceneFile> run(const Json& doc) {
        auto file = std::make_shared<SceneFile>();
        file->label = label_;
        if (!doc.is_object())
            return refuse(
                "", "expected an object {\"settings\", \"objects\", \"templates\"} at the top, got " + brief(doc));
        if (!onlyKeys(doc, {"settings", "include", "objects", "templates", "descriptions"}, "", "top-level key"))
            return nullptr;
        if (auto it = doc.find("settings"); it != doc.end()) {
            if (!it->is_object()) return refuse("\"settings\"", "expected an object, got " + brief(*it));
            file->settings = *it;
        }
        // Included parts come first, as if their objects and templates were written here.
        std::vector<Json> parts;
        // Read into a local list that is complete before descriptions are collected, because those
        // keep pointers into the JSON held here. Changing `parts` after that would leave them
        // dangling.
        if (auto it = doc.find("include"); it != doc.end()) {
            if (!it->is_array()) return refuse("\"include\"", "expected a list of part files, got " + brief(*it));
            for (size_t i = 0; i < it->size(); ++i) {
                const std::string place = "include[" + std::to_string(i) + "]";
                Json part;
                if (!readPart((*it)[i], place, part)) return nullptr;
                parts.push_back(std::move(part));
            }
        }
        // Counts the entries of all template lists up front, so adding them later does not move
        // those already stored.
        file->templates.reserve(countTemplates(doc, parts));
        // Every description is known before the first object, wherever it is written.
        for (const Json& part : parts)
            if (!collectDescriptions(part["contents"], partPrefix(part))) return nullptr;
        if (!collectDescriptions(doc, "")) return nullptr;
        for (const Json& part : parts)
            if (!readContents(part["contents"], partPrefix(part), *file)) return nullptr;
        if (!readContents(doc, "", *file)) return nullptr;
        // One that nothing uses is checked all the same.
        for (size_t i = 0; i < descriptions_.size(); ++i)
            if (!description(i, descriptions_[i].place)) return nullptr;
        // Set only now because resolveObject and resolveTemplate search the whole file through it.
        // A template may name one written after it, or an object of the scene, so nothing can be
        // settled while reading is still going on.
        file_ = file.get();
        // Only the scene and the templates are resolved. Paths and template names written in a
        // description are settled in the copies made from it, where the surrounding objects and
        // the final names are known.
        if (!resolveTree(file->scene, nullptr)) return nullptr;
        for (auto& t : file->templates)
            if (!resolveTree(t.tree, &t)) return nullptr;
        return file;
    }

    // Meaningful only after run() has returned nullptr.
    const std::string& error() const { return error_; }

private:
    // A named description of an object, read on its first use.
    struct Description {
        std::string name;
        // Points into the scene's JSON or into one of the parts held by run(), so it can be
        // followed only while run() is working.
        const Json* json = nullptr;
        std::string place;
        // Reading marks a description whose tree is still being built, so asking for it again in
        // that state means it depends on itself. A description that fails stays in Reading, which
        // does no harm because the first failure ends the whole check.
        enum class State { Unread, Reading, Read } state = State::Unread;
        Tree tree;  // node 0 is the object made from it
    };

    // Stands for the name of the object made from a description, in its
    // objects' names and paths.
    static constexpr std::string_view kNameMark = "{name}";
    // Descriptions made of descriptions multiply: a few lines could ask for
    // more objects than memory holds, or nest deeper than the stack.
    static constexpr size_t kMaxObjects = 100000;
    static constexpr size_t kMaxNesting = 64;

    // Put before places inside a part, so a message names the part as well as the position, as in:
    // include "props.json" > objects[2].
    static std::string partPrefix(const Json& part) {
        return "include " + inQuotes(part["file"].get<std::string>()) + " > ";
    }

    // Reads a part file named in "include": a path inside the content folder
    // holding only "objects", "templates" and "descriptions". Its text is kept under "contents".
    bool readPart(const Json& name, const std::string& place, Json& out) {
        // Each check returns at once, so `out` is set only for a part that was found, parsed and
        // has the right shape.
        if (!name.is_string() || name.get<std::string>().empty())
            return fail(place, "expected a part file path, got " + brief(name));
        const std::filesystem::path rel(name.get<std::string>());
        std::filesystem::path full;
        std::string text, why;
        // Joins the written path to the content folder and refuses one that pathInside does not
        // accept, before any file is opened.
        if (!pathInside(source_.contentDir(), rel.string(), full, why))
            return fail(place + " " + inQuotes(rel.string()), "a part file " + why);
        Json contents;
        if (!readFile(full, text, why) || !parseJson(text, contents, why))
            return fail(place + " " + inQuotes(rel.string()), why);
        if (!contents.is_object())
            return fail(place + " " + inQuotes(rel.string()),
                        "expected an object {\"objects\", \"templates\", \"descriptions\"}");
        // "include" and "settings" are not in the list, so a part cannot pull in further parts and
        // the settings can only come from the scene file itself.
        if (!onlyKeys(contents, {"objects", "templates", "descriptions"}, place + " " + inQuotes(rel.string()),
                      "part file key"))
            return false;
        out = Json{{"file", rel.string()}, {"contents", std::move(contents)}};
        return true;
    }

    // Something other than a list counts as zero here; readContents reports it later with its
    // place.
    static size_t countTemplates(const Json& doc, const std::vector<Json>& parts) {
        auto count = [](const Json& d) {
            auto it = d.find("templates");
            return it != d.end() && it->is_array() ? it->size() : size_t{0};
        };
        size_t n = count(doc);
        for (const Json& p : parts) n += count(p["contents"]);
        return n;
    }

    // Reads the "objects" and "templates" of a scene file or of a part.
    bool readContents(const Json& doc, const std::string& prefix, SceneFile& file) {
        // Objects from parts and from the scene go into the same tree, so indices run on from one
        // document to the next. The two -1 arguments say that the object has no parent and is not
        // written in a description.
        if (auto it = doc.find("objects"); it != doc.end()) {
            if (!it->is_array()) return fail(prefix + "\"objects\"", "expected a list of objects, got " + brief(*it));
            for (size_t i = 0; i < it->size(); ++i)
                if (!readNode((*it)[i], prefix + "objects[" + std::to_string(i) + "]", file.scene, -1, -1))
                    return false;
        }
        if (auto it = doc.find("templates"); it != doc.end()) {
            if (!it->is_array())
                return fail(prefix + "\"templates\"", "expected a list of objects, got " + brief(*it));
            for (size_t i = 0; i < it->size(); ++i) {
                const std::string place = prefix + "templates[" + std::to_string(i) + "]";
                // Each template gets a tree of its own, which puts its root at node 0. That node
                // exists once readNode succeeds, so the name can be taken from it.
                TemplateData t;
                if (!readNode((*it)[i], place, t.tree, -1, -1)) return false;
                t.name = t.tree.nodes[0].name;
                // The list already holds the templates of earlier parts, so a name used in two
                // documents is refused as well as one used twice in a single list.
                for (const auto& other : file.templates)
                    if (other.name == t.name)
                        return fail(place + " " + inQuotes(t.name), "a template of that name comes earlier");
                // The SceneFile was made on the heap by run() and is not moved afterwards, so its
                // address can be kept.
                t.file = &file;
                file.templates.push_back(std::move(t));
            }
        }
        return true;
    }

    // fail() for functions that return the file instead of a bool.
    std::shared_ptr<SceneFile> refuse(const std::string& place, const std::string& why) {
        fail(place, why);
        return nullptr;
    }

    // Holds one message and overwrites the one before. Callers therefore return as soon as
    // something fails, without adding a message of their own over a deeper, more exact one. It
    // returns false so that a check can report and leave in one statement.
    bool fail(const std::string& place, const std::string& why) {
        error_ = label_ + ": " + (place.empty() ? "" : place + ": ") + why;
        return false;
    }

    // A misspelt key is an error instead of being ignored, so "postion" is reported along with the
    // list of keys that are allowed.
    bool onlyKeys(const Json& obj, std::initializer_list<const char*> allowed, const std::string& place,
                  const char* what) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool known = false;
            for (const char* a : allowed) known = known || it.key() == a;
            if (known) continue;
            std::string list;
            for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
            return fail(place, std::string("unknown ") + what + " " + inQuotes(it.key()) + " (allowed: " + list + ")");
        }
        return true;
    }

    // Notes the "descriptions" of a scene file or of a part by name.
    bool collectDescriptions(const Json& doc, const std::string& prefix) {
        // Only notes names and where the JSON is. Contents are read by description() on demand,
        // which lets a description use one written later or in another part.
        auto it = doc.find("descriptions");
        if (it == doc.end()) return true;
        if (!it->is_object())
            return fail(prefix + "\"descriptions\"", "expected an object of named descriptions, got " + brief(*it));
        for (auto d = it->begin(); d != it->end(); ++d) {
            const std::string place = prefix + "descriptions " + inQuotes(d.key());
            if (d.key().empty()) return fail(prefix + "\"descriptions\"", "a description needs a non-empty name");
            // The index covers all documents, so a name may be used once across the scene file and
            // its parts.
            if (descriptionIndex_.count(d.key())) return fail(place, "a description of that name comes earlier");
            descriptionIndex_.emplace(d.key(), descriptions_.size());
            descriptions_.push_back({d.key(), &*d, place, Description::State::Unread, {}});
        }
        return true;
    }

    // The read tree of description `i`, reading it on first use; `place` is
    // where it is asked for, named when the descriptions form a cycle.
    const Tree* description(size_t i, const std::string& place) {
        // The result points into descriptions_ and stays valid for the rest of the check, since a
        // Read tree is not changed again. Users copy from it through graft.
        Description& d = descriptions_[i];  // the list is complete: no reference moves
        if (d.state == Description::State::Read) return &d.tree;
        if (d.state == Description::State::Reading) {
            // With "a" and "b" being read and "a" asked for again, the message shows "a" > "b" >
            // "a".
            std::string chain;
            for (const auto& n : expanding_) chain += inQuotes(n) + " > ";
            fail(place, "descriptions " + chain + inQuotes(d.name) + " form a cycle");
            return nullptr;
        }
        // Counts the descriptions now open: with 64 of them in progress, a 65th is refused. The
        // cycle test comes first so that a loop is reported as a loop and not as too much nesting.
        if (expanding_.size() >= kMaxNesting) {
            fail(place, "descriptions nest more than " + std::to_string(kMaxNesting) + " deep");
            return nullptr;
        }
        // Must be set before readNode, which can come back here through a "from" inside this
        // description.
        d.state = Description::State::Reading;
        expanding_.push_back(d.name);
        Tree tree;
        // Read as a root with scope 0, because node 0 of this tree is the object the description
        // makes. graft shifts that 0 to the object's real index in each copy. Passing the name
        // makes it the default when the JSON has no "name".
        const bool ok = readNode(*d.json, d.place, tree, -1, 0, &d.name);
        expanding_.pop_back();
        if (!ok) return nullptr;
        d.tree = std::move(tree);
        d.state = Description::State::Read;
        return &d.tree;
    }

    // Shared by readNode and by the child overrides in readOwn, so both accept the same keys.
    bool onlyObjectKeys(const Json& j, const std::string& place) {
        return onlyKeys(j, {"name", "from", "tag", "active", "position", "rotation", "scale", "components", "children"},
                        place, "object key");
    }

    // Reads an object into `tree` under `parent`. `scope` is the node made from
    // the description this object is written in (-1 for none). `descName` is
    // set when reading a description itself: its name, and the default name.
    bool readNode(const Json& j, std::string place, Tree& tree, int parent, int scope,
                  const std::string* descName = nullptr) {
        // Finds the name first, then the description, then adds the node, and last reads the
        // object's own keys over it. `place` is taken by value because the name is added to it on
        // the way.
        if (!j.is_object()) return fail(place, "expected an object, got " + brief(j));
        const auto from = j.find("from");
        std::string name;
        if (auto it = j.find("name"); it != j.end()) {
            if (!it->is_string() || it->get_ref<const std::string&>().empty())
                return fail(place, "\"name\" must be a non-empty text, got " + brief(*it));
            name = it->get<std::string>();
        } else if (descName) {
            // Tested before the missing-name error, and before a base description's name is
            // considered: a description "b" built from "a" is called "b" unless it writes a name.
            name = *descName;
        } else if (from == j.end()) {
            return fail(place, "missing \"name\"");
        }
        const Tree* base = nullptr;
        if (from != j.end()) {
            if (!from->is_string())
                return fail(place + " > \"from\"", "expected the name of a description, got " + brief(*from));
            const std::string& baseName = from->get_ref<const std::string&>();
            const auto at = descriptionIndex_.find(baseName);
            if (at == descriptionIndex_.end())
                return fail(place + " > \"from\"",
                            "no description " + inQuotes(baseName) + " in this file or the parts it includes");
            // Reads the description now if this is its first use, so this call can recurse through
            // several descriptions. Any failure has been reported by then.
            base = description(at->second, place + " > \"from\"");
            if (!base) return false;
            // An unnamed object takes the name of the description's root: {"from": "crate"} gives
            // an object called "crate" when that description writes no name itself.
            if (name.empty()) name = base->nodes[0].name;
        }
        // A description's place already contains its name, so adding it here would show it twice.
        if (!descName) place += " " + inQuotes(name);
        if (!onlyObjectKeys(j, place)) return false;

        size_t index = tree.nodes.size();
        if (base) {
            // Tested before copying, so an oversized request costs no memory: with 99,990 objects
            // in the tree, a description of 20 would give 100,010 and is refused.
            if (index + base->nodes.size() > kMaxObjects)
                return fail(place, "more than " + std::to_string(kMaxObjects) + " objects in one tree");
            // A description built on another keeps the mark for its own users.
            index = graft(*base, tree, parent, name, descName ? std::string(kNameMark) : name, place);
        } else {
            NodeSpec n;
            n.name = std::move(name);
            n.parent = parent;
            // The index is noted before the node is added, which works because the next push_back
            // puts it exactly there. The parent is already in the tree, which gives the
            // parent-first order buildTree depends on.
            if (parent >= 0)
                tree.nodes[static_cast<size_t>(parent)].children.push_back(index);
            else
                tree.roots.push_back(index);
            tree.nodes.push_back(std::move(n));
        }
        // Both branches leave a node at `index`: a bare one, or the root of a description's copy.
        // From here on they are treated alike.
        return readOwn(j, place, tree, index, scope);
    }

    // Copies a description's tree under `parent` as an object named `name`;
    // the name mark in its objects' names and paths becomes `mark`. Returns
    // the new object's index.
    size_t graft(const Tree& d, Tree& tree, int parent, const std::string& name, const std::string& mark,
                 const std::string& place) {
        // All indices in the copy move by this amount. With 5 nodes already in the tree, a node
        // whose parent was 0 gets parent 5, and a child index 2 becomes 7.
        const size_t offset = tree.nodes.size();
        // False while one description is built directly on another. The text then keeps its mark,
        // to be replaced when an object is finally made from the outer one.
        const bool rename = mark != kNameMark;
        tree.nodes.reserve(offset + d.nodes.size());
        for (size_t i = 0; i < d.nodes.size(); ++i) {
            NodeSpec n = d.nodes[i];
            // The copy's root takes the name and parent of the object being made. The parent is an
            // index in the target tree already, so it must not be shifted.
            if (i == 0) {
                n.name = name;
                n.parent = parent;
            } else {
                n.parent += static_cast<int>(offset);
                if (rename) n.name = withName(n.name, mark);
            }
            for (auto& c : n.children) c += offset;
            for (auto& comp : n.components)
                for (auto& f : comp.fields) {
                    // Fields in a description carry the index of the object made from it, so the
                    // index has to move with the nodes. If it did not, paths would be searched
                    // below the wrong object.
                    f.scope += static_cast<int>(offset);
                    // Puts the place of use before the place in the description, so that an error
                    // in one copy shows both where the object is made and where the field is
                    // written.
                    f.place = place + " > " + f.place;
                    if (!rename) continue;
                    // Only object paths are rewritten. Texts, template names and asset names keep
                    // the mark as written. Null entries have nothing to replace and are passed
                    // over.
                    if (f.desc->kind == FieldKind::Object && f.value.is_string())
                        f.value = withName(f.value.get_ref<const std::string&>(), mark);
                    else if (f.desc->kind == FieldKind::ObjectList)
                        for (auto& v : f.value)
                            if (v.is_string()) v = withName(v.get_ref<const std::string&>(), mark);
                }
            tree.nodes.push_back(std::move(n));
        }
        // Links only the copy's root; the links inside the copy were shifted above.
        if (parent >= 0)
            tree.nodes[static_cast<size_t>(parent)].children.push_back(offset);
        else
            tree.roots.push_back(offset);
        return offset;
    }

    // Replaces all marks: "{name}/{name}_lid" with "box" gives "box/box_lid". The search goes on
    // after the inserted text, so a name that contains the mark itself, such as "{name}_door" for
    // an object inside another description, is not expanded again and the loop ends.
    static std::string withName(const std::string& text, const std::string& name) {
        std::string out = text;
        for (size_t at = out.find(kNameMark); at != std::string::npos; at = out.find(kNameMark, at + name.size()))
            out.replace(at, kNameMark.size(), name);
        return out;
    }

    // Reads an object's own keys over what it has so far (nothing, or what its
    // description gave it): tag, switch and placement replace; the k-th
    // component of a type written here merges, field by field, into the k-th
    // of that type it has, and the k-th child of a name into the k-th child of
    // that name; the rest are added.
    bool readOwn(const Json& j, const std::string& place, Tree& tree, size_t index, int scope) {
        // Used for a fresh object, for the copy of a description, and for a child that overrides
        // one of a description's children. Keys that are not written leave what is there.
        std::string why;
        {
            // The reference lives only in this block. Reading children below adds to tree.nodes
            // and may move its elements, so later code goes through `index` each time.
            NodeSpec& n = tree.nodes[index];
            if (auto it = j.find("tag"); it != j.end()) {
                if (!it->is_string()) return fail(place + " > \"tag\"", "expected a text, got " + brief(*it));
                n.tag = it->get<std::string>();
            }
            if (auto it = j.find("active"); it != j.end() && !writeValue(FieldKind::Bool, &n.active, *it, why))
                return fail(place + " > \"active\"", why);
            if (auto it = j.find("position"); it != j.end() && !writeValue(FieldKind::Vec3, &n.position, *it, why))
                return fail(place + " > \"position\"", why);
            if (auto it = j.find("rotation"); it != j.end() && !writeValue(FieldKind::Quat, &n.rotation, *it, why))
                return fail(place + " > \"rotation\"", why);
            if (auto it = j.find("scale"); it != j.end() && !writeValue(FieldKind::Vec3, &n.scale, *it, why))
                return fail(place + " > \"scale\"", why);
        }
        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array()) return fail(place + " > \"components\"", "expected a list, got " + brief(*it));
            // Counts what the object had before this list. The search for a partner stops there,
            // so components added by this same list are not merged into one another. A fresh
            // object has none, and its components are simply added in order.
            const size_t had = tree.nodes[index].components.size();
            std::map<const ComponentType*, int> seen;
            for (size_t i = 0; i < it->size(); ++i) {
                ComponentSpec c;
                if (!readComponent((*it)[i], place + " > components[" + std::to_string(i) + "]", c, scope))
                    return false;
                auto& comps = tree.nodes[index].components;
                // The number of earlier entries of this type in the list. If the description gave
                // types A, B, A, a first A written here has k = 0 and merges into the first; a
                // second has k = 1, skips one and merges into the third; a third A is added.
                int k = seen[c.type]++;
                ComponentSpec* into = nullptr;
                // k goes down only at components of the same type, because the type test comes
                // first.
                for (size_t m = 0; m < had && !into; ++m)
                    if (comps[m].type == c.type && k-- == 0) into = &comps[m];
                if (into)
                    merge(*into, std::move(c));
                else
                    comps.push_back(std::move(c));
            }
        }
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array())
                return fail(place + " > \"children\"", "expected a list of objects, got " + brief(*it));
            // Children added by this list come after this count and are not candidates for an
            // override. Two children of the same name under a fresh object therefore stay two
            // objects.
            const size_t had = tree.nodes[index].children.size();
            std::map<std::string, int, std::less<>> seen;
            for (size_t i = 0; i < it->size(); ++i) {
                const Json& cj = (*it)[i];
                const std::string cplace = place + " > children[" + std::to_string(i) + "]";
                int match = -1;
                // Something that is not an object gets no name here and goes on to readNode, which
                // reports it.
                const auto nm = cj.is_object() ? cj.find("name") : cj.end();
                if (had > 0 && nm != cj.end() && nm->is_string()) {
                    // Compared with final names: if the description's child is "{name}_lid" and
                    // the object is "box", the override must be written as "box_lid". Inside a
                    // description built on another the mark is still there, so the names match
                    // with the mark in place.
                    const std::string& childName = nm->get_ref<const std::string&>();
                    int k = seen[childName]++;
                    for (size_t m = 0; m < had && match < 0; ++m) {
                        const size_t c = tree.nodes[index].children[m];
                        if (tree.nodes[c].name == childName && k-- == 0) match = static_cast<int>(c);
                    }
                }
                // No partner, so it is a new child. One with a "from" but no "name" always comes
                // this way, even if the description's own name equals that of an existing child.
                if (match < 0) {
                    if (!readNode(cj, cplace, tree, static_cast<int>(index), scope)) return false;
                    continue;
                }
                const std::string matched = cplace + " " + inQuotes(tree.nodes[static_cast<size_t>(match)].name);
                if (cj.contains("from"))
                    return fail(matched + " > \"from\"",
                                "this child changes the description's child of that name; it cannot be made from "
                                "another description");
                // This path does not go through readNode, so the key check has to be made here.
                // The scope passed on is that of the text being read, not of the description being
                // changed, so a path in the override is searched from where the override is
                // written.
                if (!onlyObjectKeys(cj, matched) || !readOwn(cj, matched, tree, static_cast<size_t>(match), scope))
                    return false;
            }
        }
        return true;
    }

    // Fields written over a description's component replace those of the same name.
    static void merge(ComponentSpec& into, ComponentSpec&& over) {
        // Left alone when the override says nothing, so a component the description switched off
        // stays off.
        if (over.enabled) into.enabled = over.enabled;
        for (auto& f : over.fields) {
            // Both specs are of the same type, so a field is the same one when the descriptors are
            // the same pointer. The whole FieldSpec is replaced, with its scope and place; a list
            // written here takes the place of the old list and is not appended to it.
            auto same = std::find_if(into.fields.begin(), into.fields.end(),
                                     [&](const FieldSpec& g) { return g.desc == f.desc; });
            if (same != into.fields.end())
                *same = std::move(f);
            else
                into.fields.push_back(std::move(f));
        }
    }

    // Reads the component on its own, without regard to what the object already has; readOwn
    // decides afterwards whether it merges or is added. Only the fields written are recorded, so
    // the others keep the values of the new component.
    bool readComponent(const Json& j, std::string place, ComponentSpec& out, int scope) {
        if (!j.is_object()) return fail(place, "expected an object {\"type\", \"fields\"}, got " + brief(j));
        auto type = j.find("type");
        if (type == j.end()) return fail(place, "missing \"type\"");
        if (!type->is_string()) return fail(place, "\"type\" must be a text, got " + brief(*type));
        const std::string& typeName = type->get_ref<const std::string&>();
        out.type = registry().find(typeName);
        if (!out.type) return fail(place, "unknown component type " + inQuotes(typeName));
        place += " " + typeName;
        if (!onlyKeys(j, {"type", "fields", "enabled"}, place, "component key")) return false;
        if (auto it = j.find("enabled"); it != j.end()) {
            if (!it->is_boolean()) return fail(place + " > \"enabled\"", "expected true or false, got " + brief(*it));
            out.enabled = it->get<bool>();
        }
        auto fields = j.find("fields");
        if (fields == j.end()) return true;
        if (!fields->is_object()) return fail(place + " > \"fields\"", "expected an object, got " + brief(*fields));
        for (auto it = fields->begin(); it != fields->end(); ++it) {
            const FieldDesc* d = out.type->field(it.key());
            if (!d) {
                // A separate message for a name that exists but belongs to the class, which would
                // otherwise look like a misspelling.
                if (out.type->sharedField(it.key()))
                    return fail(place, inQuotes(it.key()) + " is a class-wide field of " + typeName +
                                           "; a scene cannot set it");
                std::vector<std::string> names;
                for (const auto& f : out.type->fields) names.push_back(f.name);
                return fail(place,
                            typeName + " has no field " + inQuotes(it.key()) +
                                (names.empty() ? " (it has no fields)" : " (its fields: " + joined(names) + ")"));
            }
            FieldSpec f;
            f.desc = d;
            // A copy, so the field does not depend on the JSON document once the check is over.
            f.value = it.value();
            f.place = place + " > field " + inQuotes(it.key());
            f.scope = scope;
            if (!readField(f)) return false;
            out.fields.push_back(std::move(f));
        }
        return true;
    }

    // Checks the value's shape, and asset names; object paths and template names wait for resolveTree.
    bool readField(FieldSpec& f) {
        // After this, a reference field is known to hold a text or null, or a list of those.
        // resolveObject and resolveTemplate take strings by reference without testing the type
        // again.
        const Json& v = f.value;
        const FieldKind kind = f.desc->kind;
        // Only the messages for object and template kinds use it.
        const char* what = kind == FieldKind::Object || kind == FieldKind::ObjectList ? "path" : "template name";
        switch (kind) {
            case FieldKind::Object:
            case FieldKind::Template:
                if (!v.is_string() && !v.is_null())
                    return fail(f.place, std::string("expected a ") + what + " or null, got " + brief(v));
                return true;
            case FieldKind::ObjectList:
            case FieldKind::TemplateList:
                if (!v.is_array())
                    return fail(f.place, std::string("expected a list of ") + what + "s, got " + brief(v));
                for (size_t i = 0; i < v.size(); ++i)
                    if (!v[i].is_string() && !v[i].is_null())
                        return fail(f.place + "[" + std::to_string(i) + "]",
                                    std::string("expected a ") + what + " or null, got " + brief(v[i]));
                return true;
            // Asset names can be checked now because the source's list is complete before any
            // scene is read.
            case FieldKind::Asset: return readAsset(f, v, f.place);
            case FieldKind::AssetList:
                if (!v.is_array())
                    return fail(f.place, std::string("expected a list of ") + assetNoun(f.desc->asset) +
                                             " names, got " + brief(v));
                for (size_t i = 0; i < v.size(); ++i)
                    if (!readAsset(f, v[i], f.place + "[" + std::to_string(i) + "]")) return false;
                return true;
            default: {
                std::string why;
                if (!checkPlain(kind, v, why)) return fail(f.place, why);
                return true;
            }
        }
    }

    bool readAsset(FieldSpec& f, const Json& v, const std::string& place) {
        const char* noun = assetNoun(f.desc->asset);
        // Null still adds an entry, which keeps a list at its written length and makes sure that a
        // single asset field has one.
        if (v.is_null()) {
            f.assets.emplace_back();
            return true;
        }
        if (!v.is_string()) return fail(place, std::string("expected a ") + noun + " name or null, got " + brief(v));
        // An empty name is accepted like null; any other must be in the section of its own kind,
        // so a sound's name in a texture field is refused.
        const std::string& name = v.get_ref<const std::string&>();
        if (!name.empty() && !source_.hasAsset(f.desc->asset, name))
            return fail(place, std::string("no ") + noun + " " + inQuotes(name) + " in assets.json (section \"" +
                                   FileSceneSource::assetSection(f.desc->asset) + "\")");
        f.assets.push_back(name);
        return true;
    }

    // Settles object paths and template names. `templ` is the template being
    // checked, or nullptr for the scene's own objects.
    bool resolveTree(Tree& tree, const TemplateData* templ) {
        // Runs once per tree, since the resolvers append to the field's vectors. A second run
        // would double the entries.
        for (auto& node : tree.nodes)
            for (auto& comp : node.components)
                for (auto& f : comp.fields) {
                    const FieldKind k = f.desc->kind;
                    if (k == FieldKind::Object) {
                        if (!resolveObject(tree, templ, f.value, f.place, f)) return false;
                    } else if (k == FieldKind::ObjectList) {
                        for (size_t i = 0; i < f.value.size(); ++i)
                            if (!resolveObject(tree, templ, f.value[i], f.place + "[" + std::to_string(i) + "]", f))
                                return false;
                    } else if (k == FieldKind::Template) {
                        if (!resolveTemplate(f.value, f.place, f)) return false;
                    } else if (k == FieldKind::TemplateList) {
                        for (size_t i = 0; i < f.value.size(); ++i)
                            if (!resolveTemplate(f.value[i], f.place + "[" + std::to_string(i) + "]", f)) return false;
                    }
                }
        return true;
    }

    bool resolveObject(const Tree& tree, const TemplateData* templ, const Json& v, const std::string& place,
                       FieldSpec& f) {
        // Starts as Where::None, which is what a null stands for. All successful paths through
        // this function add exactly one target.
        ObjectTarget t;
        if (v.is_null()) {
            f.objects.push_back(t);
            return true;
        }
        // Relies on readField having let through only texts and null.
        const std::string& path = v.get_ref<const std::string&>();
        if (path.empty()) return fail(place, "empty object path (write null for no object)");
        // The nearest surroundings win: first the object made from the description, then the
        // template, then the scene. A path "lamp" written in a description finds that copy's own
        // lamp even if the scene has another, and falls through when there is none below it.
        if (f.scope >= 0) {
            // Written in a description: first below the object made from it.
            const auto& below = tree.nodes[static_cast<size_t>(f.scope)].children;
            const int own = path == "." ? f.scope : findPath(tree, below, path);
            if (own >= 0) {
                t.where = ObjectTarget::Where::Local;
                t.node = static_cast<size_t>(own);
                f.objects.push_back(t);
                return true;
            }
        }
        if (templ) {
            // Starts below the root, so the path leaves out the template's own name: "arm/hand"
            // and not "robot/arm/hand". "." gives the root, node 0.
            const int local = path == "." ? 0 : findPath(tree, tree.nodes[0].children, path);
            if (local >= 0) {
                t.where = ObjectTarget::Where::Local;
                t.node = static_cast<size_t>(local);
                f.objects.push_back(t);
                return true;
            }
            // Only shows that the object exists in the file. The path is kept instead of an index
            // because the template may be spawned long after the scene was built, in a different
            // build with its own indices.
            if (findPath(file_->scene, file_->scene.roots, path) >= 0) {
                t.where = ObjectTarget::Where::Scene;
                t.path = path;
                f.objects.push_back(t);
                return true;
            }
            return fail(place, "no object at path " + inQuotes(path) + " inside template " + inQuotes(templ->name) +
                                   " (paths start below its root; \".\" is the root) or among the scene's objects");
        }
        // For the scene's own objects paths start at the roots. "." has no special meaning in this
        // search.
        const int at = findPath(tree, tree.roots, path);
        if (at < 0)
            return fail(place, "no object at path " + inQuotes(path) +
                                   (f.scope >= 0 ? " below the object made from the description (\".\" is that object) "
                                                   "or among the scene's objects"
                                                 : ""));
        t.where = ObjectTarget::Where::Local;
        t.node = static_cast<size_t>(at);
        f.objects.push_back(t);
        return true;
    }

    bool resolveTemplate(const Json& v, const std::string& place, FieldSpec& f) {
        // buildTree turns -1 into an empty ref.
        if (v.is_null()) {
            f.templates.push_back(-1);
            return true;
        }
        const std::string& name = v.get_ref<const std::string&>();
        // Names are unique, so the first match is the only one. The index is stored because the
        // list keeps its order. A template may name itself or one written later.
        for (size_t i = 0; i < file_->templates.size(); ++i)
            if (file_->templates[i].name == name) {
                f.templates.push_back(static_cast<int>(i));
                return true;
            }
        return fail(place, "no template " + inQuotes(name) + " in this file's \"templates\"");
    }

    const std::string& label_;
    const FileSceneSource& source_;
    // The file being checked, set by run() before references are settled; the reading functions do
    // not use it.
    const SceneFile* file_ = nullptr;
    std::string error_;
    std::vector<Description> descriptions_;  // in file order: the parts', then the scene's
    std::map<std::string, size_t, std::less<>> descriptionIndex_;
    std::vector<std::string> expanding_;  // the descriptions being read, outermost first
};

// `at` must point at an AssetRef<K>, or at a vector of them when `list` is true. Nothing here can
// test that; it rests on the field's kind and asset kind.
template <AssetKind K>
void putAssets(void* at, bool list, const std::vector<std::string>& names) {
    if (list) {
        std::vector<AssetRef<K>> refs;
        for (const auto& n : names) refs.push_back(AssetRef<K>{n});
        *static_cast<std::vector<AssetRef<K>>*>(at) = std::move(refs);
    } else {
        static_cast<AssetRef<K>*>(at)->name = names.empty() ? std::string() : names[0];
    }
}

// Turns the asset kind known at run time into the template argument, which decides the type behind
// `at`.
void putAssets(AssetKind kind, void* at, bool list, const std::vector<std::string>& names) {
    switch (kind) {
        case AssetKind::Texture: putAssets<AssetKind::Texture>(at, list, names); break;
        case AssetKind::Sound: putAssets<AssetKind::Sound>(at, list, names); break;
        case AssetKind::Style: putAssets<AssetKind::Style>(at, list, names); break;
        case AssetKind::Mesh: putAssets<AssetKind::Mesh>(at, list, names); break;
    }
}

// Creates a checked tree: objects, then components, then fields, inside one
// build so that no hook runs before every ref is set. Returns the first root.
GameObject* buildTree(Engine& engine, const SceneFile& file, const Tree& tree, const std::string& what) {
    // Opens the build that endBuild closes below; creation, components and fields all have to
    // happen in between.
    engine.beginBuild();
    std::vector<GameObject*> made;
    made.reserve(tree.nodes.size());
    // Going through the nodes in order means a parent is in `made` before its children look it up.
    // made[i] is the object of node i, which the refs below depend on.
    for (const NodeSpec& n : tree.nodes) {
        GameObject& o = engine.createObject(n.name, n.parent >= 0 ? made[static_cast<size_t>(n.parent)] : nullptr);
        o.setLocalPosition(n.position);
        o.setLocalRotation(n.rotation);
        o.setLocalScale(n.scale);
        o.setTag(n.tag);
        if (!n.active) o.setActive(false);
        made.push_back(&o);
    }
    // Mirrors the specs: comps[i][c] is the component made from nodes[i].components[c]. All are
    // created before any field is written, so a field can refer to an object that comes later.
    std::vector<std::vector<Component*>> comps(tree.nodes.size());
    for (size_t i = 0; i < tree.nodes.size(); ++i)
        for (const ComponentSpec& c : tree.nodes[i].components) {
            Component* added = engine.addComponent(*made[i], *c.type);
            if (c.enabled) added->setEnabled(*c.enabled);
            comps[i].push_back(added);
        }

    auto object = [&](const ObjectTarget& t) -> ObjectRef {
        switch (t.where) {
            case ObjectTarget::Where::None: return {};
            case ObjectTarget::Where::Local: return made[t.node]->ref();
            case ObjectTarget::Where::Scene:
                // Searched in the running engine. The object may have been removed since the file
                // was checked, so a miss is logged and gives an empty ref instead of stopping the
                // spawn.
                if (GameObject* o = engine.find(t.path)) return o->ref();
                log::line(what + ": no object at path \"" + t.path + "\" in the scene; the field stays empty");
                return {};
        }
        return {};
    };
    auto templ = [&](int i) -> TemplateRef {
        if (i < 0) return {};
        const TemplateData& t = file.templates[static_cast<size_t>(i)];
        // The pointer shares ownership of the whole SceneFile while pointing at one template in
        // it. Keeping one template keeps all of them, and so those it names, without templates
        // owning each other.
        return TemplateRef{std::shared_ptr<const TemplateData>(file.shared_from_this(), &t), t.name};
    };

    for (size_t i = 0; i < tree.nodes.size(); ++i)
        for (size_t c = 0; c < comps[i].size(); ++c)
            for (const FieldSpec& f : tree.nodes[i].components[c].fields) {
                // The address has no type, so each cast below must match the kind that the field's
                // descriptor states.
                void* at = f.desc->address(comps[i][c]);
                switch (f.desc->kind) {
                    // at(0) holds because the resolver adds one target for a single field, null
                    // included.
                    case FieldKind::Object: *static_cast<ObjectRef*>(at) = object(f.objects.at(0)); break;
                    case FieldKind::ObjectList: {
                        std::vector<ObjectRef> refs;
                        for (const auto& t : f.objects) refs.push_back(object(t));
                        *static_cast<std::vector<ObjectRef>*>(at) = std::move(refs);
                        break;
                    }
                    case FieldKind::Template: *static_cast<TemplateRef*>(at) = templ(f.templates.at(0)); break;
                    case FieldKind::TemplateList: {
                        std::vector<TemplateRef> refs;
                        for (int t : f.templates) refs.push_back(templ(t));
                        *static_cast<std::vector<TemplateRef>*>(at) = std::move(refs);
                        break;
                    }
                    case FieldKind::Asset: putAssets(f.desc->asset, at, false, f.assets); break;
                    case FieldKind::AssetList: putAssets(f.desc->asset, at, true, f.assets); break;
                    default: {
                        std::string why;  // checked already, so this fits
                        writeValue(f.desc->kind, at, f.value, why);
                    }
                }
            }
    engine.endBuild();
    // Node 0 is a root since parents come first. For a template that is its only root; for a scene
    // without objects the result is nullptr.
    return made.empty() ? nullptr : made[0];
}

// All or nothing: one bad entry empties the whole list, with the reason in the log, so a partly
// read order is not used.
std::vector<std::string> readBuildOrder(const std::filesystem::path& path) {
    std::string text, why;
    Json doc;
    std::vector<std::string> names;
    auto refuse = [&](const std::string& reason) {
        log::line("scenes: " + path.string() + ": " + reason + "; no scenes are listed");
        return std::vector<std::string>{};
    };
    if (!readFile(path, text, why) || !parseJson(text, doc, why)) return refuse(why);
    if (!doc.is_object() || !doc.contains("scenes")) return refuse("expected {\"scenes\": [names...]}");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "scenes") return refuse("unknown key " + inQuotes(it.key()) + " (allowed: scenes)");
    const Json& list = doc["scenes"];
    if (!list.is_array()) return refuse("\"scenes\" must be a list of names, got " + brief(list));
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& n = list[i];
        if (!n.is_string() || n.get_ref<const std::string&>().empty())
            return refuse("scenes[" + std::to_string(i) + "] must be a non-empty name, got " + brief(n));
        // Compares with all earlier names, so the message can say which scene is repeated.
        for (const auto& earlier : names)
            if (earlier == n.get_ref<const std::string&>())
                return refuse("scene " + inQuotes(earlier) + " is listed twice");
        names.push_back(n.get<std::string>());
    }
    return names;
}

// On failure it gives an empty object, so the program goes on but hasAsset then finds nothing, and
// scenes that name an asset are refused.
Json readAssets(const std::filesystem::path& path) {
    std::string text, why;
    Json doc;
    auto refuse = [&](const std::string& reason) {
        log::line("assets: " + path.string() + ": " + reason + "; no assets are known");
        return Json::object();
    };
    if (!readFile(path, text, why) || !parseJson(text, doc, why)) return refuse(why);
    if (!doc.is_object()) return refuse("expected an object of sections (textures, sounds, styles, meshes)");
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& section = it.key();
        if (section != "textures" && section != "sounds" && section != "styles" && section != "meshes")
            return refuse("unknown section " + inQuotes(section) + " (allowed: textures, sounds, styles, meshes)");
        if (!it->is_object()) return refuse(inQuotes(section) + " must map names to properties, got " + brief(*it));
        // Only the shape is checked here: names must be non-empty and map to objects. The
        // properties inside are left unchecked.
        for (auto a = it->begin(); a != it->end(); ++a)
            if (!a->is_object() || a.key().empty())
                return refuse(section + " > " + inQuotes(a.key()) + ": expected an object of properties, got " +
                              brief(*a));
    }
    return doc;
}

}  // namespace
}  // namespace scene_detail

using namespace scene_detail;

// Both readers use contentDir_, so it must be declared before the two members they fill: members
// are initialised in the order of declaration, not in the order written here.
FileSceneSource::FileSceneSource(std::filesystem::path contentDir)
    : contentDir_(std::move(contentDir)),
      buildOrder_(readBuildOrder(contentDir_ / "build_order.json")),
      assets_(readAssets(contentDir_ / "assets.json")) {}

const std::vector<std::string>& FileSceneSource::buildOrder() const { return buildOrder_; }

std::filesystem::path FileSceneSource::scenePath(const std::string& name) const {
    return contentDir_ / "scenes" / (name + ".json");
}

// These names must agree with the sections readAssets allows; hasAsset looks them up in the loaded
// file.
const char* FileSceneSource::assetSection(AssetKind kind) {
    switch (kind) {
        case AssetKind::Texture: return "textures";
        case AssetKind::Sound: return "sounds";
        case AssetKind::Style: return "styles";
        case AssetKind::Mesh: return "meshes";
    }
    return "";
}

bool FileSceneSource::hasAsset(AssetKind kind, std::string_view name) const {
    // A section left out of assets.json counts as having no assets.
    auto section = assets_.find(assetSection(kind));
    return section != assets_.end() && section->is_object() && section->contains(name);
}

namespace {
// Searches depth first in file order: an object's own components, then its children, then the next
// object. The first component of the type ends the search.
const Json* findComponentFields(const Json& objects, std::string_view type) {
    if (!objects.is_array()) return nullptr;
    for (const Json& object : objects) {
        if (!object.is_object()) continue;
        if (auto cs = object.find("components"); cs != object.end() && cs->is_array())
            for (const Json& c : *cs)
                if (c.is_object() && c.value("type", std::string()) == type) {
                    auto f = c.find("fields");
                    // Static because a pointer to it is returned. It lets a component written
                    // without "fields" give an empty object, which the caller can tell from
                    // nullptr, no such component.
                    static const Json kNoFields = Json::object();
                    return f != c.end() ? &*f : &kNoFields;
                }
        if (auto children = object.find("children"); children != object.end())
            if (const Json* found = findComponentFields(*children, type)) return found;
    }
    return nullptr;
}
}  // namespace

// Reads the scene's JSON directly, without the checker, and builds nothing. A null result covers
// an unreadable or malformed file as well as a type that was not found; the reason is not logged.
Json FileSceneSource::setupFields(const std::string& scene, std::string_view type) const {
    std::string text, why;
    Json doc;
    if (!readFile(scenePath(scene), text, why) || !parseJson(text, doc, why) || !doc.is_object()) return nullptr;
    auto objects = doc.find("objects");
    if (objects == doc.end()) return nullptr;
    const Json* fields = findComponentFields(*objects, type);
    return fields ? *fields : Json(nullptr);
}

// Reads the file anew on each call. An empty function means refusal, with the reason in `error`;
// nothing in the engine has changed by then.
std::function<void(Engine&)> FileSceneSource::prepare(const std::string& name, std::string& error) {
    const std::string label = scenePath(name).string();
    std::string text, why;
    if (!readFile(scenePath(name), text, why)) {
        error = label + ": " + why;
        return {};
    }
    return prepareText(label, text, error);
}

std::function<void(Engine&)> FileSceneSource::prepareText(const std::string& fileLabel, const std::string& jsonText,
                                                          std::string& error) const {
    try {
        Json doc;
        std::string why;
        if (!parseJson(jsonText, doc, why)) {
            error = fileLabel + ": " + why;
            return {};
        }
        // The checker refers to the label and to this source, and its descriptions point into
        // `doc`. All of these outlive it here, and the finished file keeps none of those pointers.
        Checker checker(fileLabel, *this);
        std::shared_ptr<const SceneFile> file = checker.run(doc);
        if (!file) {
            error = checker.error();
            return {};
        }
        // The captured pointer keeps the checked file alive as long as the function exists.
        // Building only reads from it, so the function can be called again to build the same
        // scene.
        return [file](Engine& engine) {
            // Applied before any object is created.
            engine.setSceneSettings(file->settings);
            buildTree(engine, *file, file->scene, file->label);
        };
    } catch (const std::exception& e) {
        // Not expected: every value is checked before use. Refuse rather than throw.
        error = fileLabel + ": " + e.what();
        return {};
    }
}

GameObject* FileSceneSource::instantiate(Engine& engine, const TemplateData& data) {
    // A TemplateData that did not come from a checked file has no file or no nodes, and buildTree
    // needs both.
    if (!data.file || data.tree.nodes.empty()) return nullptr;
    return buildTree(engine, *data.file, data.tree, "spawn " + inQuotes(data.name));
}

std::filesystem::path contentDir(const Engine& engine) {
    // The folder of the engine's own source comes first, so files are looked for beside the scenes
    // in use. With another kind of source, or none, the environment variable decides; if that is
    // unset or empty, TL_CONTENT_DIR is used.
    if (const auto* files = dynamic_cast<const FileSceneSource*>(engine.scenes())) return files->contentDir();
    if (const char* env = std::getenv("TIMBERLINE_CONTENT"); env && *env) return env;
    return TL_CONTENT_DIR;
}

}  // namespace tl
