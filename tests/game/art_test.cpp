// The game's figures, poses and sounds as an engine gets them at start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/engine.hpp"
#include "game/art/art.hpp"
#include "kit/shot_effects.hpp"

namespace tl::game {
namespace {

// Checks the meshes, clip poses and sounds that registerGameContent() puts into an engine, both
// against fixed expectations and against the JSON content under TL_CONTENT_DIR. The Art fixture
// fills a new engine before each test, and the tests then read its mesh, pose and sound libraries
// without stepping a frame. readJson() supplies the names from assets.json and the scene files, so
// a name listed there with no counterpart in the engine fails a test. A file that is absent or
// malformed makes the parse throw, which fails the test that asked for it.
nlohmann::json readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

class Art : public ::testing::Test {
protected:
    void SetUp() override { registerGameContent(engine); }
    // A name that is not found is recorded as a failure and answered with the empty mesh, so the
    // caller can go on without a null pointer. The reference must not outlive the fixture.
    const MeshData& mesh(const std::string& name) {
        const MeshData* m = engine.meshes().find(name);
        EXPECT_NE(m, nullptr) << name;
        return m ? *m : empty;
    }
    Engine engine;
    MeshData empty;
};

// --- Figures -------------------------------------------------------------------

TEST_F(Art, FiguresStandOnTheGroundFacingForwardAtTheirSizes) {
    const std::vector<std::string> expected = {"bear", "boar", "duck", "eagle", "lion", "rabbit", "stag", "wolf"};
    // Besides the figures: the guns, and what a shot leaves behind, by the names the kit asks for.
    const std::set<std::string> shot = {std::string(kit::kDustMesh), std::string(kit::kHitMarkMesh),
                                        std::string(kit::kMuzzleFlashMesh), std::string(kit::kTracerMesh),
                                        std::string(kit::kBulletMesh)};
    std::vector<std::string> animals;
    std::set<std::string> effects;
    for (const std::string& n : engine.meshes().names()) {
        if (shot.count(n)) effects.insert(n);
        else if (n.rfind("gun", 0) != 0) animals.push_back(n);
    }
    EXPECT_EQ(animals, expected);
    EXPECT_EQ(effects, shot);
    std::map<std::string, Vec3> top;
    for (const std::string& name : expected) {
        const MeshData& m = mesh(name);
        ASSERT_GT(m.triangleCount(), 100u) << name;
        for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size()) << name;
        for (const Vertex& v : m.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f) << name;
        Vec3 lo, hi;
        m.bounds(lo, hi);
        if (name != "eagle") {
            EXPECT_NEAR(lo.y, 0.0f, 0.03f) << name << " has its feet on its origin";
        }
        EXPECT_GT(hi.z, -lo.z * 0.5f) << name << " faces +Z";
        EXPECT_LT(std::abs(hi.x + lo.x), 0.05f) << name << " is centred left to right";
        top[name] = hi;
    }
    // Recognisable by size: the stag's antlers rise above every head, the rabbit is small.
    EXPECT_GT(top["stag"].y, 2.6f);
    EXPECT_GT(top["stag"].y, top["bear"].y);
    EXPECT_LT(top["rabbit"].y, 0.6f);
    EXPECT_LT(top["duck"].y, top["wolf"].y);
    EXPECT_GT(top["eagle"].x, 1.0f) << "the eagle flies with its wings spread";
}

TEST_F(Art, TheSevenGunsLieAlongZEachItsOwnShape) {
    std::vector<size_t> triangles;
    std::vector<float> lengths;
    for (int n = 1; n <= 7; ++n) {
        const std::string name = "gun" + std::to_string(n);
        ASSERT_TRUE(engine.meshes().has(name)) << name;
        const MeshData& m = mesh(name);
        Vec3 lo, hi;
        m.bounds(lo, hi);
        EXPECT_NEAR(lo.y, 0.0f, 0.03f) << name << " lies on its origin's plane";
        EXPECT_GT(hi.z - lo.z, 4 * (hi.x - lo.x)) << name << " is long along Z";
        EXPECT_GT(hi.z, 0.5f) << name << "'s muzzle points to +Z";
        triangles.push_back(m.triangleCount());
        lengths.push_back(hi.z - lo.z);
    }
    // No two guns alike in both their parts and their length.
    for (size_t i = 0; i < 7; ++i)
        for (size_t j = i + 1; j < 7; ++j)
            EXPECT_FALSE(triangles[i] == triangles[j] && std::abs(lengths[i] - lengths[j]) < 0.01f)
                << "gun" << i + 1 << " and gun" << j + 1;
    EXPECT_GT(lengths[6], lengths[0]) << "the AR 25 is the longest of the line";
    // Held in the hunter's view at every frame, near: cheap beside the frame's 40,000.
    for (size_t t : triangles) EXPECT_LT(t, 800u);
}

// The locker's studio, seen from -Z: the post's top (where a rifle rests) at the
// origin, and a sweep wide and tall enough to fill the view behind it, every
// face of it towards the viewer.
TEST_F(Art, TheStudioSweepsUpBehindThePostARifleRestsOn) {
    const MeshData& m = mesh("gun_stand");
    Vec3 lo, hi;
    m.bounds(lo, hi);
    EXPECT_LT(lo.x, -5.0f);
    EXPECT_GT(hi.x, 5.0f);
    EXPECT_GT(hi.y, 2.5f) << "the wall rises over the view";
    EXPECT_GT(hi.z, 1.5f) << "behind the rifle";
    float post = -1.0f;
    for (const Vertex& v : m.vertices)
        if (std::abs(v.position.x) < 0.05f && std::abs(v.position.z) < 0.05f) post = std::max(post, v.position.y);
    EXPECT_NEAR(post, 0.0f, 1e-4f) << "the post's top is the origin";
    for (const Vertex& v : m.vertices)
        if (std::abs(v.position.x) > 1.0f) {
            EXPECT_LE(v.normal.z, 1e-4f) << "the sweep faces the viewer";
            EXPECT_GE(v.normal.y, -1e-4f);
        }
}

// Walk and run swing the legs: every walker has legs of a hip part (and a knee
// part riding on it), reaching the ground from above; each leg has a partner
// half a stride away, so the legs swing in turn and never all one way.
TEST_F(Art, WalkersHaveLegsThatSwingFromTheirTops) {
    const std::pair<const char*, size_t> walkers[] = {{"wolf", 4}, {"stag", 4}, {"boar", 4}, {"lion", 4},
                                                      {"bear", 4}, {"rabbit", 4}, {"duck", 2}};
    auto hips = [](const MeshData& m) {
        std::vector<const MeshPart*> out;
        for (const MeshPart& p : m.parts)
            if (p.joint == Joint::Hip) out.push_back(&p);
        return out;
    };
    for (const auto& [name, legs] : walkers) {
        SCOPED_TRACE(name);
        const MeshData& m = mesh(name);
        const auto legParts = hips(m);
        ASSERT_EQ(legParts.size(), legs);
        for (const MeshPart* leg : legParts) {
            ASSERT_GT(leg->indexCount, 0u);
            // The leg is its hip and the knee that rides on it.
            float lowest = leg->pivot.y;
            for (const MeshPart& p : m.parts) {
                if (&p != leg && !(p.joint == Joint::Knee && p.parent == leg->pivot)) continue;
                for (uint32_t i = p.firstIndex; i < p.firstIndex + p.indexCount; ++i)
                    lowest = std::min(lowest, m.vertices[m.indices[i]].position.y);
            }
            EXPECT_LT(lowest, 0.03f) << "the leg reaches the ground";
            const bool partner = std::any_of(legParts.begin(), legParts.end(), [&](const MeshPart* o) {
                return std::abs(std::fmod(o->phase - leg->phase + 1.5f, 1.0f)) < 1e-4f;
            });
            EXPECT_TRUE(partner) << "a leg half a stride from the one at " << leg->phase;
        }
        EXPECT_EQ(hips(*engine.meshes().findFar(name)).size(), legs) << "far away too";
        // Far away, fewer parts to draw: the legs and the head still move, the rest rides on them.
        const MeshData& far = *engine.meshes().findFar(name);
        EXPECT_LT(far.parts.size(), m.parts.size());
        EXPECT_EQ(std::count_if(far.parts.begin(), far.parts.end(), [](const MeshPart& p) { return p.joint == Joint::Neck; }), 1);
    }
    EXPECT_TRUE(hips(mesh("eagle")).empty()) << "the eagle flies";
}

// Every species carries its whole skeleton: a neck with the head, ears (birds
// aside) and a tail; knees on every four-legged walker; two-part wings on birds.
TEST_F(Art, EveryFigureHasItsJoints) {
    struct Case {
        const char* name;
        size_t knees, necks, ears, tails, wings, tips;
    } cases[] = {
        {"wolf", 4, 1, 2, 1, 0, 0}, {"stag", 4, 1, 2, 1, 0, 0}, {"rabbit", 4, 1, 2, 1, 0, 0},
        {"boar", 4, 1, 2, 1, 0, 0}, {"lion", 4, 1, 2, 2, 0, 0},  {"bear", 4, 1, 2, 1, 0, 0},
        {"duck", 0, 1, 0, 0, 2, 2}, {"eagle", 0, 1, 0, 0, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<Joint, size_t> n;
        for (const MeshPart& p : mesh(c.name).parts) ++n[p.joint];
        EXPECT_EQ(n[Joint::Knee], c.knees);
        EXPECT_EQ(n[Joint::Neck], c.necks);
        EXPECT_EQ(n[Joint::Ear], c.ears);
        EXPECT_EQ(n[Joint::Tail], c.tails);
        EXPECT_EQ(n[Joint::Wing], c.wings);
        EXPECT_EQ(n[Joint::WingTip], c.tips);
        const size_t near = mesh(c.name).triangleCount(), far = engine.meshes().findFar(c.name)->triangleCount();
        EXPECT_GE(near, 300u);
        EXPECT_LE(near, 1600u);
        EXPECT_LE(far * 4, near) << "the far model is a small share of the near one";
    }
}

// Back faces are culled, so every triangle must turn towards the side its normals point to.
TEST_F(Art, EveryFigureTriangleFacesTheWayItsNormalsPoint) {
    for (const std::string& name : engine.meshes().names()) {
        const MeshData& m = mesh(name);
        int faces = 0;
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const Vertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]], &c = m.vertices[m.indices[t + 2]];
            // The cross product points to the side from which the corners run counter-clockwise:
            // (0,0,0), (1,0,0), (0,1,0) gives (0,0,1). Swapping two corners turns it round.
            const Vec3 turn = glm::cross(b.position - a.position, c.position - a.position);
            // Where corners coincide the product is close to zero and has no usable direction, so
            // the triangle is left out of the count.
            if (glm::length(turn) < 1e-7f) continue;  // a cone's tip, a pole
            ++faces;
            // The sum of the three normals points the same way as their average, and only the sign
            // of the product matters.
            ASSERT_GT(glm::dot(turn, a.normal + b.normal + c.normal), 0.0f) << name << " triangle " << t / 3;
        }
        // Without this a mesh with no triangles, or with nothing but skipped ones, would pass.
        EXPECT_GT(faces, 0) << name;
    }
}

