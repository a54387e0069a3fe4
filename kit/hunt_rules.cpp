#include "kit/hunt_rules.hpp"

namespace tl::kit {

HuntRules& huntRules() {
    static HuntRules rules;
    return rules;
}

}  // namespace tl::kit
