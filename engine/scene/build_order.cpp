/*
 * Reads the two content lists and answers lookups in the asset list. Both readers work the same
 * way: read the text, parse it, check the shape from the outside in, and on the first fault log
 * one line and return an empty result. Callers therefore get either a fully checked list or an
 * empty one, never the part that came before a fault.
 */
#include "engine/scene/build_order.hpp"

#include <unordered_set>

#include "engine/core/log.hpp"
#include "engine/scene/content_text.hpp"

namespace tl::scene_detail {

std::vector<std::string> readBuildOrder(const std::filesystem::path& path) {
    std::string text, why;
    Json doc;
    std::vector<std::string> names;
    // Logs the reason and supplies the empty list to return, so names already gathered are
    // dropped: a fault at scenes[2] discards the two good names before it.
    auto refuse = [&](const std::string& reason) {
        log::line("scenes: " + path.string() + ": " + reason + "; no scenes are listed");
        return std::vector<std::string>{};
    };
    if (!readContentFile(path, text, why) || !parseContentJson(text, doc, why)) return refuse(why);
    if (!doc.is_object() || !doc.contains("scenes")) return refuse("expected {\"scenes\": [names...]}");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "scenes") return refuse("unknown key " + inQuotes(it.key()) + " (allowed: scenes)");
    const Json& list = doc["scenes"];
    if (!list.is_array()) return refuse("\"scenes\" must be a list of names, got " + brief(list));
    std::unordered_set<std::string_view> listed;  // into the document, which outlives it
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& n = list[i];
        if (!n.is_string() || n.get_ref<const std::string&>().empty())
            return refuse("scenes[" + std::to_string(i) + "] must be a non-empty name, got " + brief(n));
        // A reference into the document, not a copy: the set keeps views of these strings, and
        // views into `names` could dangle when that vector grows and moves its strings.
        const std::string& name = n.get_ref<const std::string&>();
        if (!listed.insert(name).second) return refuse("scene " + inQuotes(name) + " is listed twice");
        names.push_back(name);
    }
    return names;
}

// The empty object returned on a fault keeps the result an object, so later lookups simply find no
// section and answer false.
Json readAssets(const std::filesystem::path& path) {
    std::string text, why;
    Json doc;
    auto refuse = [&](const std::string& reason) {
        log::line("assets: " + path.string() + ": " + reason + "; no assets are known");
        return Json::object();
    };
    if (!readContentFile(path, text, why) || !parseContentJson(text, doc, why)) return refuse(why);
    if (!doc.is_object()) return refuse("expected an object of sections (textures, sounds, styles, meshes)");
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& section = it.key();
        if (section != "textures" && section != "sounds" && section != "styles" && section != "meshes")
            return refuse("unknown section " + inQuotes(section) + " (allowed: textures, sounds, styles, meshes)");
        if (!it->is_object()) return refuse(inQuotes(section) + " must map names to properties, got " + brief(*it));
        // Only the outer shape is checked here: each asset needs a non-empty name and an object of
        // properties, whose contents are not looked at.
        for (auto a = it->begin(); a != it->end(); ++a)
            if (!a->is_object() || a.key().empty())
                return refuse(section + " > " + inQuotes(a.key()) + ": expected an object of properties, got " +
                              brief(*a));
    }
    return doc;
}

const char* assetSection(AssetKind kind) {
    switch (kind) {
        case AssetKind::Texture: return "textures";
        case AssetKind::Sound: return "sounds";
        case AssetKind::Style: return "styles";
        case AssetKind::Mesh: return "meshes";
    }
    return "";
}

// A section may be left out of the file, since the reader does not require any; a name of that
// kind then counts as not listed.
bool hasAsset(const Json& assets, AssetKind kind, std::string_view name) {
    auto section = assets.find(assetSection(kind));
    return section != assets.end() && section->is_object() && section->contains(name);
}

}  // namespace tl::scene_detail
