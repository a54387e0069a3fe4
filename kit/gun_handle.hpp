// The shooting kit's gun handle on the player: takes the messages "Shoot",
// "Zoom" and "diszoom" (leave the scope view) and "Reload". It carries the
// guns (objects listed in `guns`, one visible at a time), their magazines,
// the timed reload, the scope's field of view (shown through the object's
// Camera) and the gun sound. A gun object with a Model is the gun held in
// the view (children of the player, so they follow it): drawn only while the
// view is the player's own and not through the scope, and kicked with a shot.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/refs.hpp"
#include "kit/gun_tables.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::kit {

inline constexpr std::string_view kShootMessage = "Shoot";
inline constexpr std::string_view kZoomMessage = "Zoom";
inline constexpr std::string_view kDiszoomMessage = "diszoom";
inline constexpr std::string_view kReloadMessage = "Reload";

class GunHandle : public tl::Component {
public:
    // Set-up.
    std::vector<ObjectRef> guns;     // the gun objects in set-up order: gun 1, 2, ...
    std::vector<int> capacities;     // bullets each gun holds, in the same order
    int defaultMagazine = 5;         // for a gun beyond `capacities`
    float reloadTime = 1.5f;         // seconds of game time
    float normalFov = 60.0f;         // vertical field of view, degrees
    float zoomFov = 12.0f;           // through the scope at its strongest, for a "Gun" outside 1..7
    float recoil = 1.5f;             // degrees the view kicks up at a shot, settling back in a moment
    SoundRef gunshot{"gunshot"};     // played on the object's AudioSource while "FX" is 1
    SoundRef bolt{"bolt_cycle"};     // after a shot that leaves a round
    SoundRef reloadStart{"reload"}, reloadEnd{"reload_close"};  // as a reload starts and ends
    SoundRef zoomClick{"scope_click"};  // each step of the scope
    float hitForce = 150.0f;         // the kit's own bullet values, for a "Gun" outside 1..7
    float shootingForce = 250.0f;
    float firstRayLength = 800.0f;
    TemplateRef bullet;              // optional bullet model; a plain object when unset

    // State.
    int currentGun = 1;              // 1-based, in `guns` order
    int bulletsLoaded = 0;
    bool reloading = false;
    bool zoomed = false;
    int zoomStep = 0;                // index into zoomLevels(): 0 is no zoom
    float fieldOfView = 60.0f;       // what the view shows now
    int shots = 0;                   // bullets fired since the scene started
    std::string lastHit;             // object struck by the last shot's bullet (empty: none yet)

    static void describe(TypeBuilder<GunHandle>& t);
    // Picks the gun by "PlayerGuns", shows only it and loads it.
    void onStart() override;

    // Fires one bullet along the view; nothing while reloading or empty. Reloads when emptied.
    void Shoot();
    void onUpdate() override;

    // Toggles the scope between no zoom and the gun's strongest.
    void Zoom();
    // Leaves the scope.
    void diszoom();
    // Steps the scope's magnification (the wheel, a pinch): up is stronger; clamped.
    void stepZoom(int by);
    void ZoomIn() { stepZoom(1); }
    void ZoomOut() { stepZoom(-1); }
    // The magnifications the scope steps through, 1 (no zoom) first, by "Gun" or the kit's own.
    std::vector<float> zoomLevels() const;
    // The current magnification (1 unzoomed).
    float magnification() const;
    // Starts a timed reload unless one runs or the gun is full.
    void Reload();

    // Whether a shot would leave the gun now.
    bool ready() const { return !reloading && bulletsLoaded > 0; }
    // Bullets a completed reload loads into the current gun.
    int capacity() const;
    // How far the running reload is, 0 to 1 (0 when none runs).
    float reloadProgress() const;
    // The bullet values a shot takes now, by "Gun" or the kit's own.
    BulletValues bulletValues() const;
    // The current gun's object, or nullptr.
    GameObject* currentGunObject() const;
    // How much slower the view turns now (1 unzoomed).
    float lookScale() const { return normalFov > 0.0f ? fieldOfView / normalFov : 1.0f; }

private:
    // The view's field of view and scope go to the object's Camera, and the held gun follows.
    void showView();
    // The held gun drawn or not, as the view is now; `place` moves it with the kick.
    void showHeld(bool place);
    // The muzzle of the held gun in the world while it is drawn (the middle of its
    // mesh's foremost end), else nothing.
    std::optional<Vec3> heldMuzzle();
    void setZoomStep(int step);
    float kick_ = 0.0f;  // degrees of recoil still showing
    Routine reloadRoutine();
    double reloadStarted_ = 0.0;
    Vec3 heldAt_{0.0f};  // the held gun's placing under the player, unkicked
    Quat heldTurn_{1.0f, 0.0f, 0.0f, 0.0f};
    bool held_ = false;  // the placing above is known (from the start on)
    std::optional<Vec3> muzzle_;  // the held gun's muzzle in its own space, found at the first shot
};

}  // namespace tl::kit
