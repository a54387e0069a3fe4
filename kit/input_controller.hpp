// The shooting kit's input controller on the player: the view (yaw and
// pitch of the player object itself, which is the camera), aiming by drag,
// and the fire control with the class-wide shot flag the hunt's animals
// listen to. The on-screen shoot button is a UiButton sending "Fire".
#pragma once

#include <string_view>

#include "engine/object.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::kit {

class GunHandle;

// Why the fire control did or did not fire.
enum class FireResult { Fired, HuntRules, Reloading, Empty, NoGun };
// A short text for a result ("fired", "reloading", ...).
const char* fireResultText(FireResult r);

class InputController : public tl::Component {
public:
    // Set by the first accepted shot of a hunt; never cleared during it.
    static inline bool firestatus = false;
    // Shots accepted since the hunt scene started.
    static inline int firecount = 0;

    // The view, mirrored from the object's rotation every frame.
    float yaw = 0.0f;    // degrees about up, from +Z towards +X
    float pitch = 0.0f;  // degrees above the horizon
    float lookSpeed = 0.15f;  // degrees per dragged pixel at the unzoomed field of view
    float minPitch = -80.0f;
    float maxPitch = 80.0f;

    static void describe(TypeBuilder<InputController>& t);
    // Clears the shot flag and counter, asks for 60 frames a second, reads the view.
    void onStart() override;
    // Follows turns made by others (a shooting position that rotates the player).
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

private:
    void readView();
};

}  // namespace tl::kit
