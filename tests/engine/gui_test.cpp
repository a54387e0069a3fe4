/*
 * Runs the GUI through whole engine frames and checks what each pass drew and which presses it
 * took. Small probe components stand at the two ends: one issues draw calls from onGUI, the others
 * count or record the operations that buttons send. A press is queued through gui().press(), the
 * next frame() offers it to the buttons as they are drawn, and lastPass() and unclaimedPresses()
 * then tell what became of it. So the order in each test matters: set up, queue the press, run the
 * frame, then look.
 */
#include "engine/gui/gui.hpp"

#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/gui/ui.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using tl::GameObject;
using tl::Rect;
using tl::Vec2;

// Draws whatever the test asks for in each GUI pass.
struct Painter : tl::Component {
    // Empty until a test sets it. The lambdas capture test locals by reference, so no frame may
    // run once those locals are gone.
    std::function<void(tl::Gui&)> draw;
    static void describe(tl::TypeBuilder<Painter>&) {}
    // The check is needed because calling an empty std::function throws, and a frame may run
    // before a test has set one.
    void onGUI() override {
        if (draw) draw(gui());
    }
};

// Receives a button's operation.
struct Door : tl::Component {
    int opened = 0;
    // The string is what a button's operation is matched against, so it has to agree with the text
    // the tests put there.
    static void describe(tl::TypeBuilder<Door>& t) { t.op("Open", &Door::Open); }
    void Open() { ++opened; }
};

// Receives a button's operation with its argument.
struct Till : tl::Component {
    // Arguments are kept in the order they arrive, so a test can compare the whole sequence and
    // also notice a call that should not have come.
    std::vector<std::string> texts;
    std::vector<int> numbers;
    static void describe(tl::TypeBuilder<Till>& t) { t.op("Take", &Till::Take).op("Count", &Till::Count); }
    void Take(std::string s) { texts.push_back(s); }
    void Count(int n) { numbers.push_back(n); }
};

class GuiTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so these names are registered again before
    // every test in the process. They carry the GuiTest_ prefix to stay apart from the types of
    // other tests.
    GuiTest() {
        tl::log::setEcho(false);
        tl::registerEngineTypes();
        tl::registry().add<Painter>("GuiTest_Painter");
        tl::registry().add<Door>("GuiTest_Door");
        tl::registry().add<Till>("GuiTest_Till");
    }
    static tl::EngineConfig screen(float w, float h) {
        tl::EngineConfig c;
        c.screenWidth = w;
        c.screenHeight = h;
        return c;
    }
    static Painter& painter(tl::Engine& e, const char* name = "painter") {
        return e.addComponent<Painter>(e.createObject(name), "GuiTest_Painter");
    }
    // The object's name becomes the button's text, which lets a test recognise the button's draw
    // call in lastPass().
    static tl::UiButton& uiButton(tl::Engine& e, GameObject& o, Rect r) {
        auto& b = e.addComponent<tl::UiButton>(o, "UiButton");
        b.rect = r;
        b.text = o.name();
        return b;
    }
};

// The rect is half-open: its left and top edges belong to it, its right and bottom ones do not.
// Across, it covers 200 up to but not including 600, so 599 hits and 600 misses; down, it covers
// 150 up to 225, so 224 hits and 225 misses.
TEST_F(GuiTest, ButtonFiresOnlyInThePassWhereAPressLandsInItsTransformedRect) {
    // Virtual (100, 100, 200, 50) scaled by (2, 1.5) is (200, 150, 400, 75) on the screen.
    struct Case { Vec2 press; bool fires; };
    for (const Case c : {Case{{250, 160}, true}, Case{{599, 224}, true}, Case{{200, 150}, true},
                         Case{{500, 200}, true},    // outside the unscaled rect
                         Case{{250, 140}, false},   // inside the unscaled rect only
                         Case{{120, 110}, false},   // inside the unscaled rect only
                         Case{{600, 200}, false},   // right edge is outside
                         Case{{400, 225}, false},   // bottom edge is outside
                         Case{{50, 50}, false}}) {
        SCOPED_TRACE(::testing::Message() << c.press.x << "," << c.press.y);
        // A new engine for each case, so no press or draw call is carried over from the one
        // before.
        tl::Engine e(screen(2048, 1152));
        std::vector<bool> results;
        painter(e).draw = [&](tl::Gui& g) {
            g.setMatrix(glm::scale(glm::mat4(1.0f), glm::vec3(2.0f, 1.5f, 1.0f)));
            results.push_back(g.button(Rect{100, 100, 200, 50}, "Go"));
        };
        // Three passes, one result each: before the press, with it, and after it. The outer two
        // must be false even where the press hits.
        e.frame();
        e.gui().press(c.press);
        e.frame();
        e.frame();
        EXPECT_EQ(results, (std::vector<bool>{false, c.fires, false}));
        EXPECT_EQ(e.gui().unclaimedPresses().empty(), true);  // the last pass had no press
    }
}

