#include "engine/scene/scene_check.hpp"

#include <string_view>

#include "engine/scene/content_text.hpp"

namespace tl::scene_detail {

namespace {

// The first node named after each segment of `path`, starting among `first`.
int findPath(const Tree& tree, const std::vector<size_t>& first, std::string_view path) {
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
        if (at < 0 || slash == std::string_view::npos) return at;
        path = path.substr(slash + 1);
        among = &tree.nodes[static_cast<size_t>(at)].children;
    }
}

// Settles the object paths and template names of one read file.
class RefSettler : public FileCheck {
public:
    explicit RefSettler(const SceneFile& file) : FileCheck(file.label), file_(&file) {}

    bool run(SceneFile& file) {
        if (!resolveTree(file.scene, nullptr)) return false;
        for (auto& t : file.templates)
            if (!resolveTree(t.tree, &t)) return false;
        return true;
    }

private:
    // Settles object paths and template names. `templ` is the template being
    // checked, or nullptr for the scene's own objects.
    bool resolveTree(Tree& tree, const TemplateData* templ) {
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
        ObjectTarget t;
        if (v.is_null()) {
            f.objects.push_back(t);
            return true;
        }
        const std::string& path = v.get_ref<const std::string&>();
        if (path.empty()) return fail(place, "empty object path (write null for no object)");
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
            const int local = path == "." ? 0 : findPath(tree, tree.nodes[0].children, path);
            if (local >= 0) {
                t.where = ObjectTarget::Where::Local;
                t.node = static_cast<size_t>(local);
                f.objects.push_back(t);
                return true;
            }
            if (findPath(file_->scene, file_->scene.roots, path) >= 0) {
                t.where = ObjectTarget::Where::Scene;
                t.path = path;
                f.objects.push_back(t);
                return true;
            }
            return fail(place, "no object at path " + inQuotes(path) + " inside template " + inQuotes(templ->name) +
                                   " (paths start below its root; \".\" is the root) or among the scene's objects");
        }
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
        if (v.is_null()) {
            f.templates.push_back(-1);
            return true;
        }
        const std::string& name = v.get_ref<const std::string&>();
        for (size_t i = 0; i < file_->templates.size(); ++i)
            if (file_->templates[i].name == name) {
                f.templates.push_back(static_cast<int>(i));
                return true;
            }
        return fail(place, "no template " + inQuotes(name) + " in this file's \"templates\"");
    }

    const SceneFile* file_;
};

}  // namespace

bool settleRefs(SceneFile& file, std::string& error) {
    RefSettler settler(file);
    if (settler.run(file)) return true;
    error = settler.error();
    return false;
}

}  // namespace tl::scene_detail
