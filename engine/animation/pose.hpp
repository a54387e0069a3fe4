// How a figure moves for the clips its Animation plays, until the figures
// have skeletons: the whole body bobs, pitches or topples, and the parts a
// figure marks (its legs) swing with walk and run. Which pose a clip
// means is the game's to say (per clip name, or per model and clip); a clip
// nobody named leaves the figure still.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/animation/animation.hpp"
#include "engine/render/mesh.hpp"

namespace tl {

enum class PoseKind {
    Still,   // no movement of the whole body
    Walk,    // a small bob, the legs swing
    Run,     // a larger, faster bob, the legs swing wider
    Attack,  // pitches nose down and back once per clip length
    Death,   // topples onto its side and stays down after the clip
    Flap,    // a bird's quick rise and sink with each wing beat
    Fall,    // tips nose down and stays so after the clip
    Graze,   // stands; the head goes down to graze and up again, ears and tail flick
};

// Which pose each clip means.
class PoseTable {
public:
    // For every model.
    void set(const std::string& clip, PoseKind kind) { byClip_[clip] = kind; }
    // For the models of one mesh only; wins over the clip's pose for every model.
    void set(const std::string& mesh, const std::string& clip, PoseKind kind) { byModel_[mesh][clip] = kind; }
    // The pose of a clip on a model of that mesh: the model's own, else the clip's, else Still.
    PoseKind kindOf(std::string_view mesh, std::string_view clip) const;

private:
    using Kinds = std::map<std::string, PoseKind, std::less<>>;
    Kinds byClip_;
    std::map<std::string, Kinds, std::less<>> byModel_;
};

struct Pose {
    float lift = 0.0f;   // metres up
    float pitch = 0.0f;  // radians, nose down positive
    float roll = 0.0f;   // radians onto the figure's side
    // The legs' swing as a phasor (amplitude times sine and cosine of the
    // gait's phase), so weighted clips add up; see partAngle.
    Vec2 stride{0.0f};
    // The joints of a figure's skeleton (see Joint) besides the hips.
    float bend = 0.0f;    // knees: their bend as a share of the hip's swing while the leg comes forward
    float graze = 0.0f;   // neck down, radians
    float flick = 0.0f;   // ears and tail, radians
    float limp = 0.0f;    // 0..1: the legs slack, as in death
    Vec2 beat{0.0f};      // the wings' beat as a phasor, as stride is the legs'

    // True when some joint is turned, so the figure's parts must be placed one by one.
    bool movesJoints() const {
        return stride != Vec2{0.0f} || beat != Vec2{0.0f} || bend != 0.0f || graze != 0.0f || flick != 0.0f ||
               limp != 0.0f;
    }
};

// The weighted pose of the playing clips of a figure of mesh `mesh`, `height` metres tall.
Pose poseFor(const std::vector<ClipState>& clips, float height, const PoseTable& table, std::string_view mesh);
// The pose as a transform in the figure's space (feet on the origin, facing +Z).
glm::mat4 poseMatrix(const Pose& pose, float height);
// How far a part of the figure turns in this pose, radians (forward positive):
// a hip's swing, a knee's bend, a neck's dip, an ear's or a wing's lift.
float partAngle(const Pose& pose, const MeshPart& part);
// The part's turn in the figure's space (before poseMatrix): about its pivot,
// after the joint it rides on.
glm::mat4 partMatrix(const Pose& pose, const MeshPart& part);
// Appends where each segment of a figure of these parts is in this pose (see
// vertexSegments), `figure` being the figure's own transform, posed: the body
// at `figure`, part i at `figure` times its partMatrix (parts past the
// segments a figure has, with the body). segmentCount(parts.size()) matrices.
void appendSegments(const Pose& pose, const std::vector<MeshPart>& parts, const glm::mat4& figure,
                    std::vector<glm::mat4>& out);

}  // namespace tl
