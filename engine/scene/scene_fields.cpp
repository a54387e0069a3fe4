/*
 * Reads one written component into a ComponentSpec: finds its type in the registry, matches each
 * key under "fields" to a field of that type, and checks the value by the field's kind. Control
 * runs from readComponent through readField to readAsset or checkPlain, and the first refusal
 * notes its message with fail() and ends the read with false. Values are kept as JSON; converting
 * a plain one here only proves that it converts, while accepted asset names are also gathered in
 * the field's `assets`.
 */
#include "engine/scene/scene_check.hpp"

#include <string>
#include <vector>

#include "engine/scene/build_order.hpp"
#include "engine/scene/content_text.hpp"

namespace tl::scene_detail {

namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// T has to be the C++ type that writeValue stores for `kind`. The converted value is dropped; only
// the verdict and `why` reach the caller.
template <class T>
bool fits(FieldKind kind, const Json& v, std::string& why) {
    T scratch{};
    return writeValue(kind, &scratch, v, why);
}

// Checks a value of a plain kind by writing it into a scratch value of that kind.
bool checkPlain(FieldKind kind, const Json& v, std::string& why) {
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
        // Reference and asset kinds have their own cases in readField and do not get here. A new
        // plain kind needs a case above, or every value of it is refused.
        default: why = "not a plain kind"; return false;
    }
}

const char* assetNoun(AssetKind kind) {
    switch (kind) {
        case AssetKind::Texture: return "texture";
        case AssetKind::Sound: return "sound";
        case AssetKind::Style: return "style";
        case AssetKind::Mesh: return "mesh";
    }
    // Reached only by a value with no case above; the function must still return something there.
    return "asset";
}

}  // namespace

// On false `out` may be half filled, so the caller must drop it, as readComponents does.
bool ComponentReader::readComponent(const Json& j, std::string place, ComponentSpec& out, int scope) {
    if (!j.is_object()) return fail(place, "expected an object {\"type\", \"fields\"}, got " + brief(j));
    auto type = j.find("type");
    if (type == j.end()) return fail(place, "missing \"type\"");
    if (!type->is_string()) return fail(place, "\"type\" must be a text, got " + brief(*type));
    const std::string& typeName = type->get_ref<const std::string&>();
    out.type = registry().find(typeName);
    if (!out.type) return fail(place, "unknown component type " + inQuotes(typeName));
    // Later messages name the type too: "components[0]" becomes "components[0] Light" for a type
    // called Light.
    place += " " + typeName;
    if (!onlyKeys(j, {"type", "fields", "enabled"}, place, "component key")) return false;
    // Without this key out.enabled stays as it was, so merge() can leave alone the switch a
    // description gave.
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
            // A class-wide field gets its own message, since "has no field" would mislead someone
            // who sees it in the class.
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
        // merge() compares these pointers to tell whether two specs set the same field, so this
        // must point at the type's own entry, not at a copy.
        f.desc = d;
        f.value = it.value();
        f.place = place + " > field " + inQuotes(it.key());
        // A field written in a description starts with scope 0, the root of its tree; grafted at
        // offset 5 it becomes 5.
        f.scope = scope;
        if (!readField(f)) return false;
        out.fields.push_back(std::move(f));
    }
    return true;
}

// Checks the value's shape, and asset names; object paths and template names wait for settleRefs.
bool ComponentReader::readField(FieldSpec& f) {
    const Json& v = f.value;
    const FieldKind kind = f.desc->kind;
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
            // Null entries are accepted and keep their position in the list.
            for (size_t i = 0; i < v.size(); ++i)
                if (!v[i].is_string() && !v[i].is_null())
                    return fail(f.place + "[" + std::to_string(i) + "]",
                                std::string("expected a ") + what + " or null, got " + brief(v[i]));
            return true;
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

// Adds exactly one entry to f.assets per accepted value, null included, so entry i belongs to
// element i of a list: ["a", null, "b"] gives three entries.
bool ComponentReader::readAsset(FieldSpec& f, const Json& v, const std::string& place) {
    const char* noun = assetNoun(f.desc->asset);
    if (v.is_null()) {
        f.assets.emplace_back();
        return true;
    }
    if (!v.is_string()) return fail(place, std::string("expected a ") + noun + " name or null, got " + brief(v));
    const std::string& name = v.get_ref<const std::string&>();
    // An empty name skips the lookup and is kept as written.
    if (!name.empty() && !hasAsset(assets_, f.desc->asset, name))
        return fail(place, std::string("no ") + noun + " " + inQuotes(name) + " in assets.json (section \"" +
                               assetSection(f.desc->asset) + "\")");
    f.assets.push_back(name);
    return true;
}

}  // namespace tl::scene_detail
