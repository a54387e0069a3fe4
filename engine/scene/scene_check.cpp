#include "engine/scene/scene_check.hpp"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string_view>

#include "engine/core/files.hpp"
#include "engine/scene/content_text.hpp"

namespace tl::scene_detail {

namespace {

// Reads a whole file into its compact form, checking every value on the way.
class Checker : public ComponentReader {
public:
    Checker(const std::string& label, const std::filesystem::path& contentDir, const Json& assets)
        : ComponentReader(label, assets), contentDir_(contentDir) {}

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
        if (auto it = doc.find("include"); it != doc.end()) {
            if (!it->is_array()) return refuse("\"include\"", "expected a list of part files, got " + brief(*it));
            for (size_t i = 0; i < it->size(); ++i) {
                const std::string place = "include[" + std::to_string(i) + "]";
                Json part;
                if (!readPart((*it)[i], place, part)) return nullptr;
                parts.push_back(std::move(part));
            }
        }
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
        if (!settleRefs(*file, error_)) return nullptr;
        file->parts = std::move(partFiles_);
        return file;
    }

private:
    // A named description of an object, read on its first use.
    struct Description {
        std::string name;
        const Json* json = nullptr;
        std::string place;
        enum class State { Unread, Reading, Read } state = State::Unread;
        Tree tree;         // node 0 is the object made from it
        size_t depth = 1;  // itself and the descriptions it is made from, the deepest chain
    };

    // Stands for the name of the object made from a description, in its
    // objects' names and paths.
    static constexpr std::string_view kNameMark = "{name}";
    // Descriptions made of descriptions multiply: a few lines could ask for
    // more objects than memory holds, or nest deeper than the stack. So every
    // object the check holds counts, in whichever tree, used or not, and a
    // description's depth is its own, whatever order it is read in.
    static constexpr size_t kMaxObjects = 100000;
    static constexpr size_t kMaxNesting = 64;

    static std::string partPrefix(const Json& part) {
        return "include " + inQuotes(part["file"].get<std::string>()) + " > ";
    }

