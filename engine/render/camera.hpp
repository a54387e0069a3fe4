// Where the view is drawn from: a Camera on an object gives its position and
// rotation (+Z forward), its vertical field of view and whether the scope is
// up. The view is the live camera of highest priority; among equals, the one
// enabled last.
#pragma once

#include <cstdint>

#include "engine/core/object.hpp"

namespace tl {

template <class T> class TypeBuilder;

class Camera : public Component {
public:
    static constexpr float kDefaultFieldOfView = 60.0f;

    float fieldOfView = kDefaultFieldOfView;  // vertical, degrees
    bool scope = false;                       // the view is through a scope
    int priority = 0;
    float kickPitch = 0.0f;                   // degrees the view is tipped up on top of its object (a recoil)

    static void describe(TypeBuilder<Camera>& t);
    void onEnable() override;

    // The camera the view is drawn from, or nullptr.
    static const Camera* active(const Engine& engine);
    // How many times any camera has been enabled: while it and the chosen
    // camera's state stay the same, so does the choice.
    static uint64_t enableCount();

private:
    uint64_t enabledOrder_ = 0;
};

}  // namespace tl
