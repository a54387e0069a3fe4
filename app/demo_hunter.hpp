// The headless demo's hunter: between frames it picks an animal in sight (of
// the kind the hunt's hint names, else any, nearest first), aims where it will
// be when the bullet gets there and fires through the kit's fire control, as
// a player (and the driver's tests) would.
// It needs no window: the view is turned with the kit's aimAt, not by a drag.
#pragma once

#include <set>
#include <string>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace tl {
class Engine;
}

namespace tl::app {

class DemoHunter {
public:
    explicit DemoHunter(Engine& engine) : engine_(engine) {}
    // One look between two frames: waits for a shot's outcome, or aims and fires.
    void act();
    // Shots fired so far.
    int shots() const { return shots_; }
    // The animal aimed at now or last (empty before the first).
    const std::string& targetName() const { return targetName_; }

    // Seconds after a shot before the next look: the bullet's flight and the animal's fall.
    static constexpr double kShotWait = 0.5;
    // Shots at one animal before the hunter turns to another for a while.
    static constexpr int kShotsPerTarget = 6;
    // Seconds a hit bird is given to land and count.
    static constexpr double kFallWait = 6.0;

private:
    GameObject* pickTarget();
    bool inSight(const GameObject& animal) const;
    bool keepTarget(GameObject& animal, double t);
    void fireAt(GameObject& animal, const Vec3& velocity);
    int kills() const;

    Engine& engine_;
    ObjectRef target_;
    std::string targetName_;
    Vec3 lastCentre_{0.0f};   // the target's, a frame ago
    int shotsAtTarget_ = 0;
    int killsBefore_ = 0;     // the count when the hunter took this target
    double waitUntil_ = 0.0;  // game time of the next look
    double hitAt_ = -1.0;     // when the target was seen hit, waiting for it to count
    std::set<std::string> counted_;  // killed: never again
    std::set<std::string> givenUp_;  // missed too often; tried again once every other was
    int shots_ = 0;
};

}  // namespace tl::app
