// Objects and their components: call, object, active, field, animation, ground.
#include "app/driver_commands.hpp"
#include "engine/animation/animation.hpp"
#include "engine/terrain/terrain.hpp"

namespace tl::app {

using namespace args;

Json vec(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }

// Callers use the reference without a test, so a missing object has to leave through fail and
// never reach the return.
GameObject& objectNamed(Engine& e, const Json& r) {
    const std::string name = text(r, "object");
    GameObject* o = e.find(name);
    if (!o) fail("no object \"" + name + "\"");
    return *o;
}

namespace {

// Reads each component through its type's field table: the address locates the value inside this
// instance and the kind says how to read it. Children are given by name only, so the answer does
// not grow with the depth of the tree.
Json describeObject(const GameObject& o) {
    Json components = Json::array();
    for (const auto& c : o.components()) {
        Json fields = Json::object();
        for (const auto& f : c->type().fields) fields[f.name] = readValue(f.kind, f.address(c.get()));
        components.push_back({{"type", c->type().name}, {"enabled", c->enabled()}, {"fields", fields}});
    }
    Json children = Json::array();
    for (const GameObject* child : o.children())
        if (!child->removed()) children.push_back(child->name());
    return {{"name", o.name()},
            {"tag", o.tag()},
            {"active", o.activeInHierarchy()},
            {"activeSelf", o.activeSelf()},
            {"position", vec(o.position())},
            {"rotation", vec(o.eulerAngles())},
            {"parent", o.parent() ? Json(o.parent()->name()) : Json(nullptr)},
            {"children", children},
            {"components", components}};
}

// The normalized time counts clip lengths and is not wrapped here: 3 seconds into a 2 second clip
// gives 1.5.
Json clipState(const ClipState& c) {
    return {{"name", c.name},
            {"length", c.length},
            {"wrap", Animation::wrapName(c.wrap)},
            {"playing", c.playing},
            {"time", c.time},
            {"normalizedTime", c.time / c.length},
            {"weight", c.weight}};
}

}  // namespace

// The handlers capture nothing. Each gets the engine and the request as arguments and looks up
// what it needs again, so no pointer to an object outlives one command.
void addObjectCommands(CommandTable& t) {
    t.add("call", [](Engine& e, const Json& r) {
        GameObject& o = objectNamed(e, r);
        const std::string op = text(r, "op");
        // Missing arguments mean an empty list, so an operation without parameters can be called
        // by name alone.
        const Json args = r.value("args", Json::array());
        if (!args.is_array()) fail("\"args\" must be a list");
        // Empty means that no component was named and all of them are candidates.
        const std::string only = r.value("component", std::string());
        // The first component with the operation takes the call and the search ends there, even
        // when its arguments are refused. Where two components share an operation name,
        // "component" picks between them.
        for (const auto& c : o.components()) {
            if (!only.empty() && c->type().name != only) continue;
            // The overload that takes these arguments, else the first of the name (to say why not).
            const OpDesc* d = c->type().op(op, static_cast<int>(args.size()));
            if (!d) d = c->type().op(op);
            if (!d) continue;
            std::string error;
            if (!d->call(*c, args, error)) fail(c->type().name + "." + op + ": " + error);
            return Json{{"component", c->type().name}};
        }
        fail("no component on \"" + o.name() + "\" has the operation \"" + op + "\"");
    });

    t.add("object", [](Engine& e, const Json& r) { return describeObject(objectNamed(e, r)); });

    t.add("active", [](Engine& e, const Json& r) {
        GameObject& o = objectNamed(e, r);
        const Json& v = need(r, "value");
        if (!v.is_boolean()) fail("\"value\" must be true or false");
        o.setActive(v.get<bool>());
        // Answers with the state in the hierarchy, not the value just sent: true can come back as
        // false while a parent is inactive.
        return Json{{"object", o.name()}, {"active", o.activeInHierarchy()}};
    });

    t.add("field", [](Engine& e, const Json& r) {
        const std::string name = text(r, "name");
        // A write, if there is one, comes before the read, so the answer shows the value as
        // stored. A refused write ends the command before anything is read back.
        if (r.contains("value")) {
            std::string error;
            if (!registry().writeShared(e, name, r["value"], error)) fail(error);
        }
        Json value;
        if (!registry().readShared(e, name, value)) fail("no class-wide field \"" + name + "\"");
        return Json{{"name", name}, {"value", value}};
    });

    // {"cmd": "animation", "object": "wolf1"}: the clip state of the object's Animation.
    t.add("animation", [](Engine& e, const Json& r) {
        // Presence is tested before indexing because the request is const, and indexing a const
        // JSON object needs the key to exist.
        if (!r.contains("object") || !r["object"].is_string() || r["object"].get<std::string>().empty())
            fail("\"object\" must be a non-empty text");
        const std::string name = r["object"].get<std::string>();
        GameObject* o = e.find(name);
        if (!o) fail("no object \"" + name + "\"");
        const Animation* a = o->getComponent<Animation>();
        if (!a) fail("the object \"" + name + "\" has no Animation");
        Json clips = Json::array();
        // Lists the state of every clip, playing or not; "current" tells which one the component
        // names as its own, or null for none.
        for (const ClipState& c : a->states()) clips.push_back(clipState(c));
        const std::string_view current = a->currentClip();
        return Json{{"object", name},
                    {"current", current.empty() ? Json(nullptr) : Json(std::string(current))},
                    {"clips", clips}};
    });

    t.add("ground", [](Engine& e, const Json& r) {
        const double x = number(r, "x"), z = number(r, "z");
        const Terrain* terrain = e.terrain();
        if (!terrain) fail("the scene has no active terrain");
        // The height is sampled at single precision, while the answer repeats x and z as they were
        // sent.
        const Vec3 at{static_cast<float>(x), 0.0f, static_cast<float>(z)};
        return Json{{"x", x}, {"z", z}, {"height", terrain->sampleHeight(at)}};
    });
}

}  // namespace tl::app
