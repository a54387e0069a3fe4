/*
 * Registers a command that reports how an object's animation clips stand. The handler checks the
 * request, finds the object by name, takes its Animation and turns each clip state into JSON
 * through clipState. A failed check goes through fail, whose CommandError Driver::handle turns
 * into an error answer, so the code after a check can rely on it.
 */
#include "app/animation_commands.hpp"

#include "engine/animation.hpp"

namespace tl::app {

namespace {

[[noreturn]] void fail(std::string message) { throw CommandError{std::move(message)}; }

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

void addAnimationCommands(Driver& driver, Engine& engine) {
    // The handler runs long after this function has returned, so the engine passed in must outlive
    // the driver.
    Engine& e = engine;

    // {"cmd": "animation", "object": "wolf1"}: the clip state of the object's Animation.
    driver.add("animation", [&e](const Json& r) {
        if (!r.contains("object") || !r["object"].is_string() || r["object"].get<std::string>().empty())
            fail("\"object\" must be a non-empty text");
        const std::string name = r["object"].get<std::string>();
        GameObject* o = e.find(name);
        if (!o) fail("no object \"" + name + "\"");
        const Animation* a = o->getComponent<Animation>();
        if (!a) fail("the object \"" + name + "\" has no Animation");
        Json clips = Json::array();
        for (const ClipState& c : a->states()) clips.push_back(clipState(c));
        const std::string_view current = a->currentClip();
        return Json{{"object", name},
                    {"current", current.empty() ? Json(nullptr) : Json(std::string(current))},
                    {"clips", clips}};
    });
}

}  // namespace tl::app
