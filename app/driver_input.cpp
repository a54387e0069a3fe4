// Input, as the window would feed it: press (a GUI press alone), touch, keypress.
// What they queue is seen by the next frame.
#include <cmath>

#include "app/driver_commands.hpp"
#include "engine/gui/gui.hpp"
#include "engine/input/input.hpp"
#include "engine/replay/recorder.hpp"

namespace tl::app {

using namespace args;

namespace {

Vec2 screenPoint(const Json& r) {
    const double x = number(r, "x"), y = number(r, "y");
    if (std::abs(x) > 1e6 || std::abs(y) > 1e6) fail("\"x\" and \"y\" must lie within a million pixels");
    return Vec2{static_cast<float>(x), static_cast<float>(y)};
}

}  // namespace

void addInputCommands(CommandTable& t) {
    t.add("press", [](Engine& e, const Json& r) {
        const double x = number(r, "x"), y = number(r, "y");
        const Vec2 at{static_cast<float>(x), static_cast<float>(y)};
        // A recorded session keeps the press and hands it to the GUI with the next frame.
        if (replay::Recorder* rec = replay::recorder(e))
            rec->guiPress(at);
        else
            e.gui().press(at);
        return Json{{"queued", true}};
    });

    // {"cmd":"touch","x":..,"y":..,"phase":"began"|"moved"|"ended"|"tap","id":0}
    t.add("touch", [](Engine& e, const Json& r) {
        const Vec2 at = screenPoint(r);
        const std::string phase = r.contains("phase") ? text(r, "phase") : "tap";
        const int id = r.contains("id") ? integer(r, "id") : 0;
        if (id < 0 || id > 1000) fail("\"id\" must be between 0 and 1000");
        if (phase == "tap") {
            e.input().tap(id, at);
        } else {
            const auto p = touchPhaseFromName(phase);
            if (!p || *p == TouchPhase::Stationary) fail("\"phase\" must be began, moved, ended or tap");
            e.input().addTouch(id, at, *p);
        }
        return Json{{"queued", true}, {"id", id}, {"phase", phase}};
    });

    // {"cmd":"keypress","key":"space"}: down in the next frame, up in the one after.
    // "back" is the device's back key; "escape" is both, as on the desktop.
    t.add("keypress", [](Engine& e, const Json& r) {
        const std::string name = text(r, "key");
        const bool back = name == "back" || name == "escape";
        const auto key = keyFromName(name);
        if (!key && !back) fail("no key \"" + name + "\" (a to z, 0 to 9, space, enter, escape, back, up, down, left, right, ...)");
        if (key) e.input().keyTap(*key);
        if (back) e.input().back();
        return Json{{"queued", true}, {"key", name}};
    });

    // {"cmd":"focus","focused":false}: the window lost (or got back) the player's attention.
    t.add("focus", [](Engine& e, const Json& r) {
        const auto it = r.find("focused");
        if (it == r.end() || !it->is_boolean()) fail("\"focused\" must be true or false");
        e.input().focus(it->get<bool>());
        return Json{{"queued", true}, {"focused", it->get<bool>()}};
    });

    // {"cmd":"axis","axis":"right_x","value":0.8}: a game controller's stick or trigger, held until moved again.
    t.add("axis", [](Engine& e, const Json& r) {
        const std::string name = text(r, "axis");
        const auto a = axisFromName(name);
        if (!a) fail("no axis \"" + name + "\" (left_x, left_y, right_x, right_y, trigger_left, trigger_right)");
        const double v = number(r, "value");
        if (!(v >= -1.0 && v <= 1.0)) fail("\"value\" must lie between -1 and 1");
        e.input().setAxis(*a, static_cast<float>(v));
        return Json{{"queued", true}, {"axis", name}, {"value", v}};
    });
}

}  // namespace tl::app
