#include "game/hunt/player_health.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/gui.hpp"
#include "engine/registry.hpp"
#include "game/hunt/gui_controller.hpp"

namespace tl::game {

namespace {
constexpr float kFullHealth = 100.0f;
constexpr float kBarPerPoint = 2.86f;  // 286 virtual pixels at full health
}  // namespace

void PlayerHealth::describe(TypeBuilder<PlayerHealth>& t) {
    t.field("originalWidth", &PlayerHealth::originalWidth)
        .field("originalHeight", &PlayerHealth::originalHeight)
        .field("scale", &PlayerHealth::scale)
        .field("healthbarsize", &PlayerHealth::healthbarsize)
        .shared("playerhealth", &PlayerHealth::playerhealth);
}

void PlayerHealth::onStart() { playerhealth = kFullHealth; }

void PlayerHealth::onUpdate() {
    if (playerhealth <= 0.0f) {
        GUI_Controller::missionsuccess = false;
        GUI_Controller::missionfailed = true;
    }
}

void PlayerHealth::onGUI() {
    Gui& g = gui();
    scale = Vec3{g.screenWidth() / originalWidth, g.screenHeight() / originalHeight, 1.0f};
    const glm::mat4 saved = g.matrix();
    g.setMatrix(glm::scale(glm::mat4(1.0f), scale));
    if (!GUI_Controller::gameover) healthbarsize = playerhealth > 0.0f ? playerhealth * kBarPerPoint : 0.0f;
    g.setMatrix(saved);
}

}  // namespace tl::game
