// What the desktop adds to the input: the window's focus, a controller's
// sticks and triggers, the held mouse's motion, the first key of a frame;
// the GUI's focus through the buttons by keys; the player's volumes on the
// audio backend.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "engine/gui/gui.hpp"
#include "engine/input/input.hpp"

namespace tl {
namespace {

TEST(DesktopInput, FocusLostAndGainedAreEachSeenForOneFrame) {
    Input in;
    EXPECT_TRUE(in.hasFocus());
    in.focus(false);
    in.focus(true);  // back before the next frame: still seen as lost, then gained
    in.beginFrame();
    EXPECT_TRUE(in.focusLost());
    EXPECT_FALSE(in.focusGained());
    EXPECT_FALSE(in.hasFocus());
    in.beginFrame();
    EXPECT_FALSE(in.focusLost());
    EXPECT_TRUE(in.focusGained());
    EXPECT_TRUE(in.hasFocus());
    in.focus(true);  // no change: nothing to see
    in.beginFrame();
    EXPECT_FALSE(in.focusGained() || in.focusLost());
}

TEST(DesktopInput, AxesHoldTheirClampedValueAndMotionLastsAFrame) {
    Input in;
    in.setAxis(Axis::RightX, 3.0f);
    in.setAxis(Axis::TriggerLeft, -0.5f);
    in.setAxis(Axis::LeftY, NAN);
    in.addMouseMotion({3, -2});
    in.addMouseMotion({4, 1});
    in.beginFrame();
    EXPECT_FLOAT_EQ(in.axis(Axis::RightX), 1.0f);
    EXPECT_FLOAT_EQ(in.axis(Axis::TriggerLeft), 0.0f) << "a trigger does not go below rest";
    EXPECT_FLOAT_EQ(in.axis(Axis::LeftY), 0.0f);
    EXPECT_EQ(in.mouseMotion(), (Vec2{7, -1}));
    in.beginFrame();
    EXPECT_FLOAT_EQ(in.axis(Axis::RightX), 1.0f) << "a stick stays where it was left";
    EXPECT_EQ(in.mouseMotion(), Vec2{0.0f});
    in.clear();
    EXPECT_FLOAT_EQ(in.axis(Axis::RightX), 0.0f);
}

TEST(DesktopInput, FirstPressedAndTheNewNames) {
    Input in;
    EXPECT_FALSE(in.firstPressed());
    in.keyDown(Key::PadStart);
    in.keyDown(Key::F);
    in.beginFrame();
    EXPECT_EQ(in.firstPressed(), Key::F);
    for (Key k : {Key::PadA, Key::PadStart, Key::PadRight, Key::MouseRight}) EXPECT_EQ(keyFromName(keyName(k)), k);
    EXPECT_EQ(axisFromName("trigger_right"), Axis::TriggerRight);
    EXPECT_FALSE(axisFromName("wheel"));
}

// Draws three buttons a pass, counting what each fired.
struct Row : Component {
    int fired[3] = {0, 0, 0};
    bool overlay = false;  // a fourth button in a modal top layer
    int topFired = 0;
    static void describe(TypeBuilder<Row>&) {}
    void onGUI() override {
        for (int i = 0; i < 3; ++i)
            if (gui().button(Rect{10, 10 + 60.0f * i, 100, 50}, "b")) ++fired[i];
        if (!overlay) return;
        gui().beginTopLayer();
        if (gui().button(Rect{300, 10, 100, 50}, "top")) ++topFired;
        gui().endTopLayer();
    }
};

class GuiFocus : public ::testing::Test {
protected:
    void SetUp() override {
        registerEngineTypes();
        registry().add<Row>("DesktopInput_Row");
        engine = std::make_unique<Engine>();
        row = &engine->addComponent<Row>(engine->createObject("Row"), "DesktopInput_Row");
        engine->frame();
    }
    void tap(Key k) {
        engine->input().keyTap(k);
        engine->frame();
        engine->frame();
    }
    std::unique_ptr<Engine> engine;
    Row* row = nullptr;
};

TEST_F(GuiFocus, KeysMoveTheFocusRoundTheButtonsAndEnterPressesIt) {
    Gui& g = engine->gui();
    EXPECT_EQ(g.focus(), -1) << "no ring until the player moves it";
    struct Step {
        Key key;
        int focus;
    };
    for (const Step& s : {Step{Key::Tab, 0}, Step{Key::Down, 1}, Step{Key::PadDown, 2}, Step{Key::Right, 0},
                          Step{Key::Up, 2}, Step{Key::PadLeft, 1}}) {
        tap(s.key);
        EXPECT_EQ(g.focus(), s.focus) << keyName(s.key);
    }
    int focusedDrawn = 0;
    for (const DrawCall& c : g.lastPass()) focusedDrawn += c.focused;
    EXPECT_EQ(focusedDrawn, 1);
    tap(Key::Enter);
    tap(Key::PadA);
    EXPECT_EQ(row->fired[1], 2);
    EXPECT_EQ(row->fired[0] + row->fired[2], 0);
}

TEST_F(GuiFocus, TheLeftStickStepsOnceATiltAndHeldFocusIgnoresKeys) {
    Gui& g = engine->gui();
    engine->input().setAxis(Axis::LeftY, 0.9f);
    engine->frame();
    engine->frame();
    engine->frame();
    EXPECT_EQ(g.focus(), 0) << "held down: one step";
    engine->input().setAxis(Axis::LeftY, 0.0f);
    engine->frame();
    engine->input().setAxis(Axis::LeftY, 0.9f);
    engine->frame();
    EXPECT_EQ(g.focus(), 1);
    // Held (as a running hunt holds it each frame step, before the GUI's pass), Tab
    // moves nothing and the ring goes; once let go, Tab starts it afresh.
    engine->input().keyTap(Key::Tab);
    g.holdFocus();
    engine->frame();
    EXPECT_EQ(g.focus(), -1);
    for (const DrawCall& c : g.lastPass()) EXPECT_FALSE(c.focused);
    engine->frame();
    engine->input().keyTap(Key::Tab);
    engine->frame();
    EXPECT_EQ(g.focus(), 0) << "not held: Tab moves it";
}

TEST_F(GuiFocus, UnderAModalLayerOnlyItsButtonsTakeTheFocus) {
    row->overlay = true;
    engine->gui().setModal(Rect{0, 0, 1280, 720});
    engine->frame();
    EXPECT_EQ(engine->gui().lastButtonCount(), 1);
    tap(Key::Tab);
    tap(Key::Enter);
    EXPECT_EQ(row->topFired, 1);
    EXPECT_EQ(row->fired[0], 0);
}

TEST(PlayerVolumes, AreClampedKeptAndHushed) {
    RecordingAudio audio;
    audio.setVolumes(0.5f, 2.0f, -1.0f);
    EXPECT_FLOAT_EQ(audio.volumes().master, 0.5f);
    EXPECT_FLOAT_EQ(audio.volumes().effects, 1.0f);
    EXPECT_FLOAT_EQ(audio.volumes().music, 0.0f);
    EXPECT_FLOAT_EQ(audio.masterGain(), 0.5f);
    audio.setHushed(true);
    EXPECT_FLOAT_EQ(audio.masterGain(), 0.0f);
    EXPECT_FLOAT_EQ(audio.volumes().master, 0.5f) << "kept for the return";
}

}  // namespace
}  // namespace tl
