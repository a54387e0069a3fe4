// The shooting kit's input controller on the player: the view (yaw and
// pitch of the player object itself, which carries the view's Camera), and
// the fire control, which raises the engine's shot flag (kit/shot_state.hpp)
// the hunt's animals listen to. Each frame it reads the engine's input: a drag (or the arrow keys)
// aims, a tap that no GUI button took or the fire key fires, the zoom key or
// the right button zooms, the reload key reloads, the pause key pauses (the
// keys are the player's, kit/controls.hpp); with mouse-look the held mouse
// turns the view, and a controller aims with its right stick, zooms with the
// left trigger, fires with the right, reloads with X and pauses with Start. The on-screen shoot button is a UiButton sending "Fire".
#pragma once

#include <string_view>

#include "engine/core/object.hpp"

namespace tl {
template <class T> class TypeBuilder;
class Input;
}

namespace tl::kit {

class GunHandle;

// Why the fire control did or did not fire.
enum class FireResult { Fired, HuntRules, Reloading, Empty, NoGun };
// A short text for a result ("fired", "reloading", ...).
const char* fireResultText(FireResult r);

class InputController : public tl::Component {
public:
    // The view, mirrored from the object's rotation every frame.
    float yaw = 0.0f;    // degrees about up, from +Z towards +X
    float pitch = 0.0f;  // degrees above the horizon
    float lookSpeed = 0.15f;  // degrees per dragged pixel at the unzoomed field of view
    float minPitch = -80.0f;
    float maxPitch = 80.0f;

    static void describe(TypeBuilder<InputController>& t);
    // Puts the view's Camera on the object.
    void onCreate() override;
    // Clears the shot flag and counter, asks for 60 frames a second, reads the view.
    void onStart() override;
    // Follows turns made by others (a shooting position that rotates the player),
    // then acts on the frame's input.
    void onUpdate() override;

    // The fire control: fires through the gun handle unless the hunt, the reload
    // or an empty gun forbids it.
    FireResult fire();
    // The operation bound to the shoot button.
    void Fire() { fire(); }
    // A drag of (dx, dy) screen pixels turns the view, slower through the scope; false when aiming is not allowed.
    bool look(float dx, float dy);
    // The same as an operation, for bindings and the driver's "call".
    void Look(float dx, float dy) { look(dx, dy); }
    // Turns the view to look at a world point (pitch clamped); for tools, not bound by the hunt's rules.
    void aimAt(const Vec3& point);
    // Sets the view (pitch clamped).
    void setView(float yaw, float pitch);

    // Where the view is: the object's position.
    Vec3 viewPosition() const;
    // Where the view looks: the object's forward.
    Vec3 viewForward() const;
    // The gun handle beside this controller, or nullptr.
    GunHandle* gun() const;

    // Movement under which a touch that ends still counts as a tap, in pixels.
    static constexpr float kTapSlop = 8.0f;
    // The arrow keys turn like a drag of this many pixels a second.
    static constexpr float kArrowLookSpeed = 500.0f;
    // The held mouse turns like a drag of this many pixels a pixel moved.
    static constexpr float kMouseLookSpeed = 1.0f;
    // The right stick at full tilt turns like a drag of this many pixels a second.
    static constexpr float kStickLookSpeed = 900.0f;
    // Two fingers spreading (or closing) by this ratio step the scope once.
    static constexpr float kPinchStep = 1.25f;

private:
    void readView();
    void readInput();
    // The aiming touch's drag this frame; `shoot` when it ended as a tap.
    Vec2 readTouches(const Input& in, bool& shoot);
    // Fire, zoom, reload and pause by their bound keys, the mouse, the triggers and the pad.
    void readButtons(Input& in, bool shoot);
    void readPinch(const Input& in);

    // The touch that aims: the first one down, followed until it ends.
    int aimTouch_ = -1;
    Vec2 aimStart_{0.0f}, aimLast_{0.0f};
    float aimTravel_ = 0.0f;
    bool aimOnButton_ = false;
    // Two touches held: their spread when the scope last stepped (0: no pinch).
    float pinchSpread_ = 0.0f;
    bool pinched_ = false;  // the aiming touch took part in a pinch: its end is no tap
    bool fireTrigger_ = false, zoomTrigger_ = false;  // the triggers were pulled last frame
};

}  // namespace tl::kit