TEST_F(GuiTest, PressReachesOnlyTheNextPassAndUnclaimedOnesAreKept) {
    tl::Engine e;
    int fired = 0;
    painter(e).draw = [&](tl::Gui& g) {
        if (g.button(Rect{0, 0, 100, 100}, "A")) ++fired;
    };
    e.frame();
    // Both presses only wait here, which is why fired is still 0 before the next frame. The second
    // lies outside the button and ends up in the unclaimed list, which the pass after that
    // empties.
    e.gui().press({50, 50});
    e.gui().press({500, 500});
    EXPECT_EQ(fired, 0);
    e.frame();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(e.gui().unclaimedPresses(), (std::vector<Vec2>{{500, 500}}));
    e.frame();
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(e.gui().unclaimedPresses().empty());
}

TEST_F(GuiTest, OnePressPressesOneButton) {
    tl::Engine e;
    std::vector<std::string> fired;
    painter(e).draw = [&](tl::Gui& g) {
        if (g.button(Rect{0, 0, 100, 100}, "under")) fired.push_back("under");
        if (g.button(Rect{50, 50, 100, 100}, "over")) fired.push_back("over");
    };
    e.frame();
    e.gui().press({75, 75});  // inside both
    // The button asked for first takes the press at (75, 75), although the second also covers that
    // point. This one is past the first button's edge at 100, so it is left for the second, and
    // each fires once.
    e.gui().press({125, 125});  // inside the second only
    e.frame();
    EXPECT_EQ(fired, (std::vector<std::string>{"under", "over"}));
    fired.clear();
    e.gui().press({75, 75});
    e.frame();
    EXPECT_EQ(fired, std::vector<std::string>{"under"});
}

TEST_F(GuiTest, DrawCallsKeepWhatWasAsked) {
    tl::Engine e(screen(2048, 1536));
    painter(e).draw = [&](tl::Gui& g) {
        g.label(Rect{10, 20, 30, 40}, "Score", tl::StyleRef{"big"});
        g.setMatrix(glm::scale(glm::mat4(1.0f), glm::vec3(2.0f, 2.0f, 1.0f)));
        g.drawTexture(Rect{1, 2, 3, 4}, tl::TextureRef{"deer"});
        g.button(Rect{5, 6, 7, 8}, "Buy", tl::StyleRef{"shop"});
        g.button(Rect{0, 0, 10, 10}, tl::TextureRef{"gun"});
    };
    // At scale 2 the last button covers 0 to 20 on the screen and holds (4, 4), while the "Buy"
    // button starts at (10, 12) and does not. Only the last entry is therefore marked pressed.
    e.gui().press({4, 4});
    e.frame();
    const auto& calls = e.gui().lastPass();
    ASSERT_EQ(calls.size(), 4u);
    struct Want { tl::DrawKind kind; const char* text; const char* style; const char* texture; Rect screen, virt; bool pressed; };
    const Want want[] = {
        {tl::DrawKind::Label, "Score", "big", "", {10, 20, 30, 40}, {10, 20, 30, 40}, false},
        {tl::DrawKind::Texture, "", "", "deer", {2, 4, 6, 8}, {1, 2, 3, 4}, false},
        {tl::DrawKind::Button, "Buy", "shop", "", {10, 12, 14, 16}, {5, 6, 7, 8}, false},
        {tl::DrawKind::Button, "", "", "gun", {0, 0, 20, 20}, {0, 0, 10, 10}, true},
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].kind, want[i].kind);
        EXPECT_EQ(calls[i].text, want[i].text);
        EXPECT_EQ(calls[i].style, want[i].style);
        EXPECT_EQ(calls[i].texture, want[i].texture);
        EXPECT_EQ(calls[i].screen, want[i].screen);
        EXPECT_EQ(calls[i].virtualRect, want[i].virt);
        EXPECT_EQ(calls[i].pressed, want[i].pressed);
    }
    // The matrix starts over with each pass.
    e.frame();
    // The label is drawn before setMatrix, so it shows whether the scale leaked from the pass
    // before: it would then be at (20, 40, 60, 80).
    EXPECT_EQ(e.gui().lastPass()[0].screen, (Rect{10, 20, 30, 40}));
    EXPECT_EQ(e.gui().lastPass()[1].screen, (Rect{2, 4, 6, 8}));
}

