// The immediate-mode GUI. Each pass the game says "label here, button here"
// in rectangles of a virtual screen; the GUI matrix maps them to the real
// screen. Every draw call of a pass is kept: the renderer draws them, and
// tests and the driver read the screen as text.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/math.hpp"
#include "engine/core/refs.hpp"

namespace tl {

class Input;

enum class DrawKind { Label, Texture, Button };

struct DrawCall {
    // Made member by member: a new call is not first cleared as a whole (the
    // GUI makes a few dozen a pass).
    DrawCall() {}
    DrawCall(DrawKind k, std::string txt, std::string sty, std::string tex, const Rect& s, const Rect& v)
        : kind(k), text(std::move(txt)), style(std::move(sty)), texture(std::move(tex)), screen(s), virtualRect(v) {}

    DrawKind kind = DrawKind::Label;
    std::string text;     // label and button text
    std::string style;    // style name (empty: default)
    std::string texture;  // texture name (Texture, or a button's picture)
    Rect screen;          // in real screen pixels
    Rect virtualRect;     // as given, before the GUI matrix
    bool pressed = false; // a button that fired in this pass
    // A picture's colour (r, g, b, a). Held in the call, not on the heap: a pass makes a few dozen calls.
    std::array<float, 4> tint{1.0f, 1.0f, 1.0f, 1.0f};
    bool focused = false; // the button the keyboard or controller focus is on
};

const char* drawKindName(DrawKind kind);

class Gui {
public:
    // Real screen size in pixels.
    float screenWidth() const { return width_; }
    float screenHeight() const { return height_; }
    void setScreenSize(float width, float height);

    // The transform applied to every rectangle of the pass.
    const glm::mat4& matrix() const { return matrix_; }
    void setMatrix(const glm::mat4& m) { matrix_ = m; }

    // Draws a text.
    void label(const Rect& r, std::string_view text, const StyleRef& style = {});
    // Draws a picture stretched over the rectangle; a tint's first four numbers
    // multiply it (r, g, b, a), what it lacks of them stays 1.
    void drawTexture(const Rect& r, const TextureRef& texture);
    void drawTexture(const Rect& r, const TextureRef& texture, const std::vector<float>& tint);
    // What lies on top here takes the presses that land in it from the next pass on,
    // whatever is drawn under it (a lock over a level button).
    void blockPresses(const Rect& r);
    // Draws a button; true in the pass in which a press lands inside it.
    bool button(const Rect& r, std::string_view text, const StyleRef& style = {}, const TextureRef& picture = {});
    bool button(const Rect& r, const TextureRef& picture, const StyleRef& style = {});

    // A layer over everything (full-screen ads): its draw calls come last in
    // the pass, and while a modal rectangle (screen pixels) is set, presses
    // inside it reach only the buttons of that layer.
    void beginTopLayer() { top_ = true; }
    // A layer over the scene's own elements and under the top one (settings
    // that every menu shows, whatever the menu draws over its screen).
    void beginFrontLayer() { front_ = true; }
    void endFrontLayer() { front_ = false; }
    void endTopLayer() { top_ = false; }
    void setModal(std::optional<Rect> screen) { modal_ = screen; }
    const std::optional<Rect>& modal() const { return modal_; }

    // --- Focus: the keyboard's and the controller's way through the buttons ---
    // An index into the buttons of a pass in the order they are drawn; -1 while
    // the player has not moved it (the mouse and touch need no ring).
    int focus() const { return focus_; }
    // Moves the focus `step` buttons on (wrapping); from none, to the first or the last.
    void moveFocus(int step);
    // The focused button fires in the next pass.
    void pressFocus();
    // This frame the navigation keys belong to the world (a running hunt's aim and fire):
    // the focus is dropped, and the next key starts it afresh.
    void holdFocus() { focusHeld_ = true; }
    // Reads the frame's navigation: Tab (Shift: back), the arrows, the D-pad and the
    // left stick move the focus, Enter and the controller's A press it.
    void navigate(const Input& in);
    // Buttons drawn in the last pass.
    int lastButtonCount() const { return lastButtons_; }
    // A strip along the bottom that something over the game keeps (a banner),
    // in screen pixels: from the next pass on, everything but the top layer
    // is laid out in the screen above it. Asked for again each pass it is wanted.
    void reserveBottom(float pixels) { reserving_ = std::max(reserving_, pixels); }
    float reservedBottom() const { return reserved_; }
    // A rectangle of the whole screen moved into the part this pass lays out in.
    Rect fit(const Rect& screen) const;
    // What is drawn between these keeps to the whole screen, strip or not:
    // marks of the 3D view (the scope, the crosshair) stay where the view is.
    void beginWholeScreen() { whole_ = true; }
    void endWholeScreen() { whole_ = false; }

    // A press at a screen point, seen by the next GUI pass.
    void press(Vec2 screenPoint) { pendingPresses_.push_back(screenPoint); }

    // Engine side: begin and end one pass.
    void beginPass();
    void endPass();
    // The draw calls of the last complete pass.
    const std::vector<DrawCall>& lastPass() const { return last_; }
    // Whether a button of the last pass, or a picture that takes presses, lies under the screen point
    // (a touch there is the button's).
    bool buttonAt(Vec2 screenPoint) const;
    // Presses that no button took in the last pass (for touch controls of the world).
    const std::vector<Vec2>& unclaimedPresses() const { return unclaimed_; }

private:
    Rect toScreen(const Rect& r) const;
    std::vector<DrawCall>& calls() { return top_ ? topCalls_ : front_ ? frontCalls_ : current_; }
    // Appends a call to the current layer; what it does not set stays as a new call has it.
    DrawCall& add(DrawKind kind, const Rect& r, std::string_view text, std::string_view style, std::string_view texture);
    bool hit(const Rect& screen);

    float width_ = 1280, height_ = 720;
    glm::mat4 matrix_{1.0f};
    std::vector<Vec2> pendingPresses_, passPresses_, unclaimed_;
    std::vector<bool> claimed_;
    std::vector<DrawCall> current_, last_, topCalls_, frontCalls_;
    std::optional<Rect> modal_;
    bool top_ = false, front_ = false, whole_ = false;
    float reserving_ = 0.0f, reserved_ = 0.0f;  // the bottom strip asked for this pass, and the one in use
    std::vector<Rect> blockers_, lastBlockers_;  // screen rectangles
    int focus_ = -1, buttons_ = 0, lastButtons_ = 0;
    bool focusPress_ = false, focusPressing_ = false, focusHeld_ = false;
    int stickStep_ = 0;  // the left stick's last step (-1, 0, 1): a step moves once until the stick comes back
    // Marks the button being drawn: focused, and pressed by the focus.
    bool focusButton(DrawCall& call);
};

}  // namespace tl
