#include "engine/gui/gui.hpp"

#include <algorithm>

#include "engine/input/input.hpp"

namespace tl {

const char* drawKindName(DrawKind kind) {
    switch (kind) {
        case DrawKind::Label: return "label";
        case DrawKind::Texture: return "texture";
        case DrawKind::Button: return "button";
    }
    return "?";
}

void Gui::setScreenSize(float width, float height) {
    width_ = width;
    height_ = height;
}

namespace {
// The x and y of matrix × (x, y, 0, 1), summed in glm's order so they are
// the same numbers; the two rows and the two products nobody reads are left out.
Vec2 onScreen(const glm::mat4& m, float x, float y) {
    return Vec2{(m[0][0] * x + m[1][0] * y) + (m[2][0] * 0.0f + m[3][0] * 1.0f),
                (m[0][1] * x + m[1][1] * y) + (m[2][1] * 0.0f + m[3][1] * 1.0f)};
}
}  // namespace

Rect Gui::toScreen(const Rect& r) const {
    const Vec2 a = onScreen(matrix_, r.x, r.y);
    const Vec2 b = onScreen(matrix_, r.x + r.width, r.y + r.height);
    const Rect s{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    return top_ || whole_ ? s : fit(s);
}

Rect Gui::fit(const Rect& r) const {
    if (reserved_ <= 0.0f || height_ <= reserved_) return r;
    const float k = (height_ - reserved_) / height_;
    return Rect{r.x, r.y * k, r.width, r.height * k};
}

// A press is taken by the first button under it: one tap presses one button,
// even where buttons overlap or one is shown by the press itself.
bool Gui::hit(const Rect& screen) {
    bool any = false;
    for (size_t i = 0; i < passPresses_.size(); ++i) {
        if (modal_ && !top_ && modal_->contains(passPresses_[i])) continue;
        if (!claimed_[i] && screen.contains(passPresses_[i])) {
            claimed_[i] = true;
            any = true;
        }
    }
    return any;
}

DrawCall& Gui::add(DrawKind kind, const Rect& r, std::string_view text, std::string_view style,
                   std::string_view texture) {
    // Made in place: a pass makes a few dozen calls, each a few short texts.
    DrawCall& c = calls().emplace_back();
    c.kind = kind;
    // A new call's texts are empty: only what it has is written.
    if (!text.empty()) c.text.assign(text.data(), text.size());
    if (!style.empty()) c.style.assign(style.data(), style.size());
    if (!texture.empty()) c.texture.assign(texture.data(), texture.size());
    c.screen = toScreen(r);
    c.virtualRect = r;
    return c;
}

void Gui::label(const Rect& r, std::string_view text, const StyleRef& style) {
    add(DrawKind::Label, r, text, style.name, {});
}

void Gui::drawTexture(const Rect& r, const TextureRef& texture) { add(DrawKind::Texture, r, {}, {}, texture.name); }

void Gui::drawTexture(const Rect& r, const TextureRef& texture, const std::vector<float>& tint) {
    std::array<float, 4>& own = add(DrawKind::Texture, r, {}, {}, texture.name).tint;
    std::copy_n(tint.begin(), std::min(tint.size(), own.size()), own.begin());
}

void Gui::blockPresses(const Rect& r) { blockers_.push_back(toScreen(r)); }

bool Gui::focusButton(DrawCall& call) {
    if (modal_ && !top_) return false;  // under a modal layer: neither pressed nor reached
    const int index = buttons_++;
    call.focused = index == focus_;
    return call.focused && focusPressing_;
}

bool Gui::button(const Rect& r, std::string_view text, const StyleRef& style, const TextureRef& picture) {
    DrawCall& call = add(DrawKind::Button, r, text, style.name, picture.name);
    call.pressed = hit(call.screen);
    if (focusButton(call)) call.pressed = true;
    return call.pressed;
}

bool Gui::button(const Rect& r, const TextureRef& picture, const StyleRef& style) {
    return button(r, {}, style, picture);
}

void Gui::moveFocus(int step) {
    if (lastButtons_ <= 0) {
        focus_ = -1;
        return;
    }
    if (focus_ < 0 || focus_ >= lastButtons_)
        focus_ = step >= 0 ? 0 : lastButtons_ - 1;
    else
        focus_ = ((focus_ + step) % lastButtons_ + lastButtons_) % lastButtons_;
}

void Gui::pressFocus() {
    if (focus_ >= 0) focusPress_ = true;
}

void Gui::navigate(const Input& in) {
    const bool held = focusHeld_;
    focusHeld_ = false;
    const float stickY = in.axis(Axis::LeftY), stickX = in.axis(Axis::LeftX);
    const float stick = std::abs(stickY) >= std::abs(stickX) ? stickY : stickX;
    const int stickStep = stick > 0.5f ? 1 : stick < -0.5f ? -1 : 0;
    const bool stickMoved = stickStep != 0 && stickStep != stickStep_;
    stickStep_ = stickStep;
    if (held) {  // the world has the keys: no ring stays on a button meanwhile
        focus_ = -1;
        return;
    }
    int step = 0;
    if (in.keyPressed(Key::Tab)) step += in.keyHeld(Key::Shift) ? -1 : 1;
    for (Key k : {Key::Down, Key::Right, Key::PadDown, Key::PadRight})
        if (in.keyPressed(k)) ++step;
    for (Key k : {Key::Up, Key::Left, Key::PadUp, Key::PadLeft})
        if (in.keyPressed(k)) --step;
    if (stickMoved) step += stickStep;
    if (step != 0) moveFocus(step);
    if (in.keyPressed(Key::Enter) || in.keyPressed(Key::PadA)) pressFocus();
}

void Gui::beginPass() {
    current_.clear();
    buttons_ = 0;
    focusPressing_ = focusPress_;
    focusPress_ = false;
    matrix_ = glm::mat4(1.0f);
    reserved_ = reserving_;
    reserving_ = 0.0f;
    passPresses_.swap(pendingPresses_);
    pendingPresses_.clear();
    claimed_.assign(passPresses_.size(), false);
    // A press is taken by what was on top where it landed, as the player saw the last pass.
    lastBlockers_.swap(blockers_);
    blockers_.clear();
    for (size_t i = 0; i < passPresses_.size(); ++i)
        for (const Rect& b : lastBlockers_)
            if (b.contains(passPresses_[i])) claimed_[i] = true;
}

void Gui::endPass() {
    current_.insert(current_.end(), frontCalls_.begin(), frontCalls_.end());
    current_.insert(current_.end(), topCalls_.begin(), topCalls_.end());
    frontCalls_.clear();
    topCalls_.clear();
    top_ = front_ = whole_ = false;
    last_.swap(current_);
    lastButtons_ = buttons_;
    // A screen with fewer buttons keeps the focus on its last one.
    if (focus_ >= lastButtons_) focus_ = lastButtons_ - 1;
    unclaimed_.clear();
    for (size_t i = 0; i < passPresses_.size(); ++i)
        if (!claimed_[i]) unclaimed_.push_back(passPresses_[i]);
    passPresses_.clear();
}

bool Gui::buttonAt(Vec2 p) const {
    for (const DrawCall& c : last_)
        if (c.kind == DrawKind::Button && c.screen.contains(p)) return true;
    for (const Rect& b : lastBlockers_)
        if (b.contains(p)) return true;
    return false;
}

}  // namespace tl
