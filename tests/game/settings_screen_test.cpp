// The settings screen on the real content: every row writes its key and the
// change takes effect, the keys survive a restart of a file store, a key
// binding and its refusal, Defaults, Back, and the screen over the hunt's
// pause menu.
#include "game/menus/settings_screen.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/audio.hpp"
#include "engine/gui/gui.hpp"
#include "engine/input/input.hpp"
#include "engine/store/key_store.hpp"
#include "game/core/player_settings.hpp"
#include "kit/controls.hpp"
#include "tests/game/content_fixture.hpp"

namespace tl::game::test {
namespace {

// Button presses in these tests land on the centre of the drawn rectangle, so rounding at an edge
// can't decide a test.
Vec2 middle(const Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

// Each test drives a whole engine through its drawn output: drawn() and rowOf() read the last GUI
// pass, and press() feeds a point back in and runs a frame. A frame must therefore have run after
// a change before the helpers can see it. The store is a real file, which lets restart() tell
// saved values from values held only in memory.
class SettingsScreenTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        // The test's own name is part of the path, so two tests running side by side in separate
        // processes don't share a store.
        folder = std::filesystem::temp_directory_path() /
                 ("tl_settings_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was aborted may have left its store behind, and old keys would break the
        // check that a new player starts from the defaults.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        restart();
    }
    void TearDown() override {
        // The engine took over the key store, so it goes before the folder: some platforms refuse
        // to delete a file that is still open.
        engine.reset();
        std::filesystem::remove_all(folder);
    }
    // A new engine on the same store file, as the next run of the game.
    void restart() {
        // The old engine is destroyed before the same file is opened again, so two stores never
        // hold it at once.
        engine.reset();
        EngineConfig config;
        auto source = std::make_unique<RecordingFiles>();
        // The plain pointer has to be taken before the move, which leaves source empty. Each
        // restart replaces it along with the engine.
        files_ = source.get();
        config.scenes = std::move(source);
        config.keys = openFileKeyStore(folder / "progress.db");
        engine = std::make_unique<Engine>(std::move(config));
        load("Settings");
        // Without this frame there would be no pass of the new engine for the first rowOf() or
        // press() to search.
        engine->frame();
    }
    // Returns the first match, or null. A negative y means any row; otherwise y is compared
    // exactly, which works because callers pass a y that rowOf() read from the same layout.
    const DrawCall* drawn(DrawKind kind, const std::string& text, float y = -1) const {
        for (const DrawCall& c : engine->gui().lastPass())
            if (c.kind == kind && c.text == text && (y < 0 || c.virtualRect.y == y)) return &c;
        return nullptr;
    }
    // Presses a button of the last pass by its text (on the row at `y`, when given).
    void press(const std::string& text, float y = -1) {
        // The row is matched in virtual coordinates, but the press uses the screen rectangle. A
        // failed ASSERT leaves only this helper, so the calling test still runs on.
        const DrawCall* b = drawn(DrawKind::Button, text, y);
        ASSERT_NE(b, nullptr) << text;
        engine->gui().press(middle(b->screen));
        engine->frame();
    }
    // Controls on a row share their label's y, which is how equal texts such as "-" or "On" are
    // told apart. A missing label is reported here, and the 0 returned still filters by row,
    // unlike -1.
    float rowOf(const PlayerSetting& s) const {
        const DrawCall* l = drawn(DrawKind::Label, std::string(s.label));
        EXPECT_NE(l, nullptr) << s.label;
        return l ? l->virtualRect.y : 0.0f;
    }
    SettingsScreen* screen() { return engine->findObjectOfType<SettingsScreen>(); }

    std::filesystem::path folder;
};

TEST_F(SettingsScreenTest, EveryRowWritesItsKeyAndAllSurviveARestart) {
    std::map<std::string_view, int> expected;
    for (const PlayerSetting& s : kPlayerSettings) {
        const float y = rowOf(s);
        const int before = settingValue(*engine, s);
        EXPECT_EQ(before, settingDefault(*engine, s)) << s.label << ": a new player starts from the defaults";
        if (s.kind == SettingKind::Switch) {
            // A switch's button shows the present state, so pressing "On" turns it off: 1 becomes
            // 0, and 0 becomes 1.
            press(before == 1 ? "On" : "Off", y);
            expected[s.key] = 1 - before;
        } else {
            // From the top a step down; from below it a step up.
            const bool down = before == s.max;
            // At the maximum there is no room for "+", and an unchanged value would not show that
            // the row writes its key.
            press(down ? "-" : "+", y);
            expected[s.key] = before + (down ? -s.step : s.step);
        }
        // Read from the store itself, not through settingValue(), to show that the key was really
        // written.
        EXPECT_EQ(engine->keys().getInt(s.key), expected[s.key]) << s.label;
    }
    press("Fire: space");
    // The press above started the wait for a key, so this tap becomes the new binding. It is
    // stored by name, "f".
    engine->input().keyTap(Key::F);
    engine->frame();
    EXPECT_EQ(engine->keys().getString(keys::kKeyFire), "f");

    // Everything from here on comes from the file, read by a new engine.
    restart();
    for (const PlayerSetting& s : kPlayerSettings) {
        EXPECT_EQ(settingValue(*engine, s), expected[s.key]) << s.label;
        const std::string shown = s.kind == SettingKind::Switch ? (expected[s.key] == 1 ? "On" : "Off")
                                                                : std::to_string(expected[s.key]) + " %";
        // A switch shows its value as a button and a number shows it as a label, so either kind
        // counts, but only on the setting's own row.
        EXPECT_TRUE(drawn(DrawKind::Button, shown, rowOf(s)) || drawn(DrawKind::Label, shown, rowOf(s))) << s.label;
    }
    EXPECT_NE(drawn(DrawKind::Button, "Fire: f"), nullptr);
    EXPECT_EQ(kit::boundKey(engine->keys(), kit::Action::Fire), Key::F);
}

TEST_F(SettingsScreenTest, TheVolumesReachTheAudioBackendAtOnce) {
    const float master = rowOf(*playerSetting(keys::kMasterVolume));
    const float music = rowOf(*playerSetting(keys::kMusicVolume));
    press("-", master);
    press("-", master);
    press("-", music);
    // Held by reference, so the check after the loop sees the volumes as they are then.
    const AudioBackend::Volumes& v = engine->audio().volumes();
    // The volumes reach the backend separately: master at 0.8 does not scale the effects, which
    // stay at 1.0.
    EXPECT_FLOAT_EQ(v.master, 0.8f);
    EXPECT_FLOAT_EQ(v.effects, 1.0f);
    EXPECT_FLOAT_EQ(v.music, 0.7f);
    // Volume 0 is silence, not "off": the switches keep their own keys.
    for (int i = 0; i < 10; ++i) press("-", master);
    EXPECT_FLOAT_EQ(v.master, 0.0f);
    // A missing key is fine here; only a stored 0 would mean that the effects had been switched
    // off.
    EXPECT_FALSE(engine->keys().hasKey(keys::kFX) && engine->keys().getInt(keys::kFX) == 0);
}

TEST_F(SettingsScreenTest, ABarTakesAPressWhereItLands) {
    const PlayerSetting& aim = *playerSetting(keys::kAimSensitivity);
    const float y = rowOf(aim);
    // The bar has no text to search for, so it is found by its texture and by lying less than 20
    // units below its label.
    const DrawCall* bar = nullptr;
    for (const DrawCall& c : engine->gui().lastPass())
        if (c.kind == DrawKind::Button && c.texture == "hud_counter" && c.virtualRect.y > y && c.virtualRect.y < y + 20) bar = &c;
    ASSERT_NE(bar, nullptr);
    // Three quarters along 25 … 300 is 231, the nearest step 225.
    const Vec2 at{bar->screen.x + bar->screen.width * 0.75f, middle(bar->screen).y};
    engine->input().addTouch(0, at, TouchPhase::Began);
    engine->frame();
    engine->frame();
    EXPECT_EQ(engine->keys().getInt(keys::kAimSensitivity), 225);
    // The finger is now left of the bar, yet the drag still sets the value, held at the minimum of
    // 25.
    engine->input().addTouch(0, {bar->screen.x - 50, at.y}, TouchPhase::Moved);  // dragged past the start
    engine->frame();
    EXPECT_EQ(engine->keys().getInt(keys::kAimSensitivity), 25);
    engine->input().addTouch(0, {bar->screen.x - 50, at.y}, TouchPhase::Ended);
    engine->frame();
}

TEST_F(SettingsScreenTest, AClashIsRefusedWithAMessageAndEscapeKeepsTheKey) {
    press("Reload: r");
    // 2 is the index of Reload among the bindings; -1, checked further down, means that no key is
    // awaited.
    EXPECT_EQ(screen()->binding(), 2);
    engine->input().keyTap(Key::Space);
    engine->frame();
    EXPECT_EQ(screen()->message(), "Refused: space is already Fire");
    EXPECT_EQ(kit::boundKey(engine->keys(), kit::Action::Reload), Key::R);
    // The message is already set, but its label appears only in a pass drawn afterwards.
    engine->frame();
    EXPECT_NE(drawn(DrawKind::Label, "Refused: space is already Fire"), nullptr);
    press("Reload: r");
    engine->input().back();
    engine->frame();
    EXPECT_EQ(screen()->binding(), -1);
    EXPECT_EQ(screen()->message(), "Reload keeps r");
    EXPECT_EQ(engine->sceneName(), "Settings") << "the back key ended the wait, not the screen";
}

TEST_F(SettingsScreenTest, DefaultsPutsEverythingBackAndTheBackKeyLeavesForTheLocker) {
    const float y = rowOf(*playerSetting(keys::kInvertAim));
    // Inversion is off at the start, so this turns it on and the 0 after Defaults is a real
    // change.
    press("Off", y);
    std::string why;
    ASSERT_TRUE(kit::bindKey(engine->keys(), kit::Action::Pause, Key::Q, why));
    press("Defaults");
    EXPECT_EQ(engine->keys().getInt(keys::kInvertAim), 0);
    EXPECT_EQ(kit::boundKey(engine->keys(), kit::Action::Pause), Key::P);
    engine->keys().setInt(keys::kFX, 0);  // no click: the locker loads at once
    engine->input().back();
    engine->frame();
    engine->frame();
    EXPECT_EQ(engine->sceneName(), "Newmenu_OLD");
}

TEST_F(SettingsScreenTest, TheLockersButtonOpensTheScreen) {
    engine->keys().setInt(keys::kFX, 0);
    load("Newmenu_OLD");
    engine->frame();
    press("Settings");
    engine->stepSeconds(1.0);
    EXPECT_EQ(engine->sceneName(), "Settings");
}

TEST_F(SettingsScreenTest, OverThePauseMenuItShowsAndBackHidesIt) {
    load("Level1");
    GameObject* player = engine->findWithTag("Player");
    ASSERT_NE(player, nullptr);
    player->sendMessage("StartBtn");
    engine->stepSeconds(3.0);
    engine->input().back();  // pauses
    engine->frame();
    engine->frame();
    ASSERT_TRUE(active("Canvas/PauseMenu"));
    press("Settings");
    engine->frame();
    // The settings sit below the pause menu's own button in the object tree, so here they are an
    // overlay and no scene is loaded.
    ASSERT_TRUE(active("Canvas/PauseMenu/SettingsButton/Settings"));
    EXPECT_NE(drawn(DrawKind::Label, "Master volume"), nullptr);
    // The pause menu's buttons under it take no press.
    press("Resume");
    // Resume is still drawn, or press() would have failed to find it; only its press is ignored.
    EXPECT_TRUE(active("Canvas/PauseMenu")) << "Resume lies under the settings";
    EXPECT_EQ(engine->time().timeScale, 0.0f);
    // The key that paused the hunt now closes just the upper layer.
    engine->input().back();
    engine->frame();
    engine->frame();
    EXPECT_FALSE(active("Canvas/PauseMenu/SettingsButton/Settings"));
    EXPECT_TRUE(active("Canvas/PauseMenu"));
    EXPECT_EQ(engine->time().timeScale, 0.0f) << "still paused";
    // If the modal state outlived the settings, the pause menu's buttons would stay dead.
    EXPECT_FALSE(engine->gui().modal());
}

}  // namespace
}  // namespace tl::game::test
