// The end of a shipped hunt: the summary's labels are never drawn in a pass
// without the panel they sit on, won or lost.
#include <algorithm>
#include <string>

#include "content_fixture.hpp"
#include "engine/gui/gui.hpp"
#include "engine/gui/ui.hpp"
#include "game/hunt/gui_controller.hpp"
#include "game/menus/hunt_catalogue.hpp"

namespace tl::game::test {
namespace {

class EndPanelsTest : public ContentTest {};

TEST_F(EndPanelsTest, TheSummaryIsDrawnOnlyOverItsPanel) {
    struct Case {
        bool won;
        const char* panel;
    };
    for (const Case& c : {Case{true, "Canvas/MissionCom"}, Case{false, "Canvas/MissionFail"}}) {
        SCOPED_TRACE(c.panel);
        // Each case gets a fresh engine, so nothing of the won hunt carries over into the lost
        // one.
        reset();
        ASSERT_TRUE(launchAnimalHunt(*engine, "wolf", 1));
        engine->frame();
        engine->frame();
        engine->find("Player")->getComponent<GUI_Controller>()->StartBtn();
        engine->stepSeconds(1.0);
        // Draw calls carry a texture name, not an object, so the panel is recognised by the name
        // of its image.
        const std::string face = engine->find(c.panel)->getComponent<UiImage>()->texture.name;
        (c.won ? hunt().missionsuccess : hunt().missionfailed) = true;
        int summaries = 0;
        for (int frame = 0; frame < 5; ++frame) {
            engine->frame();
            const auto& pass = engine->gui().lastPass();
            const auto panel = std::find_if(pass.begin(), pass.end(), [&](const DrawCall& d) { return d.texture == face; });
            const auto total = std::find_if(pass.begin(), pass.end(),
                                            [](const DrawCall& d) { return d.text.starts_with("Total: "); });
            if (total == pass.end()) continue;
            ++summaries;
            // The position in the pass is the drawing order. A panel that was not drawn gives
            // end(), whose index is past the label's, so the check fails then too.
            EXPECT_LT(panel - pass.begin(), total - pass.begin()) << "frame " << frame << ": the summary without its panel";
        }
        // Passes without a summary are skipped above, so without this count a summary that is
        // never drawn would go unnoticed.
        EXPECT_GE(summaries, 3) << "the summary shows from the next pass on";
    }
}

}  // namespace
}  // namespace tl::game::test
