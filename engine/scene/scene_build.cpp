/*
 * Builds a checked tree into live engine objects in three passes: all objects, then all
 * components, then all fields. Fields come last because they may point at any object of the tree,
 * including one in a later row. The passes share two tables indexed by the tree's rows, one of
 * objects and one of their components, so the order in which these are filled must match the order
 * in the tree. The data is taken as already checked, and casts and indexes rely on that.
 */
#include "engine/scene/scene_build.hpp"

#include <vector>

#include "engine/core/log.hpp"

namespace tl::scene_detail {

namespace {

// `at` must hold exactly what `list` and K say, a single AssetRef<K> or a vector of them, since
// the casts cannot check it.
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

// Turns the kind known at run time into the template argument that selects the reference type.
void putAssets(AssetKind kind, void* at, bool list, const std::vector<std::string>& names) {
    switch (kind) {
        case AssetKind::Texture: putAssets<AssetKind::Texture>(at, list, names); break;
        case AssetKind::Sound: putAssets<AssetKind::Sound>(at, list, names); break;
        case AssetKind::Style: putAssets<AssetKind::Style>(at, list, names); break;
        case AssetKind::Mesh: putAssets<AssetKind::Mesh>(at, list, names); break;
    }
}

// One tree being built: its objects, row by row, and their components.
class TreeBuild {
public:
    TreeBuild(Engine& engine, const SceneFile& file, const Tree& tree, const std::string& what)
        : engine_(engine), file_(file), tree_(tree), what_(what) {}

    GameObject* run() {
        engine_.beginBuild();
        makeObjects();
        addComponents();
        setFields();
        engine_.endBuild();
        // The first row is the root handed back; an empty tree gives null.
        return made_.empty() ? nullptr : made_[0];
    }

private:
    void makeObjects() {
        made_.reserve(tree_.nodes.size());
        for (const NodeSpec& n : tree_.nodes) {
            // A parent must stand in an earlier row than its children: row 3 with parent 1 uses
            // made_[1], already filled. A negative index makes a root object.
            GameObject* parent = n.parent >= 0 ? made_[static_cast<size_t>(n.parent)] : nullptr;
            GameObject& o = engine_.createObject(n.name, parent);
            o.setLocalPosition(n.position);
            o.setLocalRotation(n.rotation);
            o.setLocalScale(n.scale);
            o.setTag(n.tag);
            if (!n.active) o.setActive(false);
            made_.push_back(&o);
        }
    }

    void addComponents() {
        comps_.resize(tree_.nodes.size());
        for (size_t i = 0; i < tree_.nodes.size(); ++i)
            for (const ComponentSpec& c : tree_.nodes[i].components) {
                Component* added = engine_.addComponent(*made_[i], *c.type);
                // Set only when the scene states it; otherwise the component keeps the switch it
                // was created with.
                if (c.enabled) added->setEnabled(*c.enabled);
                // Added in the spec's order, so comps_[i][c] belongs to components[c] of row i,
                // which setFields relies on.
                comps_[i].push_back(added);
            }
    }

    void setFields() {
        for (size_t i = 0; i < tree_.nodes.size(); ++i)
            for (size_t c = 0; c < comps_[i].size(); ++c)
                for (const FieldSpec& f : tree_.nodes[i].components[c].fields)
                    setField(f, f.desc->address(comps_[i][c]));
    }

    void setField(const FieldSpec& f, void* at) const {
        switch (f.desc->kind) {
            // at(0) throws if the target list is empty, so a single reference needs an entry even
            // when it points at nothing.
            case FieldKind::Object: *static_cast<ObjectRef*>(at) = object(f.objects.at(0)); break;
            case FieldKind::ObjectList: {
                std::vector<ObjectRef> refs;
                // The list is built whole and replaces the field's old contents, keeping the
                // file's order; a target that is not found still takes its place as an empty
                // reference.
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

    // Local targets are row numbers in this tree, so each copy of a template points at its own
    // objects. Scene targets are looked up by path at build time, and one that is missing is
    // logged without stopping the build.
    ObjectRef object(const ObjectTarget& t) const {
        switch (t.where) {
            case ObjectTarget::Where::None: return {};
            case ObjectTarget::Where::Local: return made_[t.node]->ref();
            case ObjectTarget::Where::Scene:
                if (GameObject* o = engine_.find(t.path)) return o->ref();
                log::line(what_ + ": no object at path \"" + t.path + "\" in the scene; the field stays empty");
                return {};
        }
        return {};
    }

    TemplateRef templ(int i) const {
        // A negative index stands for no template.
        if (i < 0) return {};
        const TemplateData& t = file_.templates[static_cast<size_t>(i)];
        // The pointer leads to one template but shares ownership of the whole scene file, so the
        // template stays valid as long as any reference to it. shared_from_this needs the file to
        // be held by a shared_ptr already.
        return TemplateRef{std::shared_ptr<const TemplateData>(file_.shared_from_this(), &t), t.name};
    }

    // The four references are not owned; they need to last only for the single run() call in
    // buildTree, which is why a temporary label is fine there.
    Engine& engine_;
    const SceneFile& file_;
    const Tree& tree_;
    const std::string& what_;
    std::vector<GameObject*> made_;
    std::vector<std::vector<Component*>> comps_;
};

}  // namespace

GameObject* buildTree(Engine& engine, const SceneFile& file, const Tree& tree, const std::string& what) {
    return TreeBuild(engine, file, tree, what).run();
}

}  // namespace tl::scene_detail
