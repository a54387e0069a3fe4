/*
 * Converts between JSON and the typed fields of components, and looks up registered types, fields
 * and operations by name. A write goes from writeValue through readOne or readList to argAs, which
 * clears a flag when the JSON does not fit; the target is assigned only after that check. The
 * registry's class-wide access splits "Class.field", finds the field and passes its address to the
 * same read and write functions. The values that add() snapshots at registration are what
 * resetShared() writes back, so a type must be registered before its variables change.
 */
#include "engine/core/registry.hpp"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "engine/core/log.hpp"

namespace tl {

namespace detail {
// The argAs specializations clear ok on a misfit and leave it alone on success, so
// TypeBuilder::invokeWith can pass one flag through all arguments and test it once.
template <> bool argAs<bool>(const Json& j, bool& ok) {
    // Only true and false: a number here is a mistake, not a switch.
    if (j.is_boolean()) return j.get<bool>();
    ok = false;
    return false;
}
template <> int argAs<int>(const Json& j, bool& ok) {
    // A number that does not fit would be cut down to another one.
    if (j.is_number_unsigned()) {
        // Unsigned numbers are handled before signed ones because the JSON library counts them as
        // integers too: 18446744073709551615 read as int64_t would become -1 and pass.
        if (j.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX)) return j.get<int>();
    } else if (j.is_number_integer()) {
        // Negative numbers from parsed text come this way. A number written with a fraction, even
        // 1.0, is stored as floating point and matches neither branch, so it is refused.
        const int64_t v = j.get<int64_t>();
        if (v >= INT_MIN && v <= INT_MAX) return static_cast<int>(v);
    }
    ok = false;
    return 0;
}
template <> float argAs<float>(const Json& j, bool& ok) {
    // Out of a float's range the conversion is undefined (and NaN fails the test too).
    if (j.is_number() && std::abs(j.get<double>()) <= FLT_MAX) return j.get<float>();
    ok = false;
    return 0.0f;
}
template <> std::string argAs<std::string>(const Json& j, bool& ok) {
    if (j.is_string()) return j.get<std::string>();
    ok = false;
    return {};
}
template <> Vec3 argAs<Vec3>(const Json& j, bool& ok) {
    if (j.is_array() && j.size() == 3) {
        // One local flag gathers the three components, so a single bad one rejects the whole
        // vector: [1, "a", 3] gives the zero vector and ok = false.
        bool fits = true;
        const Vec3 v{argAs<float>(j[0], fits), argAs<float>(j[1], fits), argAs<float>(j[2], fits)};
        if (fits) return v;
    }
    ok = false;
    return Vec3{0.0f};
}
}  // namespace detail

namespace {

// Builds the list aside and moves it in at the end, so a bad element leaves out as it was: [1,
// "x"] for an int list changes nothing and the error quotes "x". An empty array is valid and
// empties the list.
template <class T>
bool readList(const Json& v, std::vector<T>& out, std::string& error) {
    if (!v.is_array()) {
        error = "expected a list";
        return false;
    }
    std::vector<T> items;
    for (const auto& e : v) {
        bool ok = true;
        items.push_back(detail::argAs<T>(e, ok));
        if (!ok) {
            error = "bad list element " + e.dump();
            return false;
        }
    }
    out = std::move(items);
    return true;
}

template <class T>
constexpr const char* typeName() {
    if constexpr (std::is_same_v<T, bool>) return "bool";
    else if constexpr (std::is_same_v<T, int>) return "32-bit int";
    else return "float";
}

// Converts a single value and assigns it only on success; `what` words the expected form for the
// message. An int field given 3000000000 reports "expected a whole number, got 3000000000 (out of
// range for a 32-bit int)".
template <class T>
bool readOne(const Json& v, T& out, std::string& error, const char* what) {
    bool ok = true;
    T value = detail::argAs<T>(v, ok);
    if (!ok) {
        // A number of the right kind that does not fit says so, or it reads like a typing slip.
        const bool numbers = v.is_number() || (v.is_array() && !v.empty() && std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number(); }));
        error = std::string("expected ") + what + ", got " + v.dump() +
                (numbers ? " (out of range for a " + std::string(typeName<T>()) + ")" : "");
        return false;
    }
    out = std::move(value);
    return true;
}

}  // namespace

// There is no default case, so a compiler can warn when a new FieldKind has no name here. The "?"
// is reached only by a value outside the enumerators.
const char* kindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool: return "bool";
        case FieldKind::Int: return "int";
        case FieldKind::Float: return "float";
        case FieldKind::String: return "text";
        case FieldKind::Vec3: return "vector";
        case FieldKind::Quat: return "rotation";
        case FieldKind::Rect: return "rectangle";
        case FieldKind::IntList: return "int list";
        case FieldKind::FloatList: return "float list";
        case FieldKind::StringList: return "text list";
        case FieldKind::Object: return "object";
        case FieldKind::ObjectList: return "object list";
        case FieldKind::Template: return "template";
        case FieldKind::TemplateList: return "template list";
        case FieldKind::Asset: return "asset";
        case FieldKind::AssetList: return "asset list";
    }
    return "?";
}

