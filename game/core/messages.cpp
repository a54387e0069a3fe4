/*
 * Offers a text message to an object's components in turn and counts the calls that report
 * success.
 */
#include "game/core/messages.hpp"

#include "engine/core/registry.hpp"

namespace tl::game {

int sendMessage(GameObject& object, std::string_view op, const std::string& arg) {
    int received = 0;
    // Index loop: an operation may add components to the object.
    for (size_t i = 0; i < object.components().size(); ++i) {
        Component& c = *object.components()[i];
        std::string error;
        // The one-argument form wins; the bare form is tried only when that lookup finds nothing,
        // not when its call fails.
        if (const OpDesc* d = c.type().op(op, 1)) {
            if (d->call(c, Json::array({arg}), error)) ++received;
        } else if (const OpDesc* d0 = c.type().op(op, 0)) {
            if (d0->call(c, nullptr, error)) ++received;
        }
    }
    return received;
}

}  // namespace tl::game
