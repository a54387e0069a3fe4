/*
 * Fetches the rules and the shot state as engine services; the two permission checks only look the
 * rules up, and a missing service or an unset callback counts as permission.
 */
#include "kit/hunt_rules.hpp"

#include "engine/core/engine.hpp"
#include "kit/shot_state.hpp"

namespace tl::kit {

HuntRules& huntRules(Engine& engine) { return engine.service<HuntRules>(); }

ShotState& shotState(Engine& engine) { return engine.service<ShotState>(); }

bool fireAllowed(const Engine& engine) {
    const HuntRules* r = engine.findService<HuntRules>();
    return !r || !r->mayFire || r->mayFire();
}

bool aimAllowed(const Engine& engine) {
    const HuntRules* r = engine.findService<HuntRules>();
    return !r || !r->mayAim || r->mayAim();
}

}  // namespace tl::kit