// The address carries no type, so kind must be the one FieldTraits gives for the variable behind
// it; a mismatch reads memory as the wrong type. Objects, templates and assets come out as their
// names, which writeValue does not take back.
Json readValue(FieldKind kind, const void* a) {
    switch (kind) {
        case FieldKind::Bool: return *static_cast<const bool*>(a);
        case FieldKind::Int: return *static_cast<const int*>(a);
        case FieldKind::Float: return *static_cast<const float*>(a);
        case FieldKind::String: return *static_cast<const std::string*>(a);
        case FieldKind::Vec3: {
            const auto& v = *static_cast<const Vec3*>(a);
            return Json::array({v.x, v.y, v.z});
        }
        case FieldKind::Quat: {
            // Euler angles in degrees are also the form writeValue accepts for a rotation.
            const Vec3 e = eulerDegrees(*static_cast<const Quat*>(a));
            return Json::array({e.x, e.y, e.z});
        }
        case FieldKind::Rect: {
            const auto& r = *static_cast<const Rect*>(a);
            return Json::array({r.x, r.y, r.width, r.height});
        }
        case FieldKind::IntList: return *static_cast<const std::vector<int>*>(a);
        case FieldKind::FloatList: return *static_cast<const std::vector<float>*>(a);
        case FieldKind::StringList: return *static_cast<const std::vector<std::string>*>(a);
        case FieldKind::Object: {
            // The handle is resolved at the moment of reading, so an empty one or one whose object
            // was removed gives null.
            GameObject* o = static_cast<const ObjectRef*>(a)->get();
            return o ? Json(o->name()) : Json(nullptr);
        }
        case FieldKind::ObjectList: {
            Json out = Json::array();
            for (const auto& r : *static_cast<const std::vector<ObjectRef>*>(a)) {
                // A missing object still adds a null, so positions in the JSON match positions in
                // the field's list.
                GameObject* o = r.get();
                out.push_back(o ? Json(o->name()) : Json(nullptr));
            }
            return out;
        }
        case FieldKind::Template: return static_cast<const TemplateRef*>(a)->name;
        case FieldKind::TemplateList: {
            Json out = Json::array();
            for (const auto& t : *static_cast<const std::vector<TemplateRef>*>(a)) out.push_back(t.name);
            return out;
        }
        // Every asset kind has the same layout: one name.
        case FieldKind::Asset: return static_cast<const TextureRef*>(a)->name;
        case FieldKind::AssetList: {
            Json out = Json::array();
            for (const auto& t : *static_cast<const std::vector<TextureRef>*>(a)) out.push_back(t.name);
            return out;
        }
    }
    return nullptr;
}

// Needs the same match of kind and address as readValue. Every case checks the JSON before it
// assigns, so on false the target keeps its old value and error holds the reason.
bool writeValue(FieldKind kind, void* a, const Json& v, std::string& error) {
    switch (kind) {
        case FieldKind::Bool: return readOne(v, *static_cast<bool*>(a), error, "true or false");
        case FieldKind::Int: return readOne(v, *static_cast<int*>(a), error, "a whole number");
        case FieldKind::Float: return readOne(v, *static_cast<float*>(a), error, "a number");
        case FieldKind::String: return readOne(v, *static_cast<std::string*>(a), error, "a text");
        case FieldKind::Vec3: return readOne(v, *static_cast<Vec3*>(a), error, "[x, y, z]");
        case FieldKind::Quat: {
            Vec3 e;
            if (!readOne(v, e, error, "Euler angles [x, y, z] in degrees")) return false;
            *static_cast<Quat*>(a) = quatFromEulerDegrees(e);
            return true;
        }
        case FieldKind::Rect: {
            std::vector<float> n;
            // The size is tested only once the list has been read, and it is what makes n[0] to
            // n[3] valid. Both failures share the message below, which replaces the one from
            // readList.
            if (!readList(v, n, error) || n.size() != 4) {
                error = "expected [x, y, width, height], got " + v.dump();
                return false;
            }
            *static_cast<Rect*>(a) = Rect{n[0], n[1], n[2], n[3]};
            return true;
        }
        case FieldKind::IntList: return readList(v, *static_cast<std::vector<int>*>(a), error);
        case FieldKind::FloatList: return readList(v, *static_cast<std::vector<float>*>(a), error);
        case FieldKind::StringList: return readList(v, *static_cast<std::vector<std::string>*>(a), error);
        // Objects, templates, assets and their lists end here: their JSON form is only a name, and
        // this function gets no engine in which to look one up.
        default:
            error = std::string("a field of kind ") + kindName(kind) + " cannot be written here";
            return false;
    }
}

