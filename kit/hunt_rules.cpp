#include "kit/hunt_rules.hpp"

#include "engine/core/engine.hpp"

namespace tl::kit {

HuntRules& huntRules(Engine& engine) { return engine.service<HuntRules>(); }

bool fireAllowed(const Engine& engine) {
    const HuntRules* r = engine.findService<HuntRules>();
    return !r || !r->mayFire || r->mayFire();
}

bool aimAllowed(const Engine& engine) {
    const HuntRules* r = engine.findService<HuntRules>();
    return !r || !r->mayAim || r->mayAim();
}

}  // namespace tl::kit