    // Reads a part file named in "include": a path inside the content folder
    // holding only "objects", "templates" and "descriptions". Its text is kept under "contents".
    bool readPart(const Json& name, const std::string& place, Json& out) {
        if (!name.is_string() || name.get<std::string>().empty())
            return fail(place, "expected a part file path, got " + brief(name));
        const std::filesystem::path rel(name.get<std::string>());
        std::filesystem::path full;
        std::string text, why;
        if (!pathInside(contentDir_, rel.string(), full, why))
            return fail(place + " " + inQuotes(rel.string()), "a part file " + why);
        Json contents;
        if (!readContentFile(full, text, why) || !parseContentJson(text, contents, why))
            return fail(place + " " + inQuotes(rel.string()), why);
        partFiles_.emplace_back(full, std::move(text));
        if (!contents.is_object())
            return fail(place + " " + inQuotes(rel.string()),
                        "expected an object {\"objects\", \"templates\", \"descriptions\"}");
        if (!onlyKeys(contents, {"objects", "templates", "descriptions"}, place + " " + inQuotes(rel.string()),
                      "part file key"))
            return false;
        out = Json{{"file", rel.string()}, {"contents", std::move(contents)}};
        return true;
    }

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
                TemplateData t;
                if (!readNode((*it)[i], place, t.tree, -1, -1)) return false;
                t.name = t.tree.nodes[0].name;
                if (!file.templateIndex.emplace(t.name, file.templates.size()).second)
                    return fail(place + " " + inQuotes(t.name), "a template of that name comes earlier");
                t.file = &file;
                file.templates.push_back(std::move(t));
            }
        }
        return true;
    }

    std::shared_ptr<SceneFile> refuse(const std::string& place, const std::string& why) {
        fail(place, why);
        return nullptr;
    }

    // Notes the "descriptions" of a scene file or of a part by name.
    bool collectDescriptions(const Json& doc, const std::string& prefix) {
        auto it = doc.find("descriptions");
        if (it == doc.end()) return true;
        if (!it->is_object())
            return fail(prefix + "\"descriptions\"", "expected an object of named descriptions, got " + brief(*it));
        for (auto d = it->begin(); d != it->end(); ++d) {
            const std::string place = prefix + "descriptions " + inQuotes(d.key());
            if (d.key().empty()) return fail(prefix + "\"descriptions\"", "a description needs a non-empty name");
            if (descriptionIndex_.count(d.key())) return fail(place, "a description of that name comes earlier");
            descriptionIndex_.emplace(d.key(), descriptions_.size());
            descriptions_.push_back({d.key(), &*d, place, Description::State::Unread, {}});
        }
        return true;
    }

    // Description `i`, read on first use; `place` is where it is asked for,
    // named when the descriptions form a cycle or nest too deep.
    const Description* description(size_t i, const std::string& place) {
        Description& d = descriptions_[i];  // the list is complete: no reference moves
        if (d.state == Description::State::Reading) {
            std::string chain;
            for (size_t e : expanding_) chain += inQuotes(descriptions_[e].name) + " > ";
            fail(place, "descriptions " + chain + inQuotes(d.name) + " form a cycle");
            return nullptr;
        }
        if (d.state == Description::State::Unread) {
            if (expanding_.size() >= kMaxNesting) return tooDeep(place);  // before the stack grows further
            if (!read(i)) return nullptr;
        }
        // The one being read, if any, is made from this one: it lies one deeper.
        if (!expanding_.empty()) {
            if (d.depth >= kMaxNesting) return tooDeep(place);
            size_t& depth = descriptions_[expanding_.back()].depth;
            depth = std::max(depth, d.depth + 1);
        }
        return &d;
    }

    const Description* tooDeep(const std::string& place) {
        fail(place, "descriptions nest more than " + std::to_string(kMaxNesting) + " deep");
        return nullptr;
    }

    bool read(size_t i) {
        Description& d = descriptions_[i];
        d.state = Description::State::Reading;
        expanding_.push_back(i);
        Tree tree;
        const bool ok = readNode(*d.json, d.place, tree, -1, 0, &d.name);
        expanding_.pop_back();
        if (!ok) return false;
        d.tree = std::move(tree);
        d.state = Description::State::Read;
        return true;
    }

    // Counts `n` more objects of the file, refusing it beyond the bound.
    bool admit(size_t n, const std::string& place) {
        if (objects_ + n > kMaxObjects)
            return fail(place, "more than " + std::to_string(kMaxObjects) +
                                   " objects in one file (its scene's, templates' and descriptions' together)");
        objects_ += n;
        return true;
    }

    bool onlyObjectKeys(const Json& j, const std::string& place) {
        return onlyKeys(j, {"name", "from", "tag", "active", "position", "rotation", "scale", "components", "children"},
                        place, "object key");
    }

    // Reads an object into `tree` under `parent`. `scope` is the node made from
    // the description this object is written in (-1 for none). `descName` is
    // set when reading a description itself: its name, and the default name.
    bool readNode(const Json& j, std::string place, Tree& tree, int parent, int scope,
                  const std::string* descName = nullptr) {
        if (!j.is_object()) return fail(place, "expected an object, got " + brief(j));
        const auto from = j.find("from");
        std::string name;
        if (auto it = j.find("name"); it != j.end()) {
            if (!it->is_string() || it->get_ref<const std::string&>().empty())
                return fail(place, "\"name\" must be a non-empty text, got " + brief(*it));
            name = it->get<std::string>();
        } else if (descName) {
            name = *descName;
        } else if (from == j.end()) {
            return fail(place, "missing \"name\"");
        }
        const Description* base = nullptr;
        if (from != j.end()) {
            if (!from->is_string())
                return fail(place + " > \"from\"", "expected the name of a description, got " + brief(*from));
            const std::string& baseName = from->get_ref<const std::string&>();
            const auto at = descriptionIndex_.find(baseName);
            if (at == descriptionIndex_.end())
                return fail(place + " > \"from\"",
                            "no description " + inQuotes(baseName) + " in this file or the parts it includes");
            base = description(at->second, place + " > \"from\"");
            if (!base) return false;
            if (name.empty()) name = base->tree.nodes[0].name;
        }
        if (!descName) place += " " + inQuotes(name);
        if (!onlyObjectKeys(j, place)) return false;

        if (!admit(base ? base->tree.nodes.size() : 1, place)) return false;
        size_t index = tree.nodes.size();
        if (base) {
            // A description built on another keeps the mark for its own users.
            index = graft(base->tree, tree, parent, name, descName ? std::string(kNameMark) : name, place);
        } else {
            NodeSpec n;
            n.name = std::move(name);
            n.parent = parent;
            if (parent >= 0)
                tree.nodes[static_cast<size_t>(parent)].children.push_back(index);
            else
                tree.roots.push_back(index);
            tree.nodes.push_back(std::move(n));
        }
        return readOwn(j, place, tree, index, scope);
    }

    // Copies a description's tree under `parent` as an object named `name`;
    // the name mark in its objects' names and paths becomes `mark`. Returns
    // the new object's index.
    size_t graft(const Tree& d, Tree& tree, int parent, const std::string& name, const std::string& mark,
                 const std::string& place) {
        const size_t offset = tree.nodes.size();
        const bool rename = mark != kNameMark;
        for (size_t i = 0; i < d.nodes.size(); ++i) {
            NodeSpec n = d.nodes[i];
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
                    f.scope += static_cast<int>(offset);
                    f.place = place + " > " + f.place;
                    if (!rename) continue;
                    if (f.desc->kind == FieldKind::Object && f.value.is_string())
                        f.value = withName(f.value.get_ref<const std::string&>(), mark);
                    else if (f.desc->kind == FieldKind::ObjectList)
                        for (auto& v : f.value)
                            if (v.is_string()) v = withName(v.get_ref<const std::string&>(), mark);
                }
            tree.nodes.push_back(std::move(n));
        }
        if (parent >= 0)
            tree.nodes[static_cast<size_t>(parent)].children.push_back(offset);
        else
            tree.roots.push_back(offset);
        return offset;
    }

    static std::string withName(const std::string& text, const std::string& name) {
        std::string out = text;
        for (size_t at = out.find(kNameMark); at != std::string::npos; at = out.find(kNameMark, at + name.size()))
            out.replace(at, kNameMark.size(), name);
        return out;
    }

    // What a description gave an object, by type or name: the k-th component
    // of a type written over it takes the k-th of that type it gave, and the
    // k-th child of a name the k-th child of that name.
    template <class Key>
    class Given {
    public:
        void add(const Key& key, size_t at) { rows_[key].at.push_back(at); }
        // The next of `key` not yet taken, or -1.
        template <class K>
        int take(const K& key) {
            const auto it = rows_.find(key);
            if (it == rows_.end() || it->second.next == it->second.at.size()) return -1;
            return static_cast<int>(it->second.at[it->second.next++]);
        }

    private:
        struct Row {
            std::vector<size_t> at;
            size_t next = 0;
        };
        std::map<Key, Row, std::less<>> rows_;
    };

    // Reads an object's own keys over what it has so far (nothing, or what its
    // description gave it): tag, switch and placement replace; the k-th
    // component of a type written here merges, field by field, into the k-th
    // of that type it has, and the k-th child of a name into the k-th child of
    // that name; the rest are added.
    bool readOwn(const Json& j, const std::string& place, Tree& tree, size_t index, int scope) {
        if (!readPlacement(j, place, tree.nodes[index])) return false;
        if (auto it = j.find("components"); it != j.end() && !readComponents(*it, place, tree, index, scope))
            return false;
        if (auto it = j.find("children"); it != j.end() && !readChildren(*it, place, tree, index, scope))
            return false;
        return true;
    }

    bool readPlacement(const Json& j, const std::string& place, NodeSpec& n) {
        std::string why;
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
        return true;
    }

    bool readComponents(const Json& list, const std::string& place, Tree& tree, size_t index, int scope) {
        if (!list.is_array()) return fail(place + " > \"components\"", "expected a list, got " + brief(list));
        Given<const ComponentType*> given;
        for (size_t m = 0; m < tree.nodes[index].components.size(); ++m)
            given.add(tree.nodes[index].components[m].type, m);
        for (size_t i = 0; i < list.size(); ++i) {
            ComponentSpec c;
            if (!readComponent(list[i], place + " > components[" + std::to_string(i) + "]", c, scope)) return false;
            auto& comps = tree.nodes[index].components;
            if (const int into = given.take(c.type); into >= 0)
                merge(comps[static_cast<size_t>(into)], std::move(c));
            else
                comps.push_back(std::move(c));
        }
        return true;
    }

    bool readChildren(const Json& list, const std::string& place, Tree& tree, size_t index, int scope) {
        if (!list.is_array()) return fail(place + " > \"children\"", "expected a list of objects, got " + brief(list));
        Given<std::string> given;
        for (size_t c : tree.nodes[index].children) given.add(tree.nodes[c].name, c);
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& cj = list[i];
            const std::string cplace = place + " > children[" + std::to_string(i) + "]";
            const auto nm = cj.is_object() ? cj.find("name") : cj.end();
            const int match = nm != cj.end() && nm->is_string() ? given.take(nm->get_ref<const std::string&>()) : -1;
            if (match < 0) {
                if (!readNode(cj, cplace, tree, static_cast<int>(index), scope)) return false;
                continue;
            }
            const std::string matched = cplace + " " + inQuotes(tree.nodes[static_cast<size_t>(match)].name);
            if (cj.contains("from"))
                return fail(matched + " > \"from\"",
                            "this child changes the description's child of that name; it cannot be made from "
                            "another description");
            if (!onlyObjectKeys(cj, matched) || !readOwn(cj, matched, tree, static_cast<size_t>(match), scope))
                return false;
        }
        return true;
    }

    // Fields written over a description's component replace those of the same name.
    static void merge(ComponentSpec& into, ComponentSpec&& over) {
        if (over.enabled) into.enabled = over.enabled;
        for (auto& f : over.fields) {
            auto same = std::find_if(into.fields.begin(), into.fields.end(),
                                     [&](const FieldSpec& g) { return g.desc == f.desc; });
            if (same != into.fields.end())
                *same = std::move(f);
            else
                into.fields.push_back(std::move(f));
        }
    }

    const std::filesystem::path& contentDir_;
    std::vector<std::pair<std::filesystem::path, std::string>> partFiles_;  // read so far, with their text
    std::vector<Description> descriptions_;  // in file order: the parts', then the scene's
    std::map<std::string, size_t, std::less<>> descriptionIndex_;
    std::vector<size_t> expanding_;  // the descriptions being read, outermost first
    size_t objects_ = 0;             // in every tree the check holds
};

}  // namespace

bool FileCheck::fail(const std::string& place, const std::string& why) {
    error_ = label_ + ": " + (place.empty() ? "" : place + ": ") + why;
    return false;
}

bool FileCheck::onlyKeys(const Json& obj, std::initializer_list<const char*> allowed, const std::string& place,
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

std::shared_ptr<SceneFile> checkScene(const Json& doc, const std::string& label,
                                      const std::filesystem::path& contentDir, const Json& assets,
                                      std::string& error) {
    Checker checker(label, contentDir, assets);
    std::shared_ptr<SceneFile> file = checker.run(doc);
    if (!file) error = checker.error();
    return file;
}

}  // namespace tl::scene_detail
