/*
 * Turns the object paths and template names read from a scene file into targets the fields can
 * hold, and stops at the first one that leads nowhere. settleRefs builds one settler per file,
 * which indexes the scene's tree up front and then walks the scene's own objects and each
 * template's tree. Object paths go through an index keyed by parent and name, template names
 * through the file's own template index. Results are appended to the fields' objects and
 * templates, while the JSON values stay as they were.
 */
#include "engine/scene/scene_check.hpp"

#include <string_view>
#include <unordered_map>

#include "engine/scene/content_text.hpp"

namespace tl::scene_detail {

namespace {

// The objects of a tree by parent and name, the first of each name kept, so
// a path costs a look-up a segment however many siblings it has.
class PathIndex {
public:
    // Relies on emplace leaving an existing key alone: when two siblings share a name, the later
    // one cannot be reached by path.
    explicit PathIndex(const Tree& tree) {
        for (size_t r : tree.roots) first_.emplace(Key{-1, tree.nodes[r].name}, r);
        for (size_t i = 0; i < tree.nodes.size(); ++i)
            for (size_t c : tree.nodes[i].children) first_.emplace(Key{static_cast<int>(i), tree.nodes[c].name}, c);
    }

    // The node at `path` below `parent` (-1: among the roots), or -1.
    int find(int parent, std::string_view path) const {
        // Each round trades one segment for a node index: "camp/tent" from -1 looks up (-1,
        // "camp"), and if that is node 3, then (3, "tent"). An empty segment, as in "camp/", is
        // looked up as an empty name.
        int at = parent;
        while (true) {
            const auto slash = path.find('/');
            const auto it = first_.find(Key{at, path.substr(0, slash)});
            if (it == first_.end()) return -1;
            at = static_cast<int>(it->second);
            if (slash == std::string_view::npos) return at;
            path = path.substr(slash + 1);
        }
    }

private:
    struct Key {
        int parent;
        std::string_view name;  // the node's own: the tree does not change while it is indexed
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<std::string_view>{}(k.name) * 31 + std::hash<int>{}(k.parent);
        }
    };
    // The keys view names inside the tree, so the tree must outlive the index and its nodes must
    // not be moved or renamed meanwhile.
    std::unordered_map<Key, size_t, KeyHash> first_;
};

// Settles the object paths and template names of one read file.
class RefSettler : public FileCheck {
public:
    explicit RefSettler(const SceneFile& file) : FileCheck(file.label), file_(&file), scenePaths_(file.scene) {}

    // Must get the file the constructor got, since scenePaths_ and file_ refer to that one.
    // Results are appended, so a second run would add every target again.
    bool run(SceneFile& file) {
        if (!resolveTree(file.scene, scenePaths_, nullptr)) return false;
        for (auto& t : file.templates)
            if (!resolveTree(t.tree, PathIndex(t.tree), &t)) return false;
        return true;
    }

private:
    // Settles object paths and template names. `templ` is the template being
    // checked, or nullptr for the scene's own objects.
    bool resolveTree(Tree& tree, const PathIndex& paths, const TemplateData* templ) {
        for (auto& node : tree.nodes)
            for (auto& comp : node.components)
                for (auto& f : comp.fields) {
                    const FieldKind k = f.desc->kind;
                    if (k == FieldKind::Object) {
                        if (!resolveObject(paths, templ, f.value, f.place, f)) return false;
                    } else if (k == FieldKind::ObjectList) {
                        // One target is pushed per element, nulls included, so the targets keep
                        // the list's order and positions.
                        for (size_t i = 0; i < f.value.size(); ++i)
                            if (!resolveObject(paths, templ, f.value[i], f.place + "[" + std::to_string(i) + "]", f))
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

    // Tries the nearest meaning first: below f.scope, then inside the template, then among the
    // scene's objects. A name found in two of these places therefore means the nearer one.
    bool resolveObject(const PathIndex& paths, const TemplateData* templ, const Json& v, const std::string& place,
                       FieldSpec& f) {
        ObjectTarget t;
        if (v.is_null()) {
            f.objects.push_back(t);
            return true;
        }
        // Expects a string by now; only null and the empty string are handled here.
        const std::string& path = v.get_ref<const std::string&>();
        if (path.empty()) return fail(place, "empty object path (write null for no object)");
        if (f.scope >= 0) {
            // Written in a description: first below the object made from it.
            const int own = path == "." ? f.scope : paths.find(f.scope, path);
            if (own >= 0) {
                t.where = ObjectTarget::Where::Local;
                t.node = static_cast<size_t>(own);
                f.objects.push_back(t);
                return true;
            }
        }
        if (templ) {
            // Node 0 is taken as the template's root, so "." gives 0 and other paths start at its
            // children, without the root's own name.
            const int local = path == "." ? 0 : paths.find(0, path);
            if (local >= 0) {
                t.where = ObjectTarget::Where::Local;
                t.node = static_cast<size_t>(local);
                f.objects.push_back(t);
                return true;
            }
            // The index found belongs to the scene's tree, not the template's, so the target
            // carries the path instead of a node number.
            if (scenePaths_.find(-1, path) >= 0) {
                t.where = ObjectTarget::Where::Scene;
                t.path = path;
                f.objects.push_back(t);
                return true;
            }
            return fail(place, "no object at path " + inQuotes(path) + " inside template " + inQuotes(templ->name) +
                                   " (paths start below its root; \".\" is the root) or among the scene's objects");
        }
        // Without a template, `paths` is the scene's index. A "." with no scope has no special
        // meaning here and is looked up as a root's name.
        const int at = paths.find(-1, path);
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
        if (v.is_null()) {
            // Keeps a place for null, so -1 stands for no template and other values index the
            // file's templates.
            f.templates.push_back(-1);
            return true;
        }
        const std::string& name = v.get_ref<const std::string&>();
        if (const auto at = file_->templateIndex.find(name); at != file_->templateIndex.end()) {
            f.templates.push_back(static_cast<int>(at->second));
            return true;
        }
        return fail(place, "no template " + inQuotes(name) + " in this file's \"templates\"");
    }

    const SceneFile* file_;
    PathIndex scenePaths_;
};

}  // namespace

// On failure `error` holds the first problem and the file may be partly settled; on success
// `error` is left untouched.
bool settleRefs(SceneFile& file, std::string& error) {
    RefSettler settler(file);
    if (settler.run(file)) return true;
    error = settler.error();
    return false;
}

}  // namespace tl::scene_detail