TEST_F(Art, EveryMeshOfTheAssetsIsAFigure) {
    const auto assets = readJson(std::filesystem::path(TL_CONTENT_DIR) / "assets.json");
    // Checked in one direction: the engine may hold meshes that the assets do not list.
    for (auto it = assets["meshes"].begin(); it != assets["meshes"].end(); ++it)
        EXPECT_TRUE(engine.meshes().has(it.key())) << it.key();
}

// --- Poses ---------------------------------------------------------------------

ClipState clip(const std::string& name, float time, float weight = 1.0f) {
    ClipState c;
    c.name = name;
    c.time = time;
    c.weight = weight;
    c.playing = true;
    return c;
}

// Every clip the scenes list means a pose; a clip added to a scene must be given one here.
TEST_F(Art, EveryClipOfTheScenesHasItsPose) {
    const std::map<std::string, PoseKind> expected = {
        {"walk", PoseKind::Walk},           {"run", PoseKind::Run},        {"Run", PoseKind::Run},
        {"idle", PoseKind::Graze},          {"idle4Legs", PoseKind::Graze}, {"bite", PoseKind::Attack},
        {"clawsAttackCombo", PoseKind::Attack}, {"2LegsBiteAttack", PoseKind::Attack}, {"die", PoseKind::Death},
        {"death", PoseKind::Death},         {"4LegsDeath", PoseKind::Death},
        {"fly", PoseKind::Flap},            {"flyNormal", PoseKind::Flap}, {"falling", PoseKind::Fall},
        {"FallingToHitTheFloor", PoseKind::Fall}, {"hitTheGround", PoseKind::Fall},
    };
    for (const auto& [name, kind] : expected) EXPECT_EQ(engine.poses().kindOf("wolf", name), kind) << name;
    std::set<std::string> listed;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            if (auto c = j.find("clips"); c != j.end() && c->is_array())
                for (const auto& n : *c)
                    if (n.is_string()) listed.insert(n.get<std::string>());
            for (const auto& v : j) walk(v);
        } else if (j.is_array()) {
            for (const auto& v : j) walk(v);
        }
    };
    for (const auto& dir : {"scenes", "parts"})
        for (const auto& f : std::filesystem::directory_iterator(std::filesystem::path(TL_CONTENT_DIR) / dir))
            walk(readJson(f.path()));
    ASSERT_FALSE(listed.empty());
    for (const std::string& name : listed) EXPECT_TRUE(expected.count(name)) << name << " is in a scene but has no pose here";
}

