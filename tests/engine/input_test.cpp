// The engine's input: touch phases across frames, keys pressed and released
// for one frame, the back key, and touches pressing the GUI.
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/gui/gui.hpp"
#include "engine/input/input.hpp"
#include "engine/core/log.hpp"

namespace tl {
namespace {

// The phase of touch `id` after each frame, "-" when there is none.
std::string phases(Engine& e, int id, int frames) {
    std::string out;
    for (int i = 0; i < frames; ++i) {
        e.frame();
        const Touch* t = e.input().touch(id);
        out += std::string(out.empty() ? "" : " ") + (t ? touchPhaseName(t->phase) : "-");
    }
    return out;
}

TEST(Input, TouchesGoThroughTheirPhasesOneChangeAFrame) {
    Engine e;
    Input& in = e.input();
    in.addTouch(3, {10, 20}, TouchPhase::Began);
    EXPECT_TRUE(in.touches().empty()) << "fed input waits for the frame";
    EXPECT_EQ(phases(e, 3, 2), "began stationary");
    EXPECT_TRUE(in.pointerDown());
    in.addTouch(3, {15, 20}, TouchPhase::Moved);
    in.addTouch(3, {18, 22}, TouchPhase::Moved);
    EXPECT_EQ(phases(e, 3, 1), "moved");
    EXPECT_EQ(in.touch(3)->position, Vec2(18, 22)) << "moves within a frame merge";
    EXPECT_EQ(in.pointer(), Vec2(18, 22));
    in.addTouch(3, {19, 22}, TouchPhase::Ended);
    EXPECT_EQ(phases(e, 3, 2), "ended -");
    EXPECT_FALSE(in.pointerDown());

    // A tap begins in one frame and ends in the next, even when fed at once.
    in.tap(1, {5, 5});
    EXPECT_EQ(phases(e, 1, 3), "began ended -");
    // A move in the frame a touch began keeps it "began".
    in.addTouch(2, {0, 0}, TouchPhase::Began);
    in.addTouch(2, {4, 0}, TouchPhase::Moved);
    EXPECT_EQ(phases(e, 2, 2), "began stationary");
    EXPECT_EQ(in.touch(2)->position, Vec2(4, 0));
    // Two touches at once keep their own phases; an unknown id's end is nothing.
    in.addTouch(7, {1, 1}, TouchPhase::Began);
    in.addTouch(2, {9, 9}, TouchPhase::Ended);
    in.addTouch(42, {9, 9}, TouchPhase::Ended);
    e.frame();
    ASSERT_EQ(in.touches().size(), 2u);
    EXPECT_EQ(in.touch(2)->phase, TouchPhase::Ended);
    EXPECT_EQ(in.touch(7)->phase, TouchPhase::Began);
    EXPECT_EQ(in.touch(42), nullptr);
}

TEST(Input, KeysArePressedAndReleasedForOneFrame) {
    Engine e;
    Input& in = e.input();
    in.keyTap(Key::Space);
    e.frame();
    EXPECT_TRUE(in.keyPressed(Key::Space));
    EXPECT_TRUE(in.keyHeld(Key::Space));
    EXPECT_FALSE(in.keyReleased(Key::Space));
    e.frame();
    EXPECT_FALSE(in.keyPressed(Key::Space));
    EXPECT_FALSE(in.keyHeld(Key::Space));
    EXPECT_TRUE(in.keyReleased(Key::Space));
    e.frame();
    EXPECT_FALSE(in.keyReleased(Key::Space));

    // Held across frames, pressed only in the first; a repeated down is no new press.
    in.keyDown(Key::Right);
    e.frame();
    in.keyDown(Key::Right);
    e.frame();
    EXPECT_TRUE(in.keyHeld(Key::Right));
    EXPECT_FALSE(in.keyPressed(Key::Right));
    in.keyUp(Key::Right);
    e.frame();
    EXPECT_TRUE(in.keyReleased(Key::Right));
    EXPECT_FALSE(in.keyHeld(Key::Right));
    // Another key is untouched by all this.
    EXPECT_FALSE(in.keyHeld(Key::Z) || in.keyPressed(Key::Z) || in.keyReleased(Key::Z));
}

TEST(Input, KeyNamesRoundTrip) {
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        const Key key = static_cast<Key>(k);
        EXPECT_EQ(keyFromName(keyName(key)), key) << keyName(key);
    }
    EXPECT_FALSE(keyFromName("Space").has_value()) << "names are lower case";
    EXPECT_FALSE(keyFromName("").has_value());
}

TEST(Input, TheBackKeyLastsOneFrameAndIsConsumedByWhoeverActs) {
    Engine e;
    Input& in = e.input();
    in.back();
    e.frame();
    EXPECT_TRUE(in.backPressed());
    EXPECT_FALSE(in.closeRequested());
    EXPECT_FALSE(in.backConsumed());
    in.consumeBack();
    EXPECT_TRUE(in.backConsumed());
    e.frame();
    EXPECT_FALSE(in.backPressed());
    EXPECT_FALSE(in.backConsumed()) << "each frame starts unconsumed";
    in.back(true);
    e.frame();
    EXPECT_TRUE(in.backPressed());
    EXPECT_TRUE(in.closeRequested());
}

// A button drawn at the top-left corner, counting the passes it fired in.
struct CornerButton : Component {
    int fired = 0;
    static void describe(TypeBuilder<CornerButton>&) {}
    void onGUI() override {
        if (gui().button(Rect{0, 0, 100, 100}, "b")) ++fired;
    }
};

TEST(Input, ATouchThatBeginsPressesTheGui) {
    log::setEcho(false);
    registry().add<CornerButton>("InputTest_CornerButton");
    Engine e;
    GameObject& o = e.createObject("Buttons");
    auto& button = e.addComponent<CornerButton>(o, "InputTest_CornerButton");
    e.frame();
    EXPECT_FALSE(e.gui().buttonAt({500, 500}));
    EXPECT_TRUE(e.gui().buttonAt({50, 50}));
    e.input().tap(0, {50, 50});
    e.frame();
    EXPECT_EQ(button.fired, 1) << "in the frame the touch began";
    e.frame();
    EXPECT_EQ(button.fired, 1) << "its end presses nothing";
    e.input().tap(0, {500, 500});
    e.frame();
    EXPECT_EQ(button.fired, 1);
    EXPECT_EQ(e.gui().unclaimedPresses().size(), 1u);
}

}  // namespace
}  // namespace tl
