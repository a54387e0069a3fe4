/*
 * Draws the player's settings as rows on a 1024 x 768 virtual screen and turns presses, drags and
 * key presses into changed settings and bindings. Buttons are drawn and answered in onGUI, while
 * held input is followed in onUpdate through two indices, capturing_ (the action awaiting a key)
 * and dragging_ (the row whose bar is held), where -1 means none. onGUI also stores the scale that
 * dragBar needs to bring the pointer onto the virtual screen. An overlay makes itself modal while
 * drawn, and onDisable has to lift that again.
 */
#include "game/menus/settings_screen.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "engine/gui/gui.hpp"
#include "engine/input/input.hpp"
#include "game/core/player_settings.hpp"
#include "game/menus/menu_screen.hpp"
#include "kit/controls.hpp"

namespace tl::game {

namespace {

// The layout, on the 1024 x 768 virtual screen.
constexpr Rect kPanel{112, 24, 800, 720};
// The keys' caption starts 6 below the last row and the key buttons end 86 below the caption's
// top, so ten settings end at 106 + 440 + 6 + 86 = 638, above the buttons at 652. An eleventh row
// would run into them.
constexpr float kFirstRow = 106, kRowHeight = 44;
constexpr float kLabelX = 150, kMinusX = 480, kBarX = 532, kBarWidth = 250, kPlusX = 790, kValueX = 842;
constexpr float kButton = 40;

const StyleRef kText{"menu_text"}, kHeading{"menu_heading"}, kValue{"menu_value"}, kButtonStyle{"button"}, kSignStyle{"button_sign"};
const TextureRef kPlain{"button_plain"}, kBarBack{"hud_counter"}, kBarFill{"button_start"};

std::string valueText(const PlayerSetting& s, int v) {
    if (s.kind == SettingKind::Switch) return v == 1 ? "On" : "Off";
    return std::to_string(v) + " %";
}

}  // namespace

void SettingsScreen::describe(TypeBuilder<SettingsScreen>& t) {
    t.field("overlay", &SettingsScreen::overlay)
        .field("backScene", &SettingsScreen::backScene)
        .field("btnClick", &SettingsScreen::btnClick)
        .op("Back", &SettingsScreen::Back)
        .op("Defaults", &SettingsScreen::Defaults);
}

void SettingsScreen::onUpdate() {
    Input& in = engine().input();
    // While a key is awaited nothing else here runs, so the back key cancels the wait instead of
    // leaving the screen.
    if (capturing_ >= 0) {
        readKey();
        return;
    }
    dragBar();
    if (in.backPressed() && !in.closeRequested()) {
        in.consumeBack();
        Back();
    }
}

void SettingsScreen::readKey() {
    Input& in = engine().input();
    gui().holdFocus();  // the next key is the binding's, not the menu's
    const kit::Binding& b = kit::kBindings[static_cast<size_t>(capturing_)];
    // Tested before firstPressed, so the back key ends the wait with the old binding kept and is
    // not bound itself.
    if (in.backPressed()) {
        in.consumeBack();
        capturing_ = -1;
        message_ = std::string(b.label) + " keeps " + std::string(keyName(kit::boundKey(keys(), b.action)));
        return;
    }
    const auto key = in.firstPressed();
    if (!key) return;
    // Cleared before the result is known: a refused key ends the wait too, and the player has to
    // press the action's button again.
    capturing_ = -1;
    std::string why;
    if (kit::bindKey(keys(), b.action, *key, why))
        message_ = std::string(b.label) + " is now " + std::string(keyName(*key));
    else
        message_ = "Refused: " + why;
}

// Follows the pointer by x alone until it is released, so it may leave the bar: anywhere to the
// left gives min.
void SettingsScreen::dragBar() {
    if (dragging_ < 0) return;
    const Input& in = engine().input();
    if (!in.pointerDown()) {
        dragging_ = -1;
        return;
    }
    const PlayerSetting& s = kPlayerSettings[static_cast<size_t>(dragging_)];
    const float x = scale_.x > 0.0f ? in.pointer().x / scale_.x : 0.0f;
    // For a setting from 0 to 100 in steps of 5, a pointer at x 660 gives (660 - 532) / 250 =
    // 0.512, then 10.24 steps, rounded to 10, so the value is 50.
    const float along = std::clamp((x - kBarX) / kBarWidth, 0.0f, 1.0f);
    const int steps = static_cast<int>(std::lround(along * static_cast<float>(s.max - s.min) / static_cast<float>(s.step)));
    const int value = s.min + steps * s.step;
    if (value != settingValue(engine(), s)) setSetting(engine(), s, value);
}

void SettingsScreen::onGUI() {
    GuiScaleScope scope(gui(), kWidth, kHeight);
    scale_ = scope.scale();
    Gui& g = gui();
    if (overlay) {
        // Over the pause menu: its buttons under this screen take no press and no focus.
        g.beginTopLayer();
        g.setModal(Rect{0, 0, g.screenWidth(), g.screenHeight()});
    }
    g.drawTexture({0, 0, kWidth, kHeight}, TextureRef{overlay ? "panel_backdrop" : "menu_bg_forest"});
    if (overlay) g.drawTexture(kPanel, TextureRef{"panel_pause"});  // the pause menu does not show through
    g.drawTexture(kPanel, TextureRef{"menu_panel"});
    // Inside the panel's inner rim (4 % of its size in from each edge).
    g.label({kPanel.x, 58, kPanel.width, 44}, "Settings", kHeading);
    for (size_t i = 0; i < kPlayerSettings.size(); ++i) drawRow(i, kFirstRow + static_cast<float>(i) * kRowHeight);
    const float keysAt = kFirstRow + static_cast<float>(kPlayerSettings.size()) * kRowHeight + 6;
    drawKeys(keysAt);
    // A refused binding's reason, on the keys' row beside their caption.
    g.label({kLabelX + 310, keysAt, kPanel.x + kPanel.width - kLabelX - 350, 36}, message_, kText);
    if (g.button({kLabelX, 652, 200, 52}, "Defaults", kButtonStyle, kPlain)) Defaults();
    if (g.button({kPanel.x + kPanel.width - 238, 652, 200, 52}, "Back", kButtonStyle, kPlain)) Back();
    if (overlay) g.endTopLayer();
}

void SettingsScreen::drawRow(size_t row, float y) {
    const PlayerSetting& s = kPlayerSettings[row];
    const int v = settingValue(engine(), s);
    gui().label({kLabelX, y, kMinusX - kLabelX - 10, kButton}, s.label, kText);
    if (s.kind == SettingKind::Switch) {
        if (gui().button({kBarX, y, kBarWidth, kButton}, valueText(s, v), kButtonStyle, kPlain))
            setSetting(engine(), s, v == 1 ? 0 : 1);
        return;
    }
    if (gui().button({kMinusX, y, kButton, kButton}, "-", kSignStyle, kPlain)) setSetting(engine(), s, v - s.step);
    drawBar(row, s, y);
    if (gui().button({kPlusX, y, kButton, kButton}, "+", kSignStyle, kPlain)) setSetting(engine(), s, v + s.step);
    // Read again, since a press on -, + or the bar may have changed the value after v was taken;
    // the label then shows the new one in the same pass.
    gui().label({kValueX, y, 70, kButton}, valueText(s, settingValue(engine(), s)), kValue);
}

void SettingsScreen::drawBar(size_t row, const PlayerSetting& s, float y) {
    const Rect bar{kBarX, y + 8, kBarWidth, kButton - 16};
    // The bar is a button too: a press on it sets the value there, and holding it drags.
    if (gui().button(bar, TextureRef{kBarBack})) {
        dragging_ = static_cast<int>(row);
        // Called at once so that the press itself moves the value. If the pointer is not down,
        // this clears dragging_ again.
        dragBar();
    }
    // Read after the drag, so the fill matches what was just set. A value halfway between min and
    // max fills 125 of the 250.
    const int v = settingValue(engine(), s);
    const float filled = static_cast<float>(v - s.min) / static_cast<float>(s.max - s.min);
    if (filled > 0.0f) gui().drawTexture({bar.x, bar.y, bar.width * filled, bar.height}, kBarFill);
}

void SettingsScreen::drawKeys(float y) {
    constexpr float kWide = 170, kGap = 14;
    gui().label({kLabelX, y, 300, 36}, "Keys (press one, then the key)", kText);
    for (size_t i = 0; i < kit::kBindings.size(); ++i) {
        const kit::Binding& b = kit::kBindings[i];
        const std::string shown = capturing_ == static_cast<int>(i) ? "press a key"
                                                                     : std::string(keyName(kit::boundKey(keys(), b.action)));
        const Rect r{kLabelX + static_cast<float>(i) * (kWide + kGap), y + 40, kWide, kButton + 6};
        if (gui().button(r, std::string(b.label) + ": " + shown, kButtonStyle, kPlain)) bindNext(static_cast<int>(i));
    }
}

void SettingsScreen::bindNext(int index) {
    if (index < 0 || index >= static_cast<int>(kit::kBindings.size())) return;
    playClick(*this, btnClick);
    capturing_ = index;
    message_ = "Press a key for " + std::string(kit::kBindings[static_cast<size_t>(index)].label) + " (Escape keeps it)";
}

void SettingsScreen::Defaults() {
    playClick(*this, btnClick);
    resetSettings(engine());
    // An awaited key is dropped, or the next press would change a binding that was just reset.
    capturing_ = -1;
    message_ = "Every setting is back to its default";
}

void SettingsScreen::Back() {
    // Both are cleared because an overlay is hidden, not destroyed: shown again, it would
    // otherwise still wait for a key or hold a bar.
    capturing_ = dragging_ = -1;
    if (overlay) {
        playClick(*this, btnClick);
        gameObject().setActive(false);
        return;
    }
    leaveAfterClick(*this, btnClick, 0.3f, BusyStyle::Small, SceneTarget(backScene));
}

// As an overlay, onGUI sets the modal area on each pass, and this is where it is lifted, so the
// pause menu takes presses again. A screen of its own set none and leaves the modal alone.
void SettingsScreen::onDisable() {
    if (overlay) gui().setModal(std::nullopt);
}

}  // namespace tl::game
