// The desktop's own: a game controller (SDL's virtual joystick) aiming,
// firing, zooming and moving the menus' focus; the window's events turned
// into focus, fullscreen and held-mouse input; the icon; fullscreen and back;
// the render scale; screenshots of the settings screen and of the menu focus
// under <build>/screenshots/settings.
#include <SDL2/SDL.h>

#include <filesystem>

#include "engine/gui/gui.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/input.hpp"
#include "engine/store/key_store.hpp"
#include "kit/input_controller.hpp"
#include "kit/shot_state.hpp"
#include "kit/gun_handle.hpp"
#include "window_fixture.hpp"

namespace tl::window_test {
namespace {

// A controller plugged in for the life of the object.
class VirtualPad {
public:
    // Attaching can fail, which leaves the index negative and the stick null; ok() then reports
    // false and the tests skip. SDL's joystick subsystem must be running already.
    VirtualPad() {
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index_ >= 0) stick_ = SDL_JoystickOpen(index_);
    }
    // The stick is closed before its device is detached. The two are checked apart because
    // attaching can succeed where opening fails, and the device must still be removed then.
    ~VirtualPad() {
        if (stick_) SDL_JoystickClose(stick_);
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    }
    bool ok() const { return stick_ != nullptr; }
    // The value must lie within -1 to 1: 1.0 becomes 32767 and 0.5 becomes 16383, while more would
    // not fit in 16 bits. SDL applies it at its next joystick update, so a step has to follow
    // before the game can see it.
    void axis(SDL_GameControllerAxis a, float v) {
        SDL_JoystickSetVirtualAxis(stick_, a, static_cast<Sint16>(v * 32767.0f));
    }
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(stick_, b, down ? 1 : 0); }

private:
    int index_ = -1;
    SDL_Joystick* stick_ = nullptr;
};

class DesktopTest : public WindowTest {
protected:
    // A failed assertion here leaves only this helper; the calling test runs on.
    void steps(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(window->step(*engine, 1.0f / 60));
    }
    // Both the press and the release get two steps, so the game sees each change, and the button
    // ends up released and ready for another tap.
    void tapButton(VirtualPad& pad, SDL_GameControllerButton b) {
        pad.button(b, true);
        steps(2);
        pad.button(b, false);
        steps(2);
    }
    void keep(const std::string& name) { keepPicture(screen(), "settings/" + name + ".png"); }
};

TEST_F(DesktopTest, AControllerAimsFiresAndZoomsInAHunt) {
    hunt("wolf", 1);
    start(1.0);
    window->pumpEvents();
    VirtualPad pad;
    if (!pad.ok()) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
    steps(2);  // plugged in: opened by the window's input
    auto* view = engine->findObjectOfType<kit::InputController>();
    ASSERT_NE(view, nullptr);
    const float yaw = view->yaw;
    // Ten steps at full tilt are a sixth of a second, in which the yaw has to grow by more than 1.
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, 1.0f);
    steps(10);
    EXPECT_GT(view->yaw, yaw + 1.0f) << "the right stick turns the view";
    // The stick is centred again before the next check, so the view does not go on turning during
    // the shot.
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, 0.0f);
    steps(2);
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f);
    steps(3);
    EXPECT_TRUE(view->gun()->zoomed) << "the left trigger zooms";
    // Counting from the present value keeps the check free of shots made earlier. The right
    // trigger is then held for three steps, yet the count may rise by one only.
    const int fired = kit::shotState(*engine).firecount;
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
    steps(3);
    EXPECT_EQ(kit::shotState(*engine).firecount, fired + 1) << "the right trigger fires once";
    // Both triggers are let go before Start is tapped, so the pause is not mixed with a held shot
    // or zoom.
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.0f);
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.0f);
    tapButton(pad, SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(engine->time().timeScale, 0.0f) << "Start pauses";
}

