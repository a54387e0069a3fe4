/*
 * Checks how the effects and music choices pass between the engine's key store and the two button
 * labels. The fixture builds one object per button and a third that holds the settings, then links
 * them by reference. The labels are read only after engine.frame(), while the toggles are also
 * checked straight after the call.
 */
#include "game/menus/sound_settings.hpp"

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "engine/gui/ui.hpp"
#include "engine/store/key_store.hpp"
#include "game/game.hpp"

namespace tl::game {
namespace {

class SoundSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration comes first because the components below are added by type name.
        registerAllTypes();
        resetSharedState();
        GameObject& fx = engine.createObject("fx");
        engine.addComponent(fx, "UiButton");
        GameObject& music = engine.createObject("music");
        engine.addComponent(music, "UiButton");
        GameObject& rules = engine.createObject("rules");
        settings = &engine.addComponent<SoundSettings>(rules, "SoundSettings");
        settings->fxButton = fx.ref();
        settings->musicButton = music.ref();
    }
    std::string text(const char* name) { return engine.find(name)->getComponent<UiButton>()->text; }

    Engine engine;
    SoundSettings* settings = nullptr;
};

TEST_F(SoundSettingsTest, FirstStartTurnsBothOnAndAKeptChoiceStays) {
    engine.frame();
    EXPECT_EQ(engine.keys().getInt("FX"), 1);
    EXPECT_EQ(engine.keys().getInt("Music"), 1);
    EXPECT_EQ(text("fx"), "Sound: On");

    Engine again;  // a player who switched effects off before
    again.keys().setInt("FX", 0);
    GameObject& rules = again.createObject("rules");
    // No buttons are linked here, so the frame must also work with both references unset.
    again.addComponent(rules, "SoundSettings");
    again.frame();
    EXPECT_EQ(again.keys().getInt("FX"), 0);
    EXPECT_EQ(again.keys().getInt("Music"), 1);
}

TEST_F(SoundSettingsTest, TogglesWriteTheKeysAndTheButtonsFollow) {
    engine.frame();
    settings->ToggleFX();
    settings->ToggleMusic();
    engine.frame();
    EXPECT_EQ(engine.keys().getInt("FX"), 0);
    EXPECT_EQ(engine.keys().getInt("Music"), 2);  // 2 stops the music
    EXPECT_EQ(text("fx"), "Sound: Off");
    EXPECT_EQ(text("music"), "Music: Off");
    settings->ToggleFX();
    settings->ToggleMusic();
    // No frame runs before these checks: a toggle writes its key at once, so Music goes 1, 2, 1
    // and FX 1, 0, 1.
    EXPECT_EQ(engine.keys().getInt("FX"), 1);
    EXPECT_EQ(engine.keys().getInt("Music"), 1);
}

}  // namespace
}  // namespace tl::game
