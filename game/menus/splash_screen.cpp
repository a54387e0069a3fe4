/*
 * Runs the splash as two phases on one timer, moving the picture's colour a little each frame, and
 * shows a loading picture once a shared flag is raised. isFade picks the phase: true while easing
 * to FadedColor, false while easing back and waiting to load the next scene. With the default of 6
 * s, that load is first asked for after about 7.5 s.
 */
#include "game/menus/splash_screen.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "engine/gui/ui.hpp"
#include "game/core/hunt_state.hpp"

namespace tl::game {

namespace {
constexpr float kSecondPhase = 1.5f;  // seconds between easing back and the next scene

// The picture's colour eased towards `goal` by `factor` (clamped to 0..1), component by component.
void easeColour(const ObjectRef& picture, const std::vector<float>& goal, float factor) {
    GameObject* o = picture.get();
    auto* image = o ? o->getComponent<UiImage>() : nullptr;
    if (!image) return;
    // A factor of 2.0 * dt passes 1 on a frame longer than half a second; unclamped, the colour
    // would overshoot its goal. At 0.02 s a frame, the fade covers 4 % of the remaining difference
    // each time.
    const float f = std::clamp(factor, 0.0f, 1.0f);
    for (size_t i = 0; i < image->color.size() && i < goal.size(); ++i)
        image->color[i] = image->color[i] * (1.0f - f) + goal[i] * f;  // the goal itself at 1
}
}  // namespace

void SplashScreen::describe(TypeBuilder<SplashScreen>& t) {
    t.field("mat", &SplashScreen::mat)
        .field("FadedColor", &SplashScreen::FadedColor)
        .field("NormalColor", &SplashScreen::NormalColor)
        .field("SplashTimeOut", &SplashScreen::SplashTimeOut)
        .field("timing", &SplashScreen::timing)
        .field("isFade", &SplashScreen::isFade);
}

void SplashScreen::onStart() {
    easeColour(mat, NormalColor, 1.0f);
    isFade = true;
}

void SplashScreen::onUpdate() {
    const float dt = time().deltaTime;
    if (isFade) {
        timing += dt;
        if (timing >= static_cast<float>(SplashTimeOut)) {
            timing = 0.0f;
            isFade = false;
        }
        easeColour(mat, FadedColor, 2.0f * dt);
    } else {
        easeColour(mat, NormalColor, 3.0f * dt);
        timing += dt;
        // Asked again every frame until the scene changes; the engine keeps one request.
        if (timing > kSecondPhase) engine().loadScene(engine().sceneIndex() + 1);
    }
}

void LoadingImage::describe(TypeBuilder<LoadingImage>& t) { t.shared("loadingstart", &menuState, &MenuState::loadingstart); }

void LoadingImage::onStart() {
    menuState(engine()).loadingstart = false;
    // The image is disabled, not the object, so this component keeps updating and can see the flag
    // rise.
    if (auto* image = gameObject().getComponent<UiImage>()) image->setEnabled(false);
}

void LoadingImage::onUpdate() {
    if (!menuState(engine()).loadingstart) return;
    if (auto* image = gameObject().getComponent<UiImage>()) image->setEnabled(true);
}

}  // namespace tl::game
