#include "game/animals/floating_label.hpp"

#include "engine/engine.hpp"
#include "engine/registry.hpp"
#include "engine/ui.hpp"

namespace tl::game {

namespace {
void drift(GameObject& o, float dy) {
    if (auto* text = o.getComponent<UiText>()) text->rect.y -= dy;
    for (GameObject* child : o.children()) drift(*child, dy);
}
}  // namespace

void FloatingLabel::describe(TypeBuilder<FloatingLabel>& t) {
    t.field("rise", &FloatingLabel::rise).field("lifetime", &FloatingLabel::lifetime);
}

void FloatingLabel::onStart() {
    if (lifetime > 0.0f) engine().remove(gameObject(), lifetime);
}

void FloatingLabel::onUpdate() { drift(gameObject(), rise * time().deltaTime); }

}  // namespace tl::game
