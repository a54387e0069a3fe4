#include "app/driver.hpp"

#include <cmath>
#include <istream>
#include <ostream>

#include "app/animation_commands.hpp"
#include "app/game_app.hpp"
#include "app/kit_commands.hpp"
#include "engine/audio.hpp"
#include "engine/log.hpp"
#include "engine/terrain.hpp"

namespace tl::app {

namespace {

[[noreturn]] void fail(std::string message) { throw CommandError{std::move(message)}; }

// Argument readers: each names the argument it could not take.
const Json& need(const Json& r, const char* key) {
    if (!r.contains(key)) fail(std::string("missing \"") + key + "\"");
    return r[key];
}
std::string text(const Json& r, const char* key) {
    const Json& v = need(r, key);
    if (!v.is_string() || v.get<std::string>().empty()) fail(std::string("\"") + key + "\" must be a non-empty text");
    return v.get<std::string>();
}
int integer(const Json& r, const char* key) {
    const Json& v = need(r, key);
    if (!v.is_number_integer()) fail(std::string("\"") + key + "\" must be a whole number");
    return v.get<int>();
}
double number(const Json& r, const char* key) {
    const Json& v = need(r, key);
    if (!v.is_number() || !std::isfinite(v.get<double>())) fail(std::string("\"") + key + "\" must be a number");
    return v.get<double>();
}

Json vec(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
Json rect(const Rect& r) { return Json::array({r.x, r.y, r.width, r.height}); }

GameObject& objectNamed(Engine& e, const Json& r) {
    const std::string name = text(r, "object");
    GameObject* o = e.find(name);
    if (!o) fail("no object \"" + name + "\"");
    return *o;
}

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

Json timeState(const Engine& e) {
    return {{"frame", e.time().frameCount}, {"time", e.time().time}, {"timeScale", e.time().timeScale}};
}

}  // namespace

Driver::Driver(Engine& engine) : engine_(engine) {
    Engine& e = engine_;

    add("load", [&e](const Json& r) {
        const std::string scene = text(r, "scene");
        std::string error;
        if (!e.loadSceneNow(scene, &error)) fail(error);
        return Json{{"scene", e.sceneName()}, {"index", e.sceneIndex()}};
    });

    add("launch", [&e](const Json& r) {
        LaunchRequest request;
        int mapTime = 0;
        if (r.contains("map")) {
            request.number = integer(r, "map");
            if (r.contains("time")) mapTime = integer(r, "time");
        } else {
            request.animal = text(r, "animal");
            request.number = integer(r, "number");
        }
        std::string error;
        if (!launch(e, request, error, mapTime)) fail(error);
        // The launch asks for a load; take it now so the answer tells the scene.
        e.frame();
        return Json{{"scene", e.sceneName()}, {"index", e.sceneIndex()}};
    });

    add("call", [&e](const Json& r) {
        GameObject& o = objectNamed(e, r);
        const std::string op = text(r, "op");
        const Json args = r.value("args", Json::array());
        if (!args.is_array()) fail("\"args\" must be a list");
        const std::string only = r.value("component", std::string());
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

    add("press", [&e](const Json& r) {
        const double x = number(r, "x"), y = number(r, "y");
        e.gui().press(Vec2{static_cast<float>(x), static_cast<float>(y)});
        return Json{{"queued", true}};
    });

    add("step", [&e](const Json& r) {
        int frames = 0;
        if (r.contains("seconds")) {
            const double s = number(r, "seconds");
            if (s < 0 || s > 3600) fail("\"seconds\" must be between 0 and 3600");
            if (e.time().timeScale <= 0.0f) fail("game time is stopped (time scale 0); step frames instead");
            frames = e.stepSeconds(s);
        } else {
            frames = r.contains("frames") ? integer(r, "frames") : 1;
            if (frames < 0 || frames > 1000000) fail("\"frames\" must be between 0 and 1000000");
            for (int i = 0; i < frames; ++i) e.frame();
        }
        Json out = timeState(e);
        out["stepped"] = frames;
        return out;
    });

    add("timescale", [&e](const Json& r) {
        const double v = number(r, "value");
        if (v < 0 || v > 100) fail("\"value\" must be between 0 and 100");
        e.setTimeScale(static_cast<float>(v));
        return timeState(e);
    });

    add("time", [&e](const Json&) { return timeState(e); });

    add("key", [&e](const Json& r) {
        const std::string key = text(r, "key");
        KeyStore& k = e.keys();
        if (r.contains("int") && r.contains("text")) fail("give \"int\" or \"text\", not both");
        if (r.contains("int")) k.setInt(key, integer(r, "int"));
        if (r.contains("text")) {
            if (!r["text"].is_string()) fail("\"text\" must be a text");
            k.setString(key, r["text"].get<std::string>());
        }
        return Json{{"key", key}, {"has", k.hasKey(key)}, {"int", k.getInt(key)}, {"text", k.getString(key)}};
    });

    add("field", [](const Json& r) {
        const std::string name = text(r, "name");
        if (r.contains("value")) {
            std::string error;
            if (!registry().writeShared(name, r["value"], error)) fail(error);
        }
        Json value;
        if (!registry().readShared(name, value)) fail("no class-wide field \"" + name + "\"");
        return Json{{"name", name}, {"value", value}};
    });

    add("gui", [&e](const Json&) {
        Json calls = Json::array();
        for (const DrawCall& c : e.gui().lastPass()) {
            Json j{{"kind", drawKindName(c.kind)}, {"screen", rect(c.screen)}, {"virtual", rect(c.virtualRect)}};
            if (!c.text.empty() || c.kind == DrawKind::Label) j["text"] = c.text;
            if (!c.style.empty()) j["style"] = c.style;
            if (!c.texture.empty()) j["texture"] = c.texture;
            if (c.kind == DrawKind::Button) j["pressed"] = c.pressed;
            calls.push_back(std::move(j));
        }
        return Json{{"screen", {e.gui().screenWidth(), e.gui().screenHeight()}}, {"calls", calls}};
    });

    add("object", [&e](const Json& r) { return describeObject(objectNamed(e, r)); });

    add("active", [&e](const Json& r) {
        GameObject& o = objectNamed(e, r);
        const Json& v = need(r, "value");
        if (!v.is_boolean()) fail("\"value\" must be true or false");
        o.setActive(v.get<bool>());
        return Json{{"object", o.name()}, {"active", o.activeInHierarchy()}};
    });

    add("ground", [&e](const Json& r) {
        const double x = number(r, "x"), z = number(r, "z");
        const Terrain* t = e.terrain();
        if (!t) fail("the scene has no active terrain");
        const Vec3 at{static_cast<float>(x), 0.0f, static_cast<float>(z)};
        return Json{{"x", x}, {"z", z}, {"height", t->sampleHeight(at)}};
    });

    add("seed", [&e](const Json& r) {
        const Json& v = need(r, "value");
        if (!v.is_number_unsigned()) fail("\"value\" must be a whole number from 0 to 18446744073709551615");
        e.random().seed(v.get<uint64_t>());
        return Json{{"seed", e.random().seedValue()}};
    });

    add("scene", [&e](const Json&) {
        Json roots = Json::array();
        for (GameObject* o : e.roots()) roots.push_back(o->name());
        return Json{{"scene", e.sceneName()}, {"index", e.sceneIndex()}, {"roots", roots}, {"scenes", e.buildOrder()}};
    });

    add("log", [](const Json& r) {
        const int n = r.contains("lines") ? integer(r, "lines") : 20;
        if (n < 0) fail("\"lines\" must not be negative");
        return Json{{"lines", log::tail(static_cast<size_t>(n))}};
    });

    add("device", [&e](const Json&) {
        Json out{{"quit", e.device().quitRequested()}};
        if (auto* d = dynamic_cast<HeadlessDevice*>(&e.device())) {
            out["requests"] = d->requests();
            out["busy"] = d->busyShown();
        }
        return out;
    });

    add("sounds", [&e](const Json&) {
        Json out{{"played", Json::array()}};
        if (auto* a = dynamic_cast<RecordingAudio*>(&e.audio())) out["played"] = a->played();
        return out;
    });

    addKitCommands(*this, e);
    addAnimationCommands(*this, e);

    add("quit", [this](const Json&) {
        done_ = true;
        return Json{{"bye", true}};
    });
}

void Driver::add(const std::string& name, Handler handler) { handlers_[name] = std::move(handler); }

std::string Driver::handle(std::string_view line) {
    Json answer;
    Json request;
    try {
        request = Json::parse(line);
    } catch (const Json::exception& ex) {
        return Json{{"ok", false}, {"error", std::string("not a JSON command: ") + ex.what()}}.dump();
    }
    if (!request.is_object() || !request.contains("cmd") || !request["cmd"].is_string())
        return Json{{"ok", false}, {"error", "a command is an object with a \"cmd\" text"}}.dump();
    const std::string cmd = request["cmd"].get<std::string>();
    const auto it = handlers_.find(cmd);
    if (it == handlers_.end()) {
        answer = {{"ok", false}, {"error", "unknown command \"" + cmd + "\""}};
    } else {
        try {
            answer = it->second(request);
            answer["ok"] = true;
        } catch (const CommandError& ex) {
            answer = {{"ok", false}, {"error", ex.message}};
        } catch (const Json::exception& ex) {
            answer = {{"ok", false}, {"error", std::string("bad arguments: ") + ex.what()}};
        }
    }
    answer["cmd"] = cmd;
    if (request.contains("id")) answer["id"] = request["id"];
    return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

int runDriver(Engine& engine, std::istream& in, std::ostream& out) {
    Driver driver(engine);
    std::string line;
    while (!driver.done() && std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        out << driver.handle(line) << '\n' << std::flush;
    }
    return 0;
}

}  // namespace tl::app
