/*
 * Lets automation drive the player through the same calls and messages as live input, and answers
 * with JSON read back after the action. Each command first finds the InputController and checks
 * its arguments before it changes anything. Firing and looking stay bound by the hunt's rules
 * because they go through fire() and look(), while "aim" uses aimAt, which does not ask them.
 */
#include "kit/kit_commands.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/physics/physics.hpp"
#include "kit/bullet.hpp"
#include "kit/gun_handle.hpp"
#include "kit/hit_receiver.hpp"
#include "kit/input_controller.hpp"
#include "kit/shot_state.hpp"
#include "kit/view.hpp"

namespace tl::kit {

namespace {

using args::fail;

// The helpers use their result right after the check, so they rely on fail() not returning.
InputController& player(Engine& e) {
    auto* c = e.findObjectOfType<InputController>();
    if (!c) fail("no active InputController in the scene");
    return *c;
}

GunHandle& gunOf(InputController& p) {
    GunHandle* g = p.gun();
    if (!g) fail("the player \"" + p.gameObject().name() + "\" has no GunHandle");
    return *g;
}

Vec3 point(const Json& v) {
    if (!v.is_array() || v.size() != 3) fail("\"point\" must be a list of three numbers");
    Vec3 out;
    for (int i = 0; i < 3; ++i) {
        if (!v[i].is_number()) fail("\"point\" must be a list of three numbers");
        out[i] = static_cast<float>(args::numberOf(v[i], "point"));
    }
    return out;
}

// The limit is tested on the double, before narrowing to float; exactly a million either way is
// still accepted.
float number(const Json& r, const char* key) {
    const double v = args::number(r, key);
    if (std::abs(v) > 1e6) fail(std::string("\"") + key + "\" must be a number within a million");
    return static_cast<float>(v);
}

Json view(const InputController& p) { return {{"yaw", p.yaw}, {"pitch", p.pitch}}; }

// The gun's entries appear only when the player has a GunHandle, so a reader must expect them to
// be absent. An empty lastHit is given as null.
Json state(Engine& e, InputController& p) {
    Json out = view(p);
    const ShotState& shots = shotState(e);
    out["firestatus"] = shots.firestatus;
    out["firecount"] = shots.firecount;
    out["bullets"] = e.findAllWithTag(kBulletTag).size();
    out["lastHitName"] = shots.lastHitName;
    if (const GunHandle* g = p.gun()) {
        out["gun"] = g->currentGun;
        out["bulletsLoaded"] = g->bulletsLoaded;
        out["capacity"] = g->capacity();
        out["reloading"] = g->reloading;
        out["reloadProgress"] = g->reloadProgress();
        out["zoomed"] = g->zoomed;
        out["fieldOfView"] = g->fieldOfView;
        out["lastHit"] = g->lastHit.empty() ? Json(nullptr) : Json(g->lastHit);
    }
    return out;
}

}  // namespace

void addKitCommands(CommandTable& table) {
    table.add("aim", [](Engine& e, const Json& r) {
        InputController& p = player(e);
        const bool byObject = r.contains("object"), byPoint = r.contains("point");
        // Equal flags mean that both were given or neither was; exactly one is required.
        if (byObject == byPoint) fail("give \"object\" or \"point\"");
        Vec3 at;
        if (byObject) {
            if (!r["object"].is_string()) fail("\"object\" must be a non-empty text");
            const std::string name = r["object"].get<std::string>();
            const GameObject* o = name.empty() ? nullptr : e.find(name);
            if (!o) fail("no object \"" + name + "\"");
            at = aimPoint(*o);
        } else {
            at = point(r["point"]);
        }
        // aimAt silently ignores this case, so it is caught here to give the caller an error
        // instead of an unchanged view.
        if (at == p.viewPosition()) fail("the point is where the view is");
        p.aimAt(at);
        // Reports the view actually reached: the pitch may have been clamped short of the point.
        return view(p);
    });

    table.add("look", [](Engine& e, const Json& r) {
        InputController& p = player(e);
        const float dx = number(r, "dx"), dy = number(r, "dy");
        // The turn happens in this statement and the view is read in the next, so the reply holds
        // the new angles. A refused turn gives false with the old ones.
        Json out{{"turned", p.look(dx, dy)}};
        out.update(view(p));
        return out;
    });

    table.add("fire", [](Engine& e, const Json&) {
        InputController& p = player(e);
        const FireResult result = p.fire();
        Json out{{"accepted", result == FireResult::Fired}};
        if (result != FireResult::Fired) out["reason"] = fireResultText(result);
        // Read after the shot, so an accepted one is already included in firecount.
        out.update(state(e, p));
        return out;
    });

    table.add("zoom", [](Engine& e, const Json& r) {
        InputController& p = player(e);
        GunHandle& g = gunOf(p);
        if (!r.contains("value") || !r["value"].is_boolean()) fail("\"value\" must be true or false");
        // A message goes out only when the state differs, so asking for the present state again
        // does nothing.
        if (r["value"].get<bool>() != g.zoomed)
            g.gameObject().sendMessage(r["value"].get<bool>() ? kZoomMessage : kDiszoomMessage);
        return Json{{"zoomed", g.zoomed}, {"fieldOfView", g.fieldOfView}};
    });

    table.add("reload", [](Engine& e, const Json&) {
        InputController& p = player(e);
        GunHandle& g = gunOf(p);
        // Remembered so that "started" is true only if this call began the reload; during a
        // running one the reply is started false, reloading true.
        const bool was = g.reloading;
        g.Reload();
        return Json{{"started", !was && g.reloading}, {"reloading", g.reloading}, {"bulletsLoaded", g.bulletsLoaded},
                    {"capacity", g.capacity()}};
    });

    table.add("kit", [](Engine& e, const Json&) {
        InputController& p = player(e);
        Json out = state(e, p);
        out["player"] = p.gameObject().name();
        return out;
    });
}

}  // namespace tl::kit