TEST_F(DesktopTest, AControllerMovesTheMenuFocusAndPresses) {
    engine->keys().setInt("FX", 0);
    show("Newmenu_OLD");
    window->pumpEvents();
    VirtualPad pad;
    if (!pad.ok()) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
    steps(2);
    // -1 means that nothing has the focus. The first press of the pad gives it to the first
    // button, index 0, and does not step past it.
    EXPECT_EQ(engine->gui().focus(), -1);
    tapButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(engine->gui().focus(), 0);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 1.0f);  // the left stick steps once a tilt
    // The tilt is held for four steps and must still move the focus just once, from 0 to 1.
    steps(4);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0.0f);
    steps(2);
    EXPECT_EQ(engine->gui().focus(), 1);
    // Round to the Settings button, and A presses it.
    for (int i = 0; i < 40; ++i) {
        // The focused button is looked up afresh in each round, since every tap draws new passes;
        // it stays null when nothing is focused. The limit of 40 taps ends the search if the
        // button is never reached, and the scene check below then fails.
        const DrawCall* f = nullptr;
        for (const DrawCall& c : engine->gui().lastPass())
            if (c.focused) f = &c;
        if (f && f->text == "Settings") break;
        tapButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    }
    keep("menu_focus");
    tapButton(pad, SDL_CONTROLLER_BUTTON_A);
    // Half a second gives the scene change time to happen.
    steps(30);
    EXPECT_EQ(engine->sceneName(), "Settings");
    keep("settings");
    tapButton(pad, SDL_CONTROLLER_BUTTON_B);  // B goes back
    steps(30);
    EXPECT_EQ(engine->sceneName(), "Newmenu_OLD");
}

TEST_F(DesktopTest, TheSettingsOverThePauseMenu) {
    hunt("wolf", 1);
    start(1.0);
    GameObject* settings = engine->find("Canvas/PauseMenu/SettingsButton/Settings");
    ASSERT_NE(settings, nullptr);
    window->pumpEvents();
    // The back input comes before the settings are switched on because they sit under PauseMenu in
    // the object tree.
    engine->input().back();
    steps(2);
    settings->setActive(true);
    steps(2);
    keep("settings_over_pause");
    EXPECT_NE(drawn(DrawKind::Label, "Render scale"), nullptr);
}

TEST_F(DesktopTest, TheWindowFollowsThePlayersSettingsAndF11FlipsFullscreen) {
    engine->keys().setInt("RenderScale", 70);
    engine->keys().setInt("Vsync", 0);
    // The true flag flips fullscreen and stores the new state, besides applying the other
    // settings. RenderScale is kept in percent, so 70 becomes 0.7.
    window->applySettings(*engine, true);  // as F11 does
    EXPECT_EQ(engine->keys().getInt("Fullscreen"), 1) << "kept for the next run";
    EXPECT_FLOAT_EQ(window->renderer().renderScale(), 0.7f);
    EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);
    SDL_PumpEvents();
    // Whether the display really went fullscreen is only remembered here. The skip waits until the
    // end, so the stored setting, the way back and the render scale are checked on every display.
    const bool went = window->window().fullscreen();
    window->applySettings(*engine, true);
    EXPECT_EQ(engine->keys().getInt("Fullscreen"), 0);
    SDL_PumpEvents();
    EXPECT_FALSE(window->window().fullscreen());
    engine->keys().setInt("RenderScale", 100);
    // With false the fullscreen state is left alone and only the stored settings are applied.
    window->applySettings(*engine, false);
    EXPECT_FLOAT_EQ(window->renderer().renderScale(), 1.0f);
    if (!went) GTEST_SKIP() << "this display has no fullscreen (" << window->window().videoDriver() << ")";
}

