// The Records screen (scene "Records", reached from the gun locker): the
// hunter's totals, accuracy, longest shot, kills by species and by gun, and
// a chart of the last 20 hunts, one bar each (its hits per shot; green when
// won). A hunt whose replay is kept beside the store has a watch button (">").
// Everything is drawn in the GUI pass on a 1024 x 768 virtual screen.
#pragma once

#include <string>

#include "engine/core/object.hpp"
#include "engine/core/refs.hpp"
#include "game/records/hunt_record.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::game {

class RecordsScreen : public tl::Component {
public:
    float originalWidth = 1024, originalHeight = 768;
    SoundRef btnaudio{"click"};
    StyleRef headingstyle{"menu_heading"};
    StyleRef textstyle{"menu_text"};
    StyleRef valuestyle{"menu_value"};
    StyleRef smallstyle{"menu_text_small"};
    StyleRef backstyle{"menu_back"};
    StyleRef watchstyle{"menu_button_small"};
    TextureRef watchpicture{"button_green"};
    TextureRef background{"menu_bg_forest"};
    TextureRef panel{"menu_panel"};
    TextureRef chart{"hud_counter"};
    TextureRef wonbar{"panel_complete"};
    TextureRef lostbar{"hud_health"};

    static void describe(TypeBuilder<RecordsScreen>& t);
    void onUpdate() override;
    void onGUI() override;
    // Back to the gun locker.
    void Back();

private:
    void drawTotals(const RecordTotals& t);
    void drawChart(const RecordTotals& t);

    // Summed again only when a row is added.
    RecordTotals totals_;
    size_t rowsSummed_ = static_cast<size_t>(-1);
};


}  // namespace tl::game
