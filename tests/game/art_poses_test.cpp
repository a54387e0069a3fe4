// The game's figures moved by the poses their clips mean, joint by joint:
// what a hunter sees of a walk, a graze, a death and a wing beat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.hpp"
#include "game/art/art.hpp"

namespace tl::game {
namespace {

ClipState clip(const std::string& name, float time) {
    ClipState c;
    c.name = name;
    c.time = time;
    c.weight = 1.0f;
    c.playing = true;
    return c;
}

class ArtPoses : public ::testing::Test {
protected:
    void SetUp() override { registerGameContent(engine); }
    const MeshData& mesh(const std::string& name) { return *engine.meshes().find(name); }
    Pose pose(const std::string& name, float t, const std::string& figure = "stag") {
        return poseFor({clip(name, t)}, 2.8f, engine.poses(), figure);
    }
    // The lowest point of a part, posed, in the figure's space.
    static float lowest(const MeshData& m, const MeshPart& part, const glm::mat4& at) {
        float y = 1e9f;
        for (uint32_t i = part.firstIndex; i < part.firstIndex + part.indexCount; ++i)
            y = std::min(y, (at * glm::vec4(m.vertices[m.indices[i]].position, 1.0f)).y);
        return y;
    }
    Engine engine;
};

struct Swing {
    float least = 1e9f, most = -1e9f;
    void add(float v) { least = std::min(least, v), most = std::max(most, v); }
    float range() const { return most - least; }
};

// One stride of the walk (1/1.6 s), sampled: every leg swings at the hip and
// bends at the knee, fore and hind of a side a quarter apart, the pairs
// opposite, each foot lifted while it comes forward; the body rises and sinks.
TEST_F(ArtPoses, AWalkingStagSwingsItsLegsInTurnAndBobs) {
    const MeshData& stag = mesh("stag");
    constexpr int kSamples = 64;
    constexpr float kStride = 1.0f / 1.6f;
    std::map<const MeshPart*, std::vector<float>> hip;  // the hip's angle, sample by sample
    std::map<const MeshPart*, Swing> knee, foot;
    Swing lift;
    for (int i = 0; i < kSamples; ++i) {
        const Pose p = pose("walk", kStride * static_cast<float>(i) / kSamples);
        lift.add(p.lift);
        for (const MeshPart& part : stag.parts) {
            if (part.joint == Joint::Hip) hip[&part].push_back(partAngle(p, part));
            if (part.joint == Joint::Knee) {
                knee[&part].add(partAngle(p, part));
                foot[&part].add(lowest(stag, part, partMatrix(p, part)));
            }
        }
    }
    ASSERT_EQ(hip.size(), 4u);
    ASSERT_EQ(knee.size(), 4u);
    EXPECT_GT(lift.range(), 0.02f) << "the body bobs";
    auto correlation = [](const std::vector<float>& a, const std::vector<float>& b) {
        float ab = 0, aa = 0, bb = 0;
        for (size_t i = 0; i < a.size(); ++i) ab += a[i] * b[i], aa += a[i] * a[i], bb += b[i] * b[i];
        return ab / std::sqrt(aa * bb);
    };
    for (const auto& [part, angles] : hip) {
        EXPECT_GT(*std::max_element(angles.begin(), angles.end()) - *std::min_element(angles.begin(), angles.end()), 0.5f)
            << "a hip swings both ways";
        for (const auto& [other, theirs] : hip) {
            if (other == part) continue;
            const bool sameSide = (other->pivot.x < 0) == (part->pivot.x < 0);
            const bool sameEnd = (other->pivot.z > 0) == (part->pivot.z > 0);
            const float c = correlation(angles, theirs);
            if (sameEnd) {
                EXPECT_LT(c, -0.95f) << "the two fore (or hind) legs swing opposite ways";
            }
            if (sameSide) {
                EXPECT_NEAR(c, 0.0f, 0.1f) << "fore and hind of a side a quarter stride apart";
            }
        }
    }
    for (const auto& [part, bend] : knee) {
        EXPECT_GT(bend.range(), 0.2f) << "a knee bends and straightens";
        EXPECT_LE(bend.most, 1e-5f) << "never the wrong way";
        EXPECT_LT(foot[part].least, 0.05f) << "the hoof comes down to the ground";
        EXPECT_GT(foot[part].most, 0.08f) << "and is lifted clear of it";
    }
}

// Standing, the head goes down and comes up again; the ears flick. A figure
// whose head has no receiver of its own puts its muzzle to the grass; the
// stag, whose head receiver stands high (HeadReceivers), bows its head in it.
TEST_F(ArtPoses, AnIdleFigureGrazesAndFlicksItsEars) {
    const struct {
        const char* figure;
        float muzzle;  // metres: at least this low at the graze's deepest
    } cases[] = {{"stag", 1.2f}, {"wolf", 0.3f}, {"rabbit", 0.1f}, {"boar", 0.1f}, {"lion", 0.5f}, {"bear", 0.55f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.figure);
        const MeshData& m = mesh(c.figure);
        const auto neck = std::find_if(m.parts.begin(), m.parts.end(), [](const MeshPart& p) { return p.joint == Joint::Neck; });
        ASSERT_NE(neck, m.parts.end());
        // The muzzle: the neck part's point furthest ahead.
        Vec3 nose{0.0f, 0.0f, -1e9f};
        for (uint32_t i = neck->firstIndex; i < neck->firstIndex + neck->indexCount; ++i)
            if (const Vec3& v = m.vertices[m.indices[i]].position; v.z > nose.z && std::abs(v.x) < 0.05f) nose = v;
        Swing head, ears;
        for (float t = 0.0f; t < 7.0f; t += 0.05f) {
            const Pose p = pose("idle", t, c.figure);
            EXPECT_NE(p.stride, Vec2{0.0f}) << "the parts are drawn posed";
            head.add((partMatrix(p, *neck) * glm::vec4(nose, 1.0f)).y);
            ears.add(p.flick);
        }
        EXPECT_LT(head.least, c.muzzle) << "the muzzle down";
        EXPECT_GT(head.most, nose.y - 0.01f) << "and up again, looking round";
        EXPECT_GT(ears.range(), 0.3f);
    }
}

// Dead, the figure lies on its side and its legs are slack: knees folded, still, staying so.
TEST_F(ArtPoses, ADeadWolfsLegsGoSlack) {
    const MeshData& wolf = mesh("wolf");
    const Pose early = pose("die", 0.02f, "wolf"), fallen = pose("die", 0.6f, "wolf"), later = pose("die", 3.0f, "wolf");
    EXPECT_LT(early.limp, 0.05f);
    EXPECT_NEAR(fallen.limp, 1.0f, 1e-4f) << "slack within the fall";
    for (const MeshPart& part : wolf.parts) {
        if (part.joint != Joint::Knee) continue;
        EXPECT_LT(partAngle(fallen, part), -0.5f) << "knees folded";
        EXPECT_EQ(partMatrix(fallen, part), partMatrix(later, part)) << "and lying so";
    }
}

// A bird's wings beat up and down about the shoulder, the tips trailing, then glide.
TEST_F(ArtPoses, BirdsBeatTheirWingsAndGlide) {
    for (const char* bird : {"duck", "eagle"}) {
        SCOPED_TRACE(bird);
        const MeshData& m = mesh(bird);
        const MeshPart* right = nullptr;
        for (const MeshPart& p : m.parts)
            if (p.joint == Joint::Wing && p.side > 0) right = &p;
        ASSERT_NE(right, nullptr);
        Swing beat, glide;
        for (float t = 0.0f; t < 1.0f; t += 0.02f) beat.add(partAngle(pose("fly", t, bird), *right));
        for (float t = 2.4f; t < 2.9f; t += 0.02f) glide.add(partAngle(pose("fly", t, bird), *right));
        EXPECT_GT(beat.range(), 1.2f) << "up and down";
        EXPECT_LT(glide.range(), 0.05f) << "held still in the glide";
        // Up for the right wing is up for the left: mirrored by side.
        const Pose up = pose("fly", 1.0f / 12.0f, bird);
        for (const MeshPart& p : m.parts)
            if (p.joint == Joint::Wing) {
                const Vec3 tip = p.pivot + Vec3{p.side * 0.3f, 0, 0};
                EXPECT_GT((partMatrix(up, p) * glm::vec4(tip, 1.0f)).y, tip.y + 0.1f) << "side " << p.side;
            }
    }
}

// Where index `k` of a mesh drawn part by part, each run of its indices by
// its own matrix, is placed: by its part's turn while a joint turns, else as
// the body (the parts past the segments a figure has move with the body).
glm::mat4 byRuns(const MeshData& m, size_t k, const Pose& p, const glm::mat4& figure) {
    if (!p.movesJoints()) return figure;
    for (size_t i = 0; i < m.parts.size() && i + 1 < static_cast<size_t>(kMaxSegments); ++i)
        if (const MeshPart& part = m.parts[i]; k >= part.firstIndex && k < part.firstIndex + part.indexCount)
            return figure * partMatrix(p, part);
    return figure;
}

// The places of a mesh's indices in the order they were drawn part by part:
// the body's runs, then each part's (a part past the segments a figure has, with the body).
std::vector<size_t> partByPartOrder(const MeshData& m) {
    std::vector<size_t> order;
    std::vector<bool> inPart(m.indices.size(), false);
    for (size_t i = 0; i < m.parts.size() && i + 1 < static_cast<size_t>(kMaxSegments); ++i)
        for (size_t k = m.parts[i].firstIndex; k < m.parts[i].firstIndex + m.parts[i].indexCount; ++k) inPart[k] = true;
    for (size_t k = 0; k < m.indices.size(); ++k)
        if (!inPart[k]) order.push_back(k);
    for (size_t i = 0; i < m.parts.size() && i + 1 < static_cast<size_t>(kMaxSegments); ++i)
        for (size_t k = m.parts[i].firstIndex; k < m.parts[i].firstIndex + m.parts[i].indexCount; ++k) order.push_back(k);
    return order;
}

// Drawn in one piece, each vertex by its segment's matrix, every corner of
// every triangle lands where it did part by part, with its normal and colour,
// and in the same order (where depths tie, the same triangle shows). Returns
// how many vertices had to be copied for a segment of their own.
size_t expectOnePieceAsByRuns(const MeshData& data, const Pose& p, const glm::mat4& figure) {
    MeshData split = data;
    const std::vector<uint8_t> segments = vertexSegments(split);
    std::vector<glm::mat4> placed;
    appendSegments(p, split.parts, figure, placed);
    EXPECT_EQ(placed.size(), static_cast<size_t>(segmentCount(data.parts.size())));
    EXPECT_EQ(segments.size(), split.vertices.size());
    EXPECT_EQ(split.indices.size(), data.indices.size());
    if (segments.size() != split.vertices.size() || split.indices.size() != data.indices.size()) return 0;
    const std::vector<size_t> order = partByPartOrder(data);
    int astray = 0;
    for (size_t j = 0; j < order.size(); ++j) {
        const size_t k = order[j];
        const Vertex &was = data.vertices[data.indices[k]], &is = split.vertices[split.indices[j]];
        const uint8_t segment = segments[split.indices[j]];
        if (segment >= placed.size()) {
            ++astray;
            continue;
        }
        const glm::vec4 at = placed[segment] * glm::vec4(is.position, 1.0f);
        astray += at != byRuns(data, k, p, figure) * glm::vec4(was.position, 1.0f) || is.normal != was.normal ||
                  is.color != was.color;
    }
    EXPECT_EQ(astray, 0) << "corners placed elsewhere than part by part, of " << data.indices.size();
    return split.vertices.size() - data.vertices.size();
}

// A figure is drawn in one draw, its vertices placed by the segment each
// names: every figure, near and far, in every kind of pose, lands as it did
// drawn part by part; and so do meshes the game does not make.
TEST_F(ArtPoses, EveryFigureDrawnInOnePieceIsPosedAsPartByPart) {
    const struct {
        const char* clip;
        float seconds;
    } poses[] = {{"", 0.0f},      {"walk", 0.3f}, {"run", 0.15f},    {"idle", 2.2f},
                 {"bite", 0.3f}, {"die", 1.5f},  {"fly", 0.1f}, {"falling", 0.6f}};
    // Somewhere in the world, turned and grown, as a model's matrix is.
    const glm::mat4 placed = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), Vec3{31.5f, 2.25f, -7.0f}), 2.3f,
                                                    Vec3{0, 1, 0}),
                                        Vec3{1.3f});
    for (const char* name : {"wolf", "stag", "rabbit", "boar", "lion", "bear", "duck", "eagle"})
        for (const MeshData* data : {engine.meshes().find(name), engine.meshes().findFar(name)}) {
            ASSERT_NE(data, nullptr) << name;
            SCOPED_TRACE(std::string(name) + (data == engine.meshes().find(name) ? " near" : " far"));
            EXPECT_LT(data->parts.size(), static_cast<size_t>(kMaxSegments)) << "every part moves";
            for (const auto& c : poses) {
                SCOPED_TRACE(c.clip);
                const Pose p = poseFor({clip(c.clip, c.seconds)}, 1.5f, engine.poses(), name);
                EXPECT_EQ(expectOnePieceAsByRuns(*data, p, placed * poseMatrix(p, 1.5f)), 0u)
                    << "each shape has vertices of its own: a figure is uploaded as built";
            }
        }
    // Not the game's: a corner the body and a leg share, and more legs than the shader holds.
    MeshData shared, centipede;
    MeshBuilder b(shared);
    b.box({0, 1, 0}, {0.5f, 0.2f, 0.5f}, Vec3{0.5f});
    shared.parts.push_back({Vec3{0.2f, 0.8f, 0}, Vec3{1, 0, 0}, 0.25f, 0, 6});  // one face of the box swings
    MeshBuilder c(centipede);
    for (int i = 0; i < kMaxSegments + 4; ++i) {
        c.beginPart({0.0f, 0.5f, 0.1f * static_cast<float>(i)}, 0.13f * static_cast<float>(i));
        c.tube({0.0f, 0.5f, 0.1f * static_cast<float>(i)}, {0.1f, 0.0f, 0.1f * static_cast<float>(i)}, 0.02f, 0.02f, Vec3{0.4f});
        c.endPart();
    }
    const Pose walk = poseFor({clip("walk", 0.3f)}, 1.0f, engine.poses(), "wolf");
    shared.parts.front().indexCount = 3;  // half the face: its two corners on the diagonal are the body's too
    EXPECT_EQ(expectOnePieceAsByRuns(shared, walk, placed), 2u) << "the two corners both use, copied";
    EXPECT_EQ(expectOnePieceAsByRuns(centipede, walk, placed), 0u);
}

}  // namespace
}  // namespace tl::game