// The result points into the fields vector, so it holds only until another field is added to the
// type. The same goes for sharedField() and op() with their own vectors.
const FieldDesc* ComponentType::field(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}
const SharedFieldDesc* ComponentType::sharedField(std::string_view n) const {
    for (const auto& f : shared)
        if (f.name == n) return &f;
    return nullptr;
}
// A negative arity takes the first operation registered under the name. Otherwise the count picks
// the overload: op("Switch", 1) passes over a Switch that takes no arguments.
const OpDesc* ComponentType::op(std::string_view n, int arity) const {
    for (const auto& o : ops)
        if (o.name == n && (arity < 0 || o.arity == arity)) return &o;
    return nullptr;
}

// add() searches here first, which keeps names unique. The result stays valid as more types are
// added, since the list holds each ComponentType through a unique_ptr.
const ComponentType* Registry::find(std::string_view name) const {
    for (const auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}
ComponentType* Registry::find(std::string_view name) {
    for (auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

// add() calls this for process-wide fields only, so a null engine is enough for the address. The
// null stored for handles and names is never written back, as resetShared() clears those kinds
// directly.
Json Registry::snapshot(const SharedFieldDesc& f) {
    switch (f.kind) {
        case FieldKind::Object: case FieldKind::ObjectList: case FieldKind::Template:
        case FieldKind::TemplateList: case FieldKind::Asset: case FieldKind::AssetList:
            return nullptr;  // handles and names start empty
        default: return readValue(f.kind, f.address(nullptr));
    }
}

void Registry::resetShared() {
    for (auto& t : types_) {
        for (auto& f : t->shared) {
            // Per-engine fields must be skipped: their address function dereferences the engine,
            // and the call below passes null.
            if (!f.processWide) continue;
            void* a = f.address(nullptr);
            switch (f.kind) {
                case FieldKind::Object: *static_cast<ObjectRef*>(a) = {}; break;
                case FieldKind::ObjectList: static_cast<std::vector<ObjectRef>*>(a)->clear(); break;
                case FieldKind::Template: *static_cast<TemplateRef*>(a) = {}; break;
                case FieldKind::TemplateList: static_cast<std::vector<TemplateRef>*>(a)->clear(); break;
                case FieldKind::Asset: *static_cast<TextureRef*>(a) = {}; break;
                case FieldKind::AssetList: static_cast<std::vector<TextureRef>*>(a)->clear(); break;
                default: {
                    // Plain kinds are restored from the JSON that readValue produced at
                    // registration, in the form writeValue reads for them.
                    std::string error;
                    writeValue(f.kind, a, t->sharedDefaults[f.name], error);
                }
            }
        }
    }
}

namespace {
// Splits at the last dot, so the class part may contain dots: "a.b.c" gives "a.b" and "c". ".x",
// "x." and a name without a dot are refused. Both results are views into q and must not outlive
// its text.
bool splitQualified(std::string_view q, std::string_view& cls, std::string_view& field) {
    const auto dot = q.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == q.size()) return false;
    cls = q.substr(0, dot);
    field = q.substr(dot + 1);
    return true;
}
}  // namespace

// A malformed name, an unknown class and an unknown field all return false and leave out
// untouched. For a process-wide field the address function ignores the engine, so any engine reads
// the same variable.
bool Registry::readShared(Engine& engine, std::string_view q, Json& out) const {
    std::string_view cls, name;
    if (!splitQualified(q, cls, name)) return false;
    const ComponentType* t = find(cls);
    const SharedFieldDesc* f = t ? t->sharedField(name) : nullptr;
    if (!f) return false;
    out = readValue(f->kind, f->address(&engine));
    return true;
}

// Handles, templates and assets are found here like other fields, but writeValue then refuses them
// with its own reason.
bool Registry::writeShared(Engine& engine, std::string_view q, const Json& value, std::string& error) {
    std::string_view cls, name;
    if (!splitQualified(q, cls, name)) {
        error = "expected Class.field";
        return false;
    }
    ComponentType* t = find(cls);
    const SharedFieldDesc* f = t ? t->sharedField(name) : nullptr;
    if (!f) {
        error = "no class-wide field " + std::string(q);
        return false;
    }
    // writeValue assigns only a value that fits, so a bad one changes nothing.
    return writeValue(f->kind, f->address(&engine), value, error);
}

// Built on the first call, so code that registers types during static initialization does not
// depend on the order in which source files are initialized.
Registry& registry() {
    static Registry r;
    return r;
}

void resetSharedState() { registry().resetShared(); }

}  // namespace tl
