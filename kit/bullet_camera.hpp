// The kill camera: when a shot will strike an animal, it takes the view for a
// short slowed moment in real time: a drawn bullet flies from the muzzle to
// the hit point in `flightSeconds` with the camera `distance` behind it and
// `height` above, then the camera holds on its target (the struck animal, or
// the body the game puts in its place) for `holdSeconds`, and gives the view
// back. The hunt's game time is untouched. A miss never takes the view.
// `show(object)` follows any object the same way for the whole moment.
// While it shows, its own Camera (priority 1) has the view.
#pragma once

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/refs.hpp"

namespace tl {
class Engine;
template <class T> class TypeBuilder;
}

namespace tl::kit {

struct ShotPath;

class BulletCamera : public tl::Component {
public:
    ObjectRef target;      // what the camera looks at once the drawn bullet has arrived
    ObjectRef targetRoot;  // the object whose kill the camera is showing
    float distance = 3.0f;
    float height = 0.5f;
    bool followBullets = true;  // each shot that will strike an animal is shown
    float flightSeconds = 0.8f; // real seconds the drawn bullet takes to the animal
    float holdSeconds = 0.5f;   // then real seconds on the animal
    float viewLeft = 0.0f;      // real seconds the camera keeps the view

    static constexpr int kViewPriority = 1;  // above the player's view

    static void describe(TypeBuilder<BulletCamera>& t);
    // Puts its Camera on the object, switched off until it shows something.
    void onCreate() override;
    void onUpdate() override;

    // Whether a shot of this path is shown: only one that strikes a receiver.
    static bool shows(const ShotPath& path);
    // The kill camera for a shot from `from` that strikes `struck` at `to`.
    void showShot(const Vec3& from, const Vec3& to, ObjectRef struck);
    // Takes the view and follows `object` for the whole moment.
    void show(ObjectRef object);
    // Gives the view back at once.
    void stop();
    bool showing() const { return viewLeft > 0.0f; }
    // Whether the engine's kill camera has the view now: the HUD stands aside for it.
    static bool showingIn(const Engine& engine);
    // Moves to its place now; false when it shows nothing (then it has no view).
    bool follow();
    // The drawn bullet of the shot being shown (absent once it has arrived).
    ObjectRef drawnBullet() const { return drawn_; }

private:
    void place(const Vec3& at, const Vec3& back, const Vec3& lookAt);

    ObjectRef drawn_;
    Vec3 from_{0.0f}, to_{0.0f};
    float clock_ = 0.0f;
    bool shot_ = false;
};

}  // namespace tl::kit
