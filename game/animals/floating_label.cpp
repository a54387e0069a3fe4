/*
 * Spawns text labels and lets each one drift up the screen until its timed removal.
 */
#include "game/animals/floating_label.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "engine/gui/ui.hpp"
#include "game/animals/ground_movement.hpp"

namespace tl::game {

namespace {
void drift(GameObject& o, float dy) {
    // Screen y grows downwards, so subtracting moves the text up: rise 30 over a 0.02 s frame
    // gives 0.6 units.
    if (auto* text = o.getComponent<UiText>()) text->rect.y -= dy;
    for (GameObject* child : o.children()) drift(*child, dy);
}
UiText* textOf(GameObject& o) {
    // Depth first: the object's own text wins, then the first one found below it, child by child;
    // nullptr when there is none.
    if (auto* t = o.getComponent<UiText>()) return t;
    for (GameObject* child : o.children())
        if (UiText* t = textOf(*child)) return t;
    return nullptr;
}
}  // namespace

void showLabel(Engine& engine, const TemplateRef& label, std::string_view text) {
    if (GameObject* copy = animals::spawnAsPlaced(engine, label).get())
        if (UiText* t = textOf(*copy)) t->text = std::string(text);
}

void FloatingLabel::describe(TypeBuilder<FloatingLabel>& t) {
    t.field("rise", &FloatingLabel::rise).field("lifetime", &FloatingLabel::lifetime);
}

void FloatingLabel::onStart() {
    if (lifetime > 0.0f) engine().remove(gameObject(), lifetime);
}

void FloatingLabel::onUpdate() { drift(gameObject(), rise * time().deltaTime); }

}  // namespace tl::game
