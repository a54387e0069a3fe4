/*
 * Tracks the hunter's health over one hunt and shows damage on the screen. The value itself lives
 * in the shared hunt state, so onUpdate finds damage by comparing it with the previous frame's
 * value, then starts the flash and reports the loss. The direction arrives separately through
 * hurtFrom, which is why onGUI can draw the flash without a marker.
 */
#include "game/hunt/player_health.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.hpp"
#include "engine/gui/gui.hpp"
#include "engine/core/registry.hpp"
#include "game/core/hunt_state.hpp"
#include "kit/input_controller.hpp"

namespace tl::game {

namespace {
constexpr float kFullHealth = 100.0f;
constexpr float kBarPerPoint = 2.86f;  // 286 virtual pixels at full health
constexpr float kMarkerReach = 0.42f;  // of the screen from its middle, towards the edge
constexpr float kMarkerSize = 56.0f;
}  // namespace

void PlayerHealth::describe(TypeBuilder<PlayerHealth>& t) {
    t.field("originalWidth", &PlayerHealth::originalWidth)
        .field("originalHeight", &PlayerHealth::originalHeight)
        .field("scale", &PlayerHealth::scale)
        .field("healthbarsize", &PlayerHealth::healthbarsize)
        .shared("playerhealth", &huntState, &HuntState::playerhealth)
        .field("flash", &PlayerHealth::flash)
        .field("marker", &PlayerHealth::marker)
        .field("flashSeconds", &PlayerHealth::flashSeconds)
        .field("flashLeft", &PlayerHealth::flashLeft);
}

void PlayerHealth::onStart() {
    huntState(engine()).playerhealth = kFullHealth;
    lastHealth_ = kFullHealth;
}

void PlayerHealth::hurtFrom(const Vec3& from) {
    attackFrom = from;
    attackKnown = true;
}

Vec2 PlayerHealth::markerPlace(const Vec3& viewPosition, const Quat& viewRotation, const Vec3& from, float w, float h) {
    // Turns the world offset into the view's axes; height is ignored. On 1024 x 768 an attacker
    // directly to the right gives 90 degrees and the place (942.08, 384); one straight ahead gives
    // (512, 61.44).
    const Vec3 local = glm::inverse(viewRotation) * (from - viewPosition);
    const float angle = std::atan2(local.x, local.z);  // 0 ahead, growing to the right
    return Vec2{w * 0.5f + std::sin(angle) * w * kMarkerReach, h * 0.5f - std::cos(angle) * h * kMarkerReach};
}

void PlayerHealth::onUpdate() {
    HuntState& hunt = huntState(engine());
    // Must run before lastHealth_ is updated. A further drop restarts the full flash, while a rise
    // starts none.
    if (hunt.playerhealth < lastHealth_) flashLeft = flashSeconds;
    lastHealth_ = hunt.playerhealth;
    // Unscaled time lets the flash fade even when game time is slowed or stopped.
    if (flashLeft > 0.0f) flashLeft = std::max(0.0f, flashLeft - time().unscaledDeltaTime);
    if (hunt.playerhealth <= 0.0f) {
        // Cleared along with setting the failure, so spent health overrides a success already
        // flagged.
        hunt.missionsuccess = false;
        hunt.missionfailed = true;
    }
}

void PlayerHealth::onGUI() {
    Gui& g = gui();
    // Width and height stretch separately: a 2048 x 768 screen gives factors 2 and 1.
    scale = Vec3{g.screenWidth() / originalWidth, g.screenHeight() / originalHeight, 1.0f};
    const glm::mat4 saved = g.matrix();
    g.setMatrix(glm::scale(glm::mat4(1.0f), scale));
    if (const HuntState& hunt = huntState(engine()); !hunt.gameover)
        healthbarsize = hunt.playerhealth > 0.0f ? hunt.playerhealth * kBarPerPoint : 0.0f;
    if (flashLeft > 0.0f) {
        g.drawTexture({0, 0, originalWidth, originalHeight}, flash);
        const GameObject* view = nullptr;
        if (const auto* input = engine().findObjectOfType<kit::InputController>()) view = &input->gameObject();
        if (attackKnown && view) {
            const Vec2 at = markerPlace(view->position(), view->rotation(), attackFrom, originalWidth, originalHeight);
            g.drawTexture({at.x - kMarkerSize / 2, at.y - kMarkerSize / 2, kMarkerSize, kMarkerSize}, marker);
        }
    }
    // The matrix is shared GUI state, so the caller's value goes back for whatever draws next.
    g.setMatrix(saved);
}

}  // namespace tl::game
