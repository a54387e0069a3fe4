#include "kit/gun_hud.hpp"

#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "engine/gui/gui.hpp"
#include "kit/bullet_camera.hpp"
#include "kit/gun_handle.hpp"
#include "kit/hunt_rules.hpp"

namespace tl::kit {

namespace {
constexpr float kW = 1024.0f, kH = 768.0f;
}

void GunHud::describe(TypeBuilder<GunHud>& t) {
    t.field("scope", &GunHud::scope)
        .field("style", &GunHud::style)
        .field("crosshair", &GunHud::crosshair)
        .field("plate", &GunHud::plate)
        .field("captionStyle", &GunHud::captionStyle);
}

void GunHud::onGUI() {
    // Components are never taken off an object alone, so the first gun handle found stays its first.
    if (!gun_) gun_ = gameObject().getComponent<GunHandle>();
    const GunHandle* gun = gun_;
    if (!gun || !aimAllowed(engine())) return;
    // The kill camera's moment is not seen through the gun.
    if (BulletCamera::showingIn(engine())) return;
    Gui& g = gui();
    g.setMatrix(glm::scale(glm::mat4(1.0f), glm::vec3(g.screenWidth() / kW, g.screenHeight() / kH, 1.0f)));
    // The scope and the cross mark the view's middle, a banner's strip or not.
    g.beginWholeScreen();
    if (gun->zoomed && !scope.empty()) g.drawTexture(Rect{0, 0, kW, kH}, scope);
    // The scope has its own reticle; the bare eye gets a small cross.
    if (!gun->zoomed) {
        if (crosshair.empty())
            g.label(Rect{kW / 2 - 20, kH / 2 - 20, 40, 40}, "+", style);
        else
            g.drawTexture(Rect{kW / 2 - 24, kH / 2 - 24, 48, 48}, crosshair);
    }
    g.endWholeScreen();
    if (!plate.empty()) {
        g.drawTexture(Rect{145, kH - 100, 170, 84}, plate);
        g.label(Rect{145, kH - 96, 170, 22}, "BULLETS", captionStyle);
    }
    const int loaded = gun->bulletsLoaded, capacity = gun->capacity();
    g.label(Rect{150, kH - 70, 160, 50},
            bulletsText_([&] { return std::to_string(loaded) + " / " + std::to_string(capacity); }, loaded, capacity),
            style);
    // The scope's magnification while it steps (the wheel, a pinch).
    if (gun->zoomed) {
        const int times = static_cast<int>(std::lround(gun->magnification()));
        g.label(Rect{kW / 2 - 60, kH - 150, 120, 40}, zoomText_([&] { return std::to_string(times) + " x"; }, times),
                style);
    }
    if (gun->reloading) {
        const int percent = static_cast<int>(std::floor(gun->reloadProgress() * 100.0f));
        g.label(Rect{kW / 2 - 150, kH - 140, 300, 50},
                reloadText_([&] { return "Reloading " + std::to_string(percent) + "%"; }, percent), style);
    }
    g.setMatrix(glm::mat4(1.0f));
}

}  // namespace tl::kit