TEST_F(Art, ADeadFigureLiesOnItsSideOnTheGround) {
    const MeshData& wolf = mesh("wolf");
    Vec3 lo, hi;
    wolf.bounds(lo, hi);
    const float h = hi.y - lo.y;
    for (const char* death : {"die", "death", "4LegsDeath"}) {
        const glm::mat4 m = poseMatrix(poseFor({clip(death, 2.0f)}, h, engine.poses(), "wolf"), h);
        // The mat3 drops the translation, leaving the turn alone. An up vector with no y left
        // means that the body has tipped through a right angle.
        const Vec3 up = glm::mat3(m) * kUp;
        EXPECT_NEAR(up.y, 0.0f, 1e-5f) << death << ": on its side";
        // The extremes start the wrong way round, so the first vertex replaces both.
        Vec3 low{1e9f}, high{-1e9f};
        for (const Vertex& v : wolf.vertices) {
            const Vec3 p = Vec3(m * glm::vec4(v.position, 1.0f));
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
        EXPECT_NEAR(low.y, 0.0f, 0.12f) << death << ": resting on the ground, not in it";
        EXPECT_LT(high.y, 0.6f * h) << death;
    }
    // A still pose must give the exact identity, so an idle figure is drawn just as it was
    // modelled.
    EXPECT_EQ(poseMatrix(poseFor({clip("idle", 2.0f)}, h, engine.poses(), "wolf"), h), glm::mat4(1.0f));
}

// --- Sounds --------------------------------------------------------------------

TEST_F(Art, EveryClipOfTheAssetsIsMadeAudibleAndTheSameEachTime) {
    const auto assets = readJson(std::filesystem::path(TL_CONTENT_DIR) / "assets.json");
    const SoundLibrary& clips = engine.sounds();
    for (auto it = assets["sounds"].begin(); it != assets["sounds"].end(); ++it) {
        ASSERT_TRUE(clips.has(it.key())) << it.key() << " is listed in assets.json but not made";
        const auto a = clips.samples(it.key(), 48000);
        // 48000 / 50 is 960 samples, so each sound must last longer than 20 ms.
        ASSERT_GT(a.size(), 48000u / 50) << it.key();
        float peak = 0, energy = 0;
        for (float v : a) {
            peak = std::max(peak, std::abs(v));
            energy += v * v;
        }
        EXPECT_LE(peak, 1.0f) << it.key();
        if (it.key() != "music_loop") {  // the music is quiet by design (below)
            EXPECT_GT(peak, 0.3f) << it.key();
        }
        // A single full-scale sample has an energy of 1, so a lone click is not enough to pass.
        EXPECT_GT(energy, 1.0f) << it.key();
        // Asking again must give identical samples, so the making of a sound may not depend on
        // earlier calls or on unseeded chance.
        EXPECT_EQ(a, clips.samples(it.key(), 48000)) << it.key();
    }
    for (const char* animal : {"wolf", "stag", "rabbit", "boar", "duck", "eagle", "lion", "bear"})
        EXPECT_TRUE(clips.has(std::string(animal) + "_call")) << animal;
    EXPECT_EQ(clips.samples("clock_tick", 44100).size(), 44100u) << "a one-second loop ticks once a second";
}

TEST_F(Art, TheMusicLoopHasNoSeamAndIsQuiet) {
    const auto m = engine.sounds().samples("music_loop", 48000);
    // 16 seconds at 48000 samples a second, 768000 in all.
    ASSERT_EQ(m.size(), 16u * 48000u);
    // Across the wrap the step is no bigger than between neighbours inside the loop.
    float largest = 0;
    for (size_t i = 1; i < m.size(); ++i) largest = std::max(largest, std::abs(m[i] - m[i - 1]));
    // Playback goes from the last sample straight to the first, so a larger step here than
    // anywhere inside would be heard as a click on each round.
    EXPECT_LE(std::abs(m.front() - m.back()), largest);
    EXPECT_LT(*std::max_element(m.begin(), m.end()), 0.3f) << "quiet";
    EXPECT_FLOAT_EQ(engine.sounds().volume("music_loop"), 0.5f) << "under the effects";
}

}  // namespace
}  // namespace tl::game
