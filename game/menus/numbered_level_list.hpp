// The numbered level list: four level pictures a page, two pages, a
// next-page button and a home button. An open level's picture loads the
// scene of that build index; the back key quits the game. Scenes name it
// "levelselect" (scene "mainmenu").
#pragma once

#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/refs.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::game {

class NumberedLevelList : public tl::Component {
public:
    // The top of the row of level cards on a virtual screen `height` high:
    // clear above the menus' sound settings along the bottom.
    static float cardTop(float height) { return height / 1.28f - 60.0f; }
    // The next page's arrow, beside the last card.
    static Rect nextRect(float width, float height) { return {width * 0.5f + 400, cardTop(height) + 38, 75, 75}; }

    float originalWidth = 0;   // the scene gives the virtual screen
    float originalHeight = 0;
    Vec3 scale{1.0f};
    int levels = 0;            // highest open level, from "LastLevel" at start
    TextureRef bg;
    std::vector<TextureRef> level;  // element k: the picture of level k + 1
    TextureRef locked;
    StyleRef SelectLevelStyle;
    StyleRef homestyle;
    StyleRef NextButton;
    StyleRef PrevButton;       // not used
    int no = 1;                // page; it only grows

    static void describe(TypeBuilder<NumberedLevelList>& t);
    void onStart() override;
    void onUpdate() override;
    void onGUI() override;

private:
    void drawPage(int firstLevel, float W, float H);
};

}  // namespace tl::game