TEST_F(GuiTest, UiButtonSendsItsOperationAndSwitchesObjects) {
    // 1024 x 768 virtual on a 2048 x 1536 screen: everything doubles.
    tl::Engine e(screen(2048, 1536));
    GameObject& target = e.createObject("target");
    // Two components on one target both offer "Open"; a single press must reach both of them.
    Door& d1 = e.addComponent<Door>(target, "GuiTest_Door");
    Door& d2 = e.addComponent<Door>(target, "GuiTest_Door");
    GameObject& shown = e.createObject("shown");
    shown.setActive(false);
    GameObject& hidden = e.createObject("hidden");
    GameObject& button = e.createObject("button");
    tl::UiButton& b = uiButton(e, button, Rect{100, 100, 200, 100});
    b.target = target.ref();
    b.operation = "Open";
    b.show = {shown.ref()};
    b.hide = {hidden.ref()};

    e.frame();
    ASSERT_EQ(e.gui().lastPass().size(), 1u);
    EXPECT_EQ(e.gui().lastPass()[0].screen, (Rect{200, 200, 400, 200}));
    EXPECT_EQ(e.gui().lastPass()[0].text, "button");

    e.gui().press({150, 150});  // in the virtual rect, outside the screen one
    e.frame();
    EXPECT_EQ(d1.opened + d2.opened, 0);
    EXPECT_FALSE(shown.activeSelf());
    EXPECT_TRUE(hidden.activeSelf());

    // Just inside the far corner of the screen rect, which ends at (600, 400).
    e.gui().press({590, 390});
    e.frame();
    EXPECT_EQ(d1.opened, 1);
    EXPECT_EQ(d2.opened, 1);
    EXPECT_TRUE(shown.activeSelf());
    EXPECT_FALSE(hidden.activeSelf());
    e.frame();
    EXPECT_EQ(d1.opened, 1);

    // An operation nobody has is logged, not fatal.
    tl::log::clear();
    b.operation = "Close";
    e.gui().press({300, 300});
    e.frame();
    EXPECT_TRUE(tl::log::contains("nothing took \"Close\""));
    EXPECT_EQ(d1.opened, 1);

    // Hidden: not drawn, not pressed.
    b.visible = false;
    // Set back to an operation the doors do take; otherwise the unchanged count would prove
    // nothing about the button being hidden.
    b.operation = "Open";
    e.gui().press({300, 300});
    e.frame();
    EXPECT_TRUE(e.gui().lastPass().empty());
    EXPECT_EQ(d1.opened, 1);
}

TEST_F(GuiTest, ButtonShownByAPressIsNotPressedByTheSameTap) {
    tl::Engine e;
    GameObject& menu = e.createObject("menu");
    GameObject& confirm = e.createObject("confirm");
    GameObject& target = e.createObject("target");
    Door& door = e.addComponent<Door>(target, "GuiTest_Door");
    tl::UiButton& play = uiButton(e, menu, Rect{0, 0, 100, 100});
    play.reference = {1280, 720};
    play.show = {confirm.ref()};
    play.hide = {menu.ref()};
    tl::UiButton& ok = uiButton(e, confirm, Rect{0, 0, 100, 100});
    ok.reference = {1280, 720};
    ok.target = target.ref();
    ok.operation = "Open";
    e.frame();  // both started, as a menu that has been open before
    confirm.setActive(false);
    e.frame();

    // Both buttons share one rect. The press makes the menu hide itself and show the confirm
    // button in the same spot within that pass, yet the door must stay shut until a second press.
    e.gui().press({50, 50});
    e.frame();
    EXPECT_TRUE(confirm.activeSelf());
    EXPECT_FALSE(menu.activeSelf());
    EXPECT_EQ(door.opened, 0);
    e.gui().press({50, 50});
    e.frame();
    EXPECT_EQ(door.opened, 1);
}

}  // namespace

