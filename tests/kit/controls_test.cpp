// The player's controls: sensitivity and invert scale the aim, the bound keys
// decide what fires, zooms, reloads and pauses, a clash is refused, and a
// controller aims by its right stick through the response curve.
#include <cmath>

#include "engine/gui/gui.hpp"
#include "engine/gui/ui.hpp"
#include "engine/input/input.hpp"
#include "engine/store/key_store.hpp"
#include "kit/controls.hpp"
#include "tests/kit/kit_fixture.hpp"

namespace tl::kit::test {
namespace {

using ControlsTest = KitTest;

// A drag of 100 pixels right and 40 up, as the aiming touch.
void drag(Engine& engine) {
    Input& in = engine.input();
    in.addTouch(0, {300, 300}, TouchPhase::Began);
    engine.frame();
    in.addTouch(0, {400, 260}, TouchPhase::Moved);
    engine.frame();
    in.addTouch(0, {400, 260}, TouchPhase::Ended);
    engine.frame();
}

TEST_F(ControlsTest, TouchSensitivityAndInvertScaleTheDragByTheirAmount) {
    struct Row {
        int sensitivity;
        int invert;
        float yawFactor, pitchFactor;  // of the drag at the kit's own speed
    };
    for (const Row& row : {Row{100, 0, 1.0f, 1.0f}, Row{200, 0, 2.0f, 2.0f}, Row{50, 1, 0.5f, -0.5f}, Row{25, 1, 0.25f, -0.25f}}) {
        reset();
        engine->keys().setInt(keys::kTouchSensitivity, row.sensitivity);
        engine->keys().setInt(keys::kInvertAim, row.invert);
        engine->keys().setInt(keys::kAimSensitivity, 300);  // the mouse's own does not touch a drag
        startPlayer();
        drag(*engine);
        SCOPED_TRACE(row.sensitivity);
        EXPECT_NEAR(input->yaw, 100.0f * input->lookSpeed * row.yawFactor, 1e-3);
        EXPECT_NEAR(input->pitch, 40.0f * input->lookSpeed * row.pitchFactor, 1e-3) << "up looks up unless inverted";
    }
}

TEST_F(ControlsTest, TheHeldMouseTurnsByTheAimSensitivityAndAsksForThePointer) {
    engine->keys().setInt(keys::kAimSensitivity, 150);
    startPlayer();
    engine->input().addMouseMotion({20, -10});
    engine->input().addMouseMotion({20, 0});
    engine->frame();
    EXPECT_NEAR(input->yaw, 40.0f * 1.5f * input->lookSpeed, 1e-3);
    EXPECT_NEAR(input->pitch, 10.0f * 1.5f * input->lookSpeed, 1e-3);
    EXPECT_TRUE(engine->input().pointerHeldAsked()) << "mouse-look is on by default on the desktop";
    engine->keys().setInt(keys::kMouseLook, 0);
    engine->frame();
    EXPECT_FALSE(engine->input().pointerHeldAsked());
    // While the hunt forbids aiming (paused) the pointer is let go.
    engine->keys().setInt(keys::kMouseLook, 1);
    huntRules(*engine).mayAim = [] { return false; };
    engine->frame();
    EXPECT_FALSE(engine->input().pointerHeldAsked());
}

TEST_F(ControlsTest, ABoundKeyChangesWhatFires) {
    startPlayer();
    Input& in = engine->input();
    std::string why;
    ASSERT_TRUE(bindKey(engine->keys(), Action::Fire, Key::F, why)) << why;
    in.keyTap(Key::Space);
    engine->frame();
    engine->frame();
    EXPECT_EQ(shots().firecount, 0) << "Space no longer fires";
    in.keyTap(Key::F);
    engine->frame();
    EXPECT_EQ(shots().firecount, 1);
    engine->frame();
    // Zoom moved to X: Z does nothing, X zooms.
    ASSERT_TRUE(bindKey(engine->keys(), Action::Zoom, Key::X, why)) << why;
    in.keyTap(Key::Z);
    engine->frame();
    engine->frame();
    EXPECT_FALSE(gun->zoomed);
    in.keyTap(Key::X);
    engine->frame();
    EXPECT_TRUE(gun->zoomed);
}

TEST_F(ControlsTest, AClashOrAnUnbindableKeyIsRefusedAndChangesNothing) {
    KeyStore& store = engine->keys();
    std::string why;
    EXPECT_FALSE(bindKey(store, Action::Reload, Key::Space, why));
    EXPECT_EQ(why, "space is already Fire");
    EXPECT_EQ(boundKey(store, Action::Reload), Key::R);
    for (Key k : {Key::Escape, Key::Up, Key::PadA}) {
        EXPECT_FALSE(bindKey(store, Action::Pause, k, why)) << keyName(k);
        EXPECT_EQ(boundKey(store, Action::Pause), Key::P);
    }
    EXPECT_TRUE(bindKey(store, Action::Fire, Key::Space, why)) << "its own key again is fine";
    // A kept name that is no key (or not bindable) reads as the fallback.
    store.setString(keys::kKeyZoom, "escape");
    EXPECT_EQ(boundKey(store, Action::Zoom), Key::Z);
}

TEST_F(ControlsTest, TheStickHasADeadZoneAndASquareCurve) {
    struct Row {
        float in, out;
    };
    for (const Row& r : {Row{0.0f, 0.0f}, Row{0.15f, 0.0f}, Row{-0.1f, 0.0f}, Row{1.0f, 1.0f}, Row{-1.0f, -1.0f},
                         Row{0.575f, 0.25f}, Row{-0.575f, -0.25f}, Row{2.0f, 1.0f}, Row{NAN, 0.0f}})
        EXPECT_NEAR(stickResponse(r.in), r.out, 1e-4) << r.in;
}

TEST_F(ControlsTest, AControllerAimsFiresZoomsReloadsAndPauses) {
    engine->keys().setInt(keys::kAimSensitivity, 200);
    startPlayer();
    Input& in = engine->input();
    in.setAxis(Axis::RightX, 1.0f);
    engine->frame();
    const float dt = engine->time().unscaledDeltaTime;
    EXPECT_NEAR(input->yaw, InputController::kStickLookSpeed * dt * 2.0f * input->lookSpeed, 1e-3);
    in.setAxis(Axis::RightX, 0.1f);  // inside the dead zone: still
    engine->frame();
    const float yaw = input->yaw;
    engine->frame();
    EXPECT_EQ(input->yaw, yaw);
    // The right trigger fires once as it is pulled, not every frame it is held.
    in.setAxis(Axis::TriggerRight, 1.0f);
    engine->frame();
    engine->frame();
    EXPECT_EQ(shots().firecount, 1);
    in.setAxis(Axis::TriggerRight, 0.0f);
    in.setAxis(Axis::TriggerLeft, 0.9f);
    engine->frame();
    EXPECT_TRUE(gun->zoomed);
    const int loaded = gun->bulletsLoaded;
    in.keyTap(Key::PadX);
    engine->frame();
    EXPECT_TRUE(gun->reloading || gun->bulletsLoaded > loaded);
    // Start is a back press the frame after, which the hunt takes as its pause.
    in.keyTap(Key::PadStart);
    engine->frame();
    engine->frame();
    EXPECT_TRUE(in.backPressed());
}

TEST_F(ControlsTest, WhileTheHuntAimsTheMenuFocusStays) {
    startPlayer();
    GameObject& o = engine->createObject("Button");
    engine->addComponent<UiButton>(o, "UiButton").rect = Rect{0, 0, 200, 100};
    engine->frame();
    ASSERT_EQ(engine->gui().lastButtonCount(), 1);
    engine->input().keyTap(Key::Tab);
    engine->frame();
    EXPECT_EQ(engine->gui().focus(), -1) << "Tab belongs to the running hunt";
}

}  // namespace
}  // namespace tl::kit::test
