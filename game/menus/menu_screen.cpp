/*
 * Holds the steps the menu screens share: scaling the GUI pass, gating the click on the effects
 * setting, claiming the back key and leaving a scene. leaveAfterClick ties them together, running
 * the timed routine or going straight to showBusyAndLoad.
 */
#include "game/menus/menu_screen.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/gui/gui.hpp"
#include "engine/input/input.hpp"
#include "engine/store/key_store.hpp"
#include "engine/core/object.hpp"
#include "game/core/keys.hpp"

namespace tl::game {

GuiScaleScope::GuiScaleScope(Gui& gui, float width, float height)
    : gui_(gui),
      saved_(gui.matrix()),
      scale_{gui.screenWidth() / width, gui.screenHeight() / height, 1.0f} {
    // Replaces the matrix instead of multiplying it, so nested scopes do not add up. A 2048 x 1536
    // screen with a 1024 x 768 virtual one gives the scale (2, 2, 1).
    gui_.setMatrix(glm::scale(glm::mat4(1.0f), scale_));
}

GuiScaleScope::~GuiScaleScope() { gui_.setMatrix(saved_); }

bool effectsOn(const KeyStore& keys) { return keys.getInt(keys::kFX) == 1; }

bool playClick(Component& self, const SoundRef& clip) { return effectsOn(self.keys()) && playSound(self, clip); }

bool playSound(Component& self, const SoundRef& clip) {
    auto* source = self.gameObject().getComponent<AudioSource>();
    if (!source) return false;
    source->PlayOneShot(clip);
    return true;
}

bool takeBackKey(Engine& engine) {
    Input& in = engine.input();
    // A window's close is the app's: it ends the game from any menu.
    if (!in.backPressed() || in.backConsumed() || in.closeRequested()) return false;
    in.consumeBack();
    return true;
}

void showBusyAndLoad(Engine& engine, std::optional<BusyStyle> busy, const SceneTarget& target) {
    if (busy) engine.device().showBusy(*busy);
    if (target.buildIndex >= 0)
        engine.loadScene(target.buildIndex);
    else
        engine.loadScene(target.name);
}

// The clip and the target are taken by value because the routine runs on after the caller's own
// have gone.
Routine clickWaitLoad(Component& self, SoundRef click, float seconds, std::optional<BusyStyle> busy,
                      SceneTarget target) {
    playClick(self, click);
    co_await wait(seconds);
    showBusyAndLoad(self.engine(), busy, target);
}

void leaveAfterClick(Component& self, const SoundRef& click, float seconds, std::optional<BusyStyle> busy,
                     const SceneTarget& target) {
    // With effects off there is no click to wait for, so the delay is dropped too.
    if (effectsOn(self.keys()))
        self.startRoutine(clickWaitLoad(self, click, seconds, busy, target));
    else
        showBusyAndLoad(self.engine(), busy, target);
}

}  // namespace tl::game
