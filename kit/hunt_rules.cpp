#include "kit/hunt_rules.hpp"

namespace tl::kit {

HuntRules& huntRules() {
    static HuntRules rules;
    return rules;
}

bool fireAllowed() {
    const HuntRules& r = huntRules();
    return !r.mayFire || r.mayFire();
}

bool aimAllowed() {
    const HuntRules& r = huntRules();
    return !r.mayAim || r.mayAim();
}

}  // namespace tl::kit
