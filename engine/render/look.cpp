/*
 * Turns the looks document into a list of Look values, and a scene's settings into a SceneView.
 * One table ties JSON keys to members of Look and drives both the search for unknown keys and the
 * reading of values, so a new entry there becomes a required key. Loading is all or nothing: the
 * file's text is parsed, read into a local Looks, and handed over once no look has failed. Lookup
 * by name then relies on the default look being first.
 */
#include "engine/render/look.hpp"

#include <algorithm>
#include <variant>

#include "engine/core/files.hpp"
#include "engine/core/json_read.hpp"

namespace tl {

namespace {

using Field = std::variant<Vec3 Look::*, float Look::*, bool Look::*>;

// Every field of a look, as looks.json spells it.
const std::pair<const char*, Field> kFields[] = {
    {"skyTop", &Look::skyTop},       {"skyHorizon", &Look::skyHorizon}, {"fogColor", &Look::fogColor},
    {"fogDensity", &Look::fogDensity}, {"sunDirection", &Look::sunDirection}, {"sunColor", &Look::sunColor},
    {"ambient", &Look::ambient},     {"groundLow", &Look::groundLow},   {"groundHigh", &Look::groundHigh},
    {"sunDisc", &Look::sunDisc},     {"snowy", &Look::snowy},           {"stars", &Look::stars},
    {"nightVision", &Look::nightVision},
};

// Writes each number as it is checked, so out may be partly filled when this returns false.
bool readVec3(const Json& j, Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

// One field into the look; false when the value is not of the field's type.
bool readField(const Json& j, const Field& field, Look& look) {
    if (auto* v = std::get_if<Vec3 Look::*>(&field)) return readVec3(j, look.**v);
    if (auto* f = std::get_if<float Look::*>(&field)) {
        if (!j.is_number()) return false;
        look.**f = j.get<float>();
        // The number is stored before it is judged; a refused one stays in the look, which
        // Looks::read then discards.
        return look.**f >= 0.0f;
    }
    if (!j.is_boolean()) return false;
    look.*std::get<bool Look::*>(field) = j.get<bool>();
    return true;
}

bool readLook(const std::string& name, const Json& j, Look& look, std::string& error) {
    if (!j.is_object()) {
        error = "look \"" + name + "\" is not an object";
        return false;
    }
    // Unknown keys are refused before missing ones are looked for, so a misspelt "fogdensity" is
    // reported as itself and not as an absent "fogDensity".
    for (const auto& [key, value] : j.items())
        if (std::none_of(std::begin(kFields), std::end(kFields), [&](const auto& f) { return key == f.first; })) {
            error = "look \"" + name + "\": unknown field \"" + key + "\"";
            return false;
        }
    look.name = name;
    for (const auto& [key, field] : kFields) {
        const auto it = j.find(key);
        if (it == j.end()) {
            error = "look \"" + name + "\": no \"" + key + "\"";
            return false;
        }
        if (!readField(*it, field, look)) {
            error = "look \"" + name + "\": \"" + key + "\" is not " +
                    (std::holds_alternative<Vec3 Look::*>(field)   ? "three numbers"
                     : std::holds_alternative<float Look::*>(field) ? "a number of at least 0"
                                                                    : "true or false");
            return false;
        }
    }
    // A zero vector has no length to divide by and would normalize to NaN. Other lengths are fine:
    // (0, 2, 0) becomes (0, 1, 0).
    if (look.sunDirection == Vec3{0.0f}) {
        error = "look \"" + name + "\": \"sunDirection\" has no direction";
        return false;
    }
    look.sunDirection = glm::normalize(look.sunDirection);
    return true;
}

}  // namespace

// Needs a list filled by read: front() on an empty one is undefined.
const Look& Looks::named(std::string_view name) const {
    for (const Look& l : looks_)
        if (l.name == name) return l;
    return looks_.front();
}

bool Looks::read(const Json& doc, Looks& out, std::string& error) {
    if (!doc.is_object()) {
        error = "the looks are not an object of looks by name";
        return false;
    }
    if (!doc.contains(kDefault)) {
        error = "there is no look \"";
        error.append(kDefault).append("\"");
        return false;
    }
    Looks read;
    for (const auto& [name, value] : doc.items()) {
        Look look;
        if (!readLook(name, value, look, error)) return false;
        // The default goes to the front wherever the document holds it, because named falls back
        // on the first entry.
        read.looks_.insert(name == kDefault ? read.looks_.begin() : read.looks_.end(), std::move(look));
    }
    out = std::move(read);
    return true;
}

bool Looks::load(const std::filesystem::path& file, Looks& out, std::string& error) {
    constexpr size_t kMaxBytes = size_t{1} << 20;
    std::string text, why;
    Json doc;
    if (!readRegularFile(file, kMaxBytes, text, why) || !readJson(text, doc, why) || !read(doc, out, why)) {
        error = file.string() + ": " + why;
        return false;
    }
    return true;
}

std::filesystem::path Looks::fileOf(const std::filesystem::path& contentDir) { return contentDir / "settings" / "looks.json"; }

// Lenient where the looks are strict: a missing key or a value of the wrong type keeps the
// default, so {"world": 0} still leaves world true.
SceneView readSceneView(const Json& settings) {
    SceneView view;
    if (!settings.is_object()) return view;
    if (const auto it = settings.find("world"); it != settings.end() && it->is_boolean()) view.world = it->get<bool>();
    if (const auto it = settings.find("look"); it != settings.end() && it->is_string()) view.look = it->get<std::string>();
    return view;
}

}  // namespace tl
