// How a figure moves for the clips its Animation plays, until the figures
// have skeletons: the whole body bobs while walking or running, pitches into
// a bite or an attack, and topples onto its side when it dies.
#pragma once

#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/animation.hpp"

namespace tl::platform {

struct Pose {
    float lift = 0.0f;   // metres up
    float pitch = 0.0f;  // radians, nose down positive
    float roll = 0.0f;   // radians onto the figure's side
};

// The weighted pose of the playing clips of a figure `height` metres tall.
Pose poseFor(const std::vector<ClipState>& clips, float height);
// The pose as a transform in the figure's space (feet on the origin, facing +Z).
glm::mat4 poseMatrix(const Pose& pose, float height);

}  // namespace tl::platform
