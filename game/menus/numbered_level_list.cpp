/*
 * Shows numbered levels as cards, four to a page, and loads the scene of the card that is clicked.
 * onStart takes the highest open level from LastLevel, and each GUI pass compares the cards with
 * it; no holds the current page. A level's number is also the build index of its scene, so the
 * order of the scenes in the build must match the list.
 */
#include "game/menus/numbered_level_list.hpp"

#include "engine/core/device.hpp"
#include "engine/core/engine.hpp"
#include "engine/gui/gui.hpp"
#include "engine/input/input.hpp"
#include "engine/store/key_store.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "game/core/keys.hpp"
#include "game/core/scenes.hpp"
#include "game/menus/menu_screen.hpp"

namespace tl::game {

namespace {

constexpr int kPerPage = 4;
constexpr float kFallbackWidth = 1024, kFallbackHeight = 768;

// The device's back key (Escape, the window's close button) went down this frame.
bool backKeyPressed(Engine& engine) { return engine.input().backPressed(); }

}  // namespace

void NumberedLevelList::describe(TypeBuilder<NumberedLevelList>& t) {
    t.field("originalWidth", &NumberedLevelList::originalWidth)
        .field("originalHeight", &NumberedLevelList::originalHeight)
        .field("scale", &NumberedLevelList::scale)
        .field("levels", &NumberedLevelList::levels)
        .field("bg", &NumberedLevelList::bg)
        .field("level", &NumberedLevelList::level)
        .field("locked", &NumberedLevelList::locked)
        .field("SelectLevelStyle", &NumberedLevelList::SelectLevelStyle)
        .field("homestyle", &NumberedLevelList::homestyle)
        .field("NextButton", &NumberedLevelList::NextButton)
        .field("PrevButton", &NumberedLevelList::PrevButton)
        .field("no", &NumberedLevelList::no);
}

void NumberedLevelList::onStart() {
    no = 1;
    levels = keys().getInt(keys::kLastLevel);
    // Without this a LastLevel of 0 would leave even card 1 locked.
    if (levels == 0) levels = 1;
    if (originalWidth <= 0 || originalHeight <= 0) {
        // The virtual screen has no default; a scene without one still draws, at 1024 x 768.
        log::line("levelselect: the scene gives no virtual screen size; using 1024 x 768");
        originalWidth = kFallbackWidth;
        originalHeight = kFallbackHeight;
    }
}

void NumberedLevelList::onUpdate() {
    if (!backKeyPressed(engine())) return;
    // Consumed before quitting, so that a script that checks backConsumed leaves this press alone.
    engine().input().consumeBack();
    engine().device().quit();
}

void NumberedLevelList::onGUI() {
    const float W = originalWidth, H = originalHeight;
    // GuiScaleScope divides by both sizes, so neither may be 0.
    if (W <= 0 || H <= 0) return;  // before the start step has mended a missing size
    GuiScaleScope scope(gui(), W, H);
    scale = scope.scale();
    Gui& g = gui();

    g.drawTexture({0, 0, W, H}, bg);
    g.label({W / 1.48f, H / 4.3f - 42, 300, 100}, "SELECT LEVEL", SelectLevelStyle);
    if (no == 1) drawPage(1, W, H);
    // The second page starts at 1 + 4 = 5 and covers levels 5 to 8.
    if (no == 2) drawPage(1 + kPerPage, W, H);
    // The cards of this pass are already drawn, so the new page shows from the next pass.
    if (g.button(nextRect(W, H), "", NextButton)) ++no;
    if (g.button({W * 0.25f - 185, H / 3 - 20, 90, 90}, "", homestyle))
        showBusyAndLoad(engine(), std::nullopt, SceneTarget(scenes::kMenu));
}

void NumberedLevelList::drawPage(int firstLevel, float W, float H) {
    Gui& g = gui();
    for (int j = 0; j < kPerPage; ++j) {
        const int n = firstLevel + j;
        const float fj = static_cast<float>(j);
        // With levels at 6, the second page has cards 5 and 6 open and 7 and 8 locked.
        if (n > levels) {
            g.button({fj * 200 * 1.026f + W * 0.5f - 375, cardTop(H), 140, 140}, locked);  // does nothing
            continue;
        }
        const size_t k = static_cast<size_t>(n - 1);
        // A level beyond the picture list gets an empty picture, but its card can still be
        // clicked.
        const TextureRef picture = k < level.size() ? level[k] : TextureRef{};
        // Cards stand 204 units apart: at a width of 1024 they start at about 137, 341, 545 and
        // 749.
        if (g.button({fj * 200 * 1.02f + W * 0.5f - 375, cardTop(H), 150, 150}, picture))
            showBusyAndLoad(engine(), BusyStyle::Large, SceneTarget(n));
    }
}

}  // namespace tl::game
