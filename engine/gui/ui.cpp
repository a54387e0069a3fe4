/*
 * Draws pictures, texts and buttons given in virtual-screen units and turns a press into switched
 * objects and an operation on a target. Each onGUI skips hidden elements, then puts its draw call
 * between beginScaled and endScaled, which set and reset the matrix and layer shared through the
 * Gui. A button acts on its press only after that bracket is closed.
 */
#include "engine/gui/ui.hpp"

#include <climits>
#include <cstdlib>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"

namespace tl {

namespace {
template <class T>
void describePlacement(TypeBuilder<T>& t) {
    t.field("rect", &T::rect).field("visible", &T::visible).field("front", &T::front);
}
glm::mat4 scaling(const Gui& gui, Vec2 reference) {
    return glm::scale(glm::mat4(1.0f), glm::vec3(gui.screenWidth() / reference.x, gui.screenHeight() / reference.y, 1.0f));
}
}  // namespace

// Repeats the drawing's scale on two opposite corners, then applies fit, so the tested area
// follows the layout when a bottom strip is reserved.
bool UiElement::hitTest(Vec2 p) const {
    if (!visible || !isActiveAndEnabled()) return false;
    const Rect r = virtualRect();
    const glm::mat4 m = scaling(engine().gui(), reference);
    const glm::vec4 a = m * glm::vec4(r.x, r.y, 0, 1), b = m * glm::vec4(r.x + r.width, r.y + r.height, 0, 1);
    return engine().gui().fit(Rect{a.x, a.y, b.x - a.x, b.y - a.y}).contains(p);
}

void UiElement::beginScaled() const {
    engine().gui().setMatrix(scaling(engine().gui(), reference));
    if (front) engine().gui().beginFrontLayer();
}
// Resets to identity and to no front layer rather than to what was set before, so these brackets
// must not be nested.
void UiElement::endScaled() const {
    engine().gui().setMatrix(glm::mat4(1.0f));
    engine().gui().endFrontLayer();
}

void UiImage::describe(TypeBuilder<UiImage>& t) {
    describePlacement(t);
    t.field("texture", &UiImage::texture).field("color", &UiImage::color).field("blocksPresses", &UiImage::blocksPresses);
}

void UiImage::onGUI() {
    if (!visible) return;
    beginScaled();
    gui().drawTexture(virtualRect(), texture, color);
    if (blocksPresses) gui().blockPresses(virtualRect());
    endScaled();
}

void UiText::describe(TypeBuilder<UiText>& t) {
    describePlacement(t);
    t.field("text", &UiText::text).field("style", &UiText::style);
}

void UiText::onGUI() {
    if (!visible) return;
    beginScaled();
    gui().label(virtualRect(), text, style);
    endScaled();
}

void UiButton::describe(TypeBuilder<UiButton>& t) {
    describePlacement(t);
    t.field("text", &UiButton::text)
        .field("style", &UiButton::style)
        .field("picture", &UiButton::picture)
        .field("target", &UiButton::target)
        .field("operation", &UiButton::operation)
        .field("argument", &UiButton::argument)
        .field("show", &UiButton::show)
        .field("hide", &UiButton::hide)
        .op("Press", &UiButton::Press);
}

void UiButton::onGUI() {
    if (!visible) return;
    beginScaled();
    const bool pressed = gui().button(virtualRect(), text, style, picture);
    endScaled();
    if (pressed) Press();
}

// Hiding comes second, so an object in both lists ends up off. The switches happen before the
// operation is sent.
void UiButton::Press() {
    for (const ObjectRef& r : show)
        if (GameObject* o = r.get()) o->setActive(true);
    for (const ObjectRef& r : hide)
        if (GameObject* o = r.get()) o->setActive(false);
    if (operation.empty()) return;
    GameObject* o = target.get();
    if (!o || (argument.empty() ? o->sendMessage(operation) : sendWithArgument(*o)) == 0)
        log::line("button " + gameObject().name() + ": nothing took \"" + operation + "\"");
}

int UiButton::sendWithArgument(GameObject& o) const {
    // The set-up gives text; an operation taking a number gets it as one.
    Json asNumber;
    char* end = nullptr;
    const long long n = std::strtoll(argument.c_str(), &end, 10);
    // The whole text must be a number in int range: "42" qualifies, "42a" and "4.5" stay text
    // only.
    if (!argument.empty() && *end == '\0' && n >= INT_MIN && n <= INT_MAX) asNumber = static_cast<int>(n);
    int received = 0;
    for (size_t i = 0; i < o.components().size(); ++i) {
        Component& c = *o.components()[i];
        const OpDesc* d = c.type().op(operation, 1);
        if (!d) continue;
        std::string error;
        // Text is tried first and the number only if that call fails, so a component counts once
        // at most.
        if (d->call(c, Json::array({argument}), error) ||
            (!asNumber.is_null() && d->call(c, Json::array({asNumber}), error)))
            ++received;
    }
    return received;
}

}  // namespace tl
