#include "engine/gui/gui.hpp"

#include <algorithm>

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

Rect Gui::toScreen(const Rect& r) const {
    const glm::vec4 a = matrix_ * glm::vec4(r.x, r.y, 0.0f, 1.0f);
    const glm::vec4 b = matrix_ * glm::vec4(r.x + r.width, r.y + r.height, 0.0f, 1.0f);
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

void Gui::label(const Rect& r, std::string_view text, const StyleRef& style) {
    calls().push_back({DrawKind::Label, std::string(text), style.name, {}, toScreen(r), r});
}

void Gui::drawTexture(const Rect& r, const TextureRef& texture) {
    calls().push_back({DrawKind::Texture, {}, {}, texture.name, toScreen(r), r});
}

void Gui::drawTexture(const Rect& r, const TextureRef& texture, const std::vector<float>& tint) {
    drawTexture(r, texture);
    calls().back().tint = tint;
}

void Gui::blockPresses(const Rect& r) { blockers_.push_back(toScreen(r)); }

bool Gui::button(const Rect& r, std::string_view text, const StyleRef& style, const TextureRef& picture) {
    DrawCall call{DrawKind::Button, std::string(text), style.name, picture.name, toScreen(r), r};
    call.pressed = hit(call.screen);
    calls().push_back(call);
    return call.pressed;
}

bool Gui::button(const Rect& r, const TextureRef& picture, const StyleRef& style) {
    DrawCall call{DrawKind::Button, {}, style.name, picture.name, toScreen(r), r};
    call.pressed = hit(call.screen);
    calls().push_back(call);
    return call.pressed;
}

void Gui::beginPass() {
    current_.clear();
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
