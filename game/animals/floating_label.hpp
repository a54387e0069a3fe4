// A cash label's motion and end: the screen texts of its object drift up and
// the object goes after `lifetime` seconds of game time. Put it on a label
// template; the stags set the text of the copy they spawn.
#pragma once

#include <string_view>

#include "engine/core/object.hpp"
#include "engine/core/refs.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::game {

// Spawns a copy of the label template where the template stands and sets the
// text of its screen text (on the copy or the first below it); nothing without a template.
void showLabel(Engine& engine, const TemplateRef& label, std::string_view text);

class FloatingLabel : public tl::Component {
public:
    float rise = 30;     // virtual screen units per second, upwards
    float lifetime = 2;  // seconds of game time before the label goes; 0 keeps it

    static void describe(TypeBuilder<FloatingLabel>& t);
    void onStart() override;
    void onUpdate() override;
};

}  // namespace tl::game