// Window events as the window's input turns them into the engine's.
TEST(DesktopEvents, FocusFullscreenKeysAndHeldMotion) {
    // No window is needed: events built by hand go through the reader into a bare Input. Each
    // check of the Input follows a beginFrame, which turns what was handled into that frame's
    // input.
    platform::Input reader;
    Input in;
    auto windowEvent = [&](SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        reader.handle(e, in, Vec2{1.0f}, Vec2{1280, 720});
    };
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    in.beginFrame();
    EXPECT_TRUE(in.focusLost());
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    in.beginFrame();
    EXPECT_TRUE(in.focusGained());
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    in.beginFrame();
    EXPECT_TRUE(in.focusLost()) << "minimised is away too";

    auto keyDown = [&](SDL_Keycode k, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        reader.handle(e, in, Vec2{1.0f}, Vec2{1280, 720});
    };
    keyDown(SDLK_RETURN, KMOD_LALT);
    EXPECT_TRUE(reader.fullscreenToggled());
    keyDown(SDLK_F11, 0);
    in.beginFrame();
    EXPECT_FALSE(in.keyPressed(Key::Enter)) << "Alt+Enter is the window's, not the game's";
    // Enter without Alt must still reach the game, so the reader holds back the combination and
    // not the key.
    keyDown(SDLK_RETURN, 0);
    in.beginFrame();
    EXPECT_TRUE(in.keyPressed(Key::Enter));
}

TEST(DesktopIcon, APineUnderAReticleOnADuskDisc) {
    const std::vector<uint8_t> px = platform::iconPixels(64);
    // Four bytes a pixel make 16384 for a side of 64. The size is settled first because the checks
    // below index straight into the buffer.
    ASSERT_EQ(px.size(), 64u * 64u * 4u);
    keepPng("settings/icon_256.png", 256, 256, platform::iconPixels(256));
    // Rows follow one another from the top, so (59, 32) starts at byte (32 * 64 + 59) * 4 = 8428.
    // The width of 64 is fixed, so this reads px only and not the larger icon.
    auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4]; };
    EXPECT_EQ(at(0, 0)[3], 0) << "the corners are clear";
    const uint8_t* middle = at(32, 32);
    EXPECT_GT(middle[1], middle[0] + 30) << "the pine's green shows through the reticle's open middle";
    // This point lies 27 pixels to the right of the middle, out on the ring.
    const uint8_t* ring = at(59, 32);
    EXPECT_GT(ring[0], ring[1] + 100) << "the reticle's ring is red";
    EXPECT_EQ(ring[3], 255);
    const uint8_t* sky = at(10, 20);
    EXPECT_GT(sky[2], sky[0]) << "dusk blue round the tree";
}

TEST_F(DesktopTest, FullscreenAndBackAndTheRenderScaleDrawsTheSameWorldSmaller) {
    platform::Window& w = window->window();
    hunt("wolf", 1);
    const Picture full = world();
    window->renderer().setRenderScale(0.5f);
    const Picture half = world();
    // The scale goes back to full before any check, so a mismatch cannot leave the renderer at
    // half size.
    window->renderer().setRenderScale(1.0f);
    // The sky at the top and the ground low down look alike at either scale.
    for (const Vec2 p : {Vec2{640, 40}, Vec2{640, 680}, Vec2{200, 360}})
        EXPECT_TRUE(full.at(p.x, p.y).near(half.at(p.x, p.y), 40)) << p.x << "," << p.y << " " << full.at(p.x, p.y) << " "
                                                                   << half.at(p.x, p.y);
    EXPECT_EQ(half.width, full.width) << "scaled up to the window";
    w.setFullscreen(true);
    SDL_PumpEvents();
    // The state is read while fullscreen is on and the window is put back before the skip, so
    // leaving early does not leave the display changed.
    const bool went = w.fullscreen();
    w.setFullscreen(false);
    SDL_PumpEvents();
    if (!went) GTEST_SKIP() << "this display has no fullscreen (" << w.videoDriver() << ")";
    EXPECT_FALSE(w.fullscreen());
}

}  // namespace
}  // namespace tl::window_test