namespace {

TEST_F(GuiTest, AButtonPassesTheArgumentOfItsSetUpAsTextOrAsAWholeNumber) {
    tl::Engine e;
    GameObject& target = e.createObject("target");
    Till& till = e.addComponent<Till>(target, "GuiTest_Till");
    tl::UiButton& b = uiButton(e, e.createObject("button"), Rect{0, 0, 10, 10});
    b.target = target.ref();
    const struct {
        const char* op;
        const char* argument;
    } presses[] = {{"Take", "4000:2"}, {"Take", "7"}, {"Count", "7"}, {"Count", "-3"}, {"Count", "seven"}};
    tl::log::clear();
    for (const auto& p : presses) {
        b.operation = p.op;
        b.argument = p.argument;
        // Called directly, without a frame or a queued press, so the button's rect plays no part
        // here.
        b.Press();
    }
    EXPECT_EQ(till.texts, (std::vector<std::string>{"4000:2", "7"}));
    // "7" arrives as text at Take and as a number at Count, so the receiving operation decides the
    // form. "seven" adds no entry and is logged instead.
    EXPECT_EQ(till.numbers, (std::vector<int>{7, -3}));
    EXPECT_TRUE(tl::log::contains("nothing took \"Count\"")) << "a text where a number is wanted";
}

TEST_F(GuiTest, TheTopLayerIsDrawnLastAndAModalTakesPressesFromTheRest) {
    tl::Engine e(screen(1000, 1000));
    int under = 0, over = 0;
    // The top layer is asked for between the other two calls, yet its button must come last in the
    // pass, after the label that follows it in the code.
    painter(e).draw = [&](tl::Gui& g) {
        if (g.button({0, 0, 500, 500}, "under")) ++under;
        g.beginTopLayer();
        if (g.button({400, 400, 100, 100}, "over")) ++over;
        g.endTopLayer();
        g.label({0, 600, 10, 10}, "after");
    };
    e.frame();
    const auto& pass = e.gui().lastPass();
    ASSERT_EQ(pass.size(), 3u);
    EXPECT_EQ(pass.back().text, "over");

    e.gui().press({100, 100});
    e.frame();
    EXPECT_EQ(under, 1);

    // The modal covers the whole screen, so (100, 100) no longer reaches the lower button. (450,
    // 450) lies in both buttons and goes to the top layer's, though the lower one is asked first.
    e.gui().setModal(Rect{0, 0, 1000, 1000});
    e.gui().press({100, 100});
    e.gui().press({450, 450});
    e.frame();
    EXPECT_EQ(under, 1) << "held by the modal";
    EXPECT_EQ(over, 1);
    e.gui().setModal(std::nullopt);
    e.gui().press({100, 100});
    e.frame();
    // One more than before the modal: the press it held was dropped, not saved for later.
    EXPECT_EQ(under, 2);
}

}  // namespace

namespace {

// A strip kept at the bottom (a banner): from the next pass on the screen's
// elements are laid out above it and a press finds them there; the top layer
// and what keeps to the whole screen are not moved; a pass that asks no more
// gives the room back.
TEST_F(GuiTest, AReservedBottomStripMovesTheLayoutAboveItFromTheNextPass) {
    tl::Engine e(screen(1000, 800));
    auto& ui = uiButton(e, e.createObject("low"), {0, 700, 200, 68});  // along the bottom of 1024 x 768
    Painter& p = painter(e);
    bool ask = true;
    p.draw = [&](tl::Gui& g) {
        if (ask) g.reserveBottom(80);
        g.beginWholeScreen();
        g.label({400, 390, 200, 20}, "centre");
        g.endWholeScreen();
        g.beginTopLayer();
        g.label({0, 720, 1000, 80}, "banner");
        g.endTopLayer();
    };
    // Looks a draw call up by its text, so the checks do not depend on the order of the layers.
    // With no match it gives a default Rect.
    auto call = [&](const std::string& text) {
        for (const tl::DrawCall& c : e.gui().lastPass())
            if (c.text == text) return c.screen;
        return Rect{};
    };
    e.frame();
    EXPECT_FLOAT_EQ(call("low").y, 700 * 800 / 768.0f) << "asked in this pass: seen from the next";
    e.frame();
    const Rect low = call("low");
    // 700 of 768 is about 729.17 on a screen 800 high, and squeezing 800 into the 720 above the
    // strip gives 656.25. The height of 68 becomes 63.75, so the button ends right at 720; the
    // check below allows for float rounding.
    EXPECT_FLOAT_EQ(low.y, 700 * 800 / 768.0f * 720 / 800.0f);
    EXPECT_LE(low.y + low.height, 720.0f + 1e-3f) << "above the strip";
    EXPECT_FLOAT_EQ(call("centre").y, 390.0f) << "the whole screen's middle stays";
    EXPECT_FLOAT_EQ(call("banner").y, 720.0f);
    // About 658 down, which is above the button's unmoved top of 729.17, so only the moved rect
    // can hold it.
    EXPECT_TRUE(ui.hitTest({100, low.y + 2})) << "a press finds the button where it is drawn";
    ask = false;
    // Two frames, since a change in what is reserved shows in the layout one pass later.
    e.frame();
    e.frame();
    EXPECT_FLOAT_EQ(call("low").y, 700 * 800 / 768.0f);
}

}  // namespace
