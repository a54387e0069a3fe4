// What every menu screen repeats, written once: the virtual-screen scale of
// the GUI pass, the click that plays only while "FX" holds 1, and leaving the
// scene ("click, wait, busy indicator, load") as a timed routine.
//
//   void Screen::onGUI() {
//       GuiScaleScope scope(gui(), originalWidth, originalHeight);
//       scale = scope.scale();
//       if (gui().button(back, "", menustyle))
//           leaveAfterClick(*this, btnaudio, 1.0f, BusyStyle::Large, SceneTarget(scenes::kNewmenu));
//   }
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <glm/mat4x4.hpp>

#include "engine/core/device.hpp"
#include "engine/core/math.hpp"
#include "engine/core/refs.hpp"
#include "engine/core/routine.hpp"

namespace tl {
class Component;
class Engine;
class Gui;
class KeyStore;
}  // namespace tl

namespace tl::game {

// For the life of the scope the GUI matrix maps a `width` x `height` virtual
// screen onto the real screen; the matrix in force before comes back on exit.
class GuiScaleScope {
public:
    GuiScaleScope(Gui& gui, float width, float height);
    ~GuiScaleScope();
    GuiScaleScope(const GuiScaleScope&) = delete;
    GuiScaleScope& operator=(const GuiScaleScope&) = delete;

    // (real width / virtual width, real height / virtual height, 1).
    Vec3 scale() const { return scale_; }

private:
    Gui& gui_;
    glm::mat4 saved_;
    Vec3 scale_;
};

// A scene to go to, by name or by build index.
struct SceneTarget {
    explicit SceneTarget(std::string_view sceneName) : name(sceneName) {}
    explicit SceneTarget(int index) : buildIndex(index) {}
    std::string name;     // used when buildIndex is negative
    int buildIndex = -1;
};

// Whether sound effects are on ("FX" holds 1).
bool effectsOn(const KeyStore& keys);

// Plays `clip` once on the sound source of `self`'s object when "FX" holds 1.
// Returns whether it was played (false also without a source).
bool playClick(Component& self, const SoundRef& clip);
// The same whatever "FX" holds.
bool playSound(Component& self, const SoundRef& clip);

// Whether the device's back key was pressed this frame and no script took it
// yet; takes it. A screen whose back key has no meaning of its own does what
// its Back button does.
bool takeBackKey(Engine& engine);

// Shows the busy indicator in `busy` (none when empty) and asks for the scene.
void showBusyAndLoad(Engine& engine, std::optional<BusyStyle> busy, const SceneTarget& target);

// The timed routine: play `click` (FX-gated), wait `seconds` of game time,
// show the busy indicator, load `target`. Belongs to `self`, so it is dropped
// with its object. Start it with self.startRoutine(...).
Routine clickWaitLoad(Component& self, SoundRef click, float seconds, std::optional<BusyStyle> busy,
                      SceneTarget target);

// The common back press: with "FX" 1, clickWaitLoad started on `self`;
// with effects off, busy indicator and load at once, without a sound.
void leaveAfterClick(Component& self, const SoundRef& click, float seconds, std::optional<BusyStyle> busy,
                     const SceneTarget& target);

}  // namespace tl::game
