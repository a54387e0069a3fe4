// Meshes built in code, and what the game registers with an engine: meshes by
// name, the pose each clip means, sound clips by name.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/render/mesh.hpp"
#include "engine/animation/pose.hpp"
#include "engine/audio/sound_library.hpp"

namespace tl {
namespace {

// --- Built meshes --------------------------------------------------------------

// Back faces are culled, so every triangle must turn towards the side its
// normals point to, and closed shapes must point outwards.
TEST(Meshes, EveryTriangleFacesTheWayItsNormalsPoint) {
    const std::vector<std::pair<std::string, MeshData>> meshes = {
        {"box", unitBox()}, {"sphere", unitSphere()}, {"capsule", capsuleMesh(0.5f, 2.0f)},
        {"pine", pineTree(8.0f, 3, false)}, {"snowy pine", pineTree(8.0f, 3, true)},
        {"broadleaf", broadleafTree(7.0f, 4)}, {"rock", rockMesh(1.2f, 5, false)}};
    for (const auto& [name, m] : meshes) {
        int faces = 0;
        // Testing t + 2 against the size skips an unfinished last triangle. It also avoids
        // subtracting from an unsigned size, which would wrap round for an empty mesh.
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const Vertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]], &c = m.vertices[m.indices[t + 2]];
            // The cross product points to the side from which a, b, c run counter-clockwise, and
            // its length is twice the triangle's area. Swapping two indices would flip its sign.
            const Vec3 turn = glm::cross(b.position - a.position, c.position - a.position);
            // A triangle with next to no area has no direction to test, and its dot product near
            // zero would fail the strict check below.
            if (glm::length(turn) < 1e-7f) continue;  // a cone's tip, a pole
            ++faces;
            // Only the sign counts, so the three normals are summed without normalising. The sum
            // stands for the whole face where smooth shading gives each corner its own normal.
            ASSERT_GT(glm::dot(turn, a.normal + b.normal + c.normal), 0.0f) << name << " triangle " << t / 3;
        }
        // A mesh without triangles, or with nothing but degenerate ones, would otherwise pass
        // without a single check.
        EXPECT_GT(faces, 0) << name;
    }
    // This check takes the origin to lie inside the shape. The sum of a triangle's corners is
    // three times its centre, so it points outwards from there, whatever the stored normals say.
    for (const auto& [name, m] : {std::pair{"box", unitBox()}, {"sphere", unitSphere()}, {"rock", rockMesh(1.0f, 9, true)}})
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const Vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                       c = m.vertices[m.indices[t + 2]].position;
            // Degenerate triangles are not skipped here. Their cross product is zero, which is why
            // zero is allowed.
            ASSERT_GE(glm::dot(glm::cross(b - a, c - a), a + b + c), 0.0f) << name << " faces inwards at " << t / 3;
        }
}

TEST(Meshes, UnitShapesHaveTheirSizes) {
    Vec3 lo, hi;
    unitBox().bounds(lo, hi);
    // A half is exact in binary floating point, so the box is compared exactly, while the round
    // shapes get a tolerance.
    EXPECT_EQ(lo, Vec3{-0.5f});
    EXPECT_EQ(hi, Vec3{0.5f});
    unitSphere().bounds(lo, hi);
    EXPECT_NEAR(hi.y, 1.0f, 1e-5f);
    EXPECT_NEAR(lo.y, -1.0f, 1e-5f);
    // The second argument is the whole height, caps included: 3.0 puts the top at 1.5. Were it
    // only the straight part, the caps of radius 0.5 would bring the top to 2.0.
    capsuleMesh(0.5f, 3.0f).bounds(lo, hi);
    EXPECT_NEAR(hi.y, 1.5f, 1e-5f);
    EXPECT_NEAR(lo.y, -1.5f, 1e-5f);
    EXPECT_NEAR(hi.x, 0.5f, 1e-3f);
}

// --- The mesh library ----------------------------------------------------------

TEST(MeshLibrary, BuildsARegisteredMeshOnceOnFirstUse) {
    MeshLibrary library;
    int built = 0;
    library.add("post", [&](MeshBuilder& b) {
        ++built;
        b.box({0, 1, 0}, {0.1f, 1, 0.1f}, Vec3{0.5f});
    });
    library.add("block", unitBox());
    EXPECT_EQ(built, 0) << "nothing is built until asked for";
    // The names come back sorted, not in the order they were added: "post" went in first. Listing
    // them must not build anything either, since the count of builds below is still one.
    EXPECT_EQ(library.names(), (std::vector<std::string>{"block", "post"}));
    // This first find runs the builder. The second must return the same address, and built then
    // shows that the function ran once for both.
    const MeshData* post = library.find("post");
    ASSERT_NE(post, nullptr);
    // A box has six faces of two triangles each.
    EXPECT_EQ(post->triangleCount(), 12u);
    EXPECT_EQ(library.find("post"), post);
    EXPECT_EQ(built, 1);
    ASSERT_NE(library.find("block"), nullptr);
    EXPECT_EQ(library.find("block")->triangleCount(), 12u);

    // Replacing a mesh changes the revision, so whoever uploaded the old one knows.
    const uint64_t before = library.revision();
    // The new mesh is fetched through find again below, and the pointer taken before the
    // replacement is not read any more.
    library.add("post", unitSphere());
    EXPECT_NE(library.revision(), before);
    EXPECT_GT(library.find("post")->triangleCount(), 12u);
}

TEST(MeshLibrary, AnUnknownNameIsOneLogLineAndNoMesh) {
    log::setEcho(false);
    // The log belongs to the process and not to a library, so lines left by earlier tests could be
    // counted below.
    log::clear();
    MeshLibrary library;
    EXPECT_EQ(library.find("dragon"), nullptr);
    // The second request tells a line logged once per name from one logged per call. The has()
    // after it must add no line either.
    EXPECT_EQ(library.find("dragon"), nullptr);
    EXPECT_FALSE(library.has("dragon"));
    int lines = 0;
    for (const std::string& l : log::tail())
        lines += l.find("\"dragon\"") != std::string::npos && l.find("no mesh") != std::string::npos;
    EXPECT_EQ(lines, 1) << "said once, not every frame";
}

TEST(MeshLibrary, EachEngineHasItsOwn) {
    Engine a, b;
    a.meshes().add("wolf", unitBox());
    EXPECT_TRUE(a.meshes().has("wolf"));
    EXPECT_FALSE(b.meshes().has("wolf"));
    // Only one of the two got a mesh. With equal revisions, someone comparing just that number
    // could not tell one engine's meshes from the other's.
    EXPECT_NE(a.meshes().revision(), b.meshes().revision());
}

// --- Poses -----------------------------------------------------------------------

ClipState clip(const char* name, float time, float weight = 1.0f) {
    // Length and start frame keep their defaults here; tests that depend on them set them
    // afterwards.
    ClipState c;
    c.name = name;
    c.time = time;
    c.weight = weight;
    c.playing = true;
    return c;
}

// Holds one table of clip meanings for the pose tests. The names "idle" and "death" are left out
// of it on purpose of the tests below, which use them as clips without a meaning.
class Poses : public ::testing::Test {
protected:
    void SetUp() override {
        table.set("walk", PoseKind::Walk);
        table.set("run", PoseKind::Run);
        table.set("die", PoseKind::Death);
        table.set("bite", PoseKind::Attack);
        table.set("fly", PoseKind::Flap);
        table.set("shot", PoseKind::Fall);
        // This form binds the meaning to one model, so "walk" stands still for "bird" and still
        // walks for the default "deer", which has no entries of its own.
        table.set("bird", "walk", PoseKind::Still);
    }
    Pose pose(std::vector<ClipState> clips, float h = 1.0f, std::string_view mesh = "deer") const {
        return poseFor(clips, h, table, mesh);
    }
    PoseTable table;
};

TEST_F(Poses, AClipMeansWhatTheTableSaysAndTheModelsOwnEntryWins) {
    EXPECT_EQ(table.kindOf("deer", "walk"), PoseKind::Walk);
    EXPECT_EQ(table.kindOf("bird", "walk"), PoseKind::Still);
    EXPECT_EQ(table.kindOf("bird", "run"), PoseKind::Run) << "the model's table falls back to the clip's";
    EXPECT_EQ(table.kindOf("deer", "Walk"), PoseKind::Still) << "names are not guessed at";
    EXPECT_EQ(table.kindOf("deer", "walkabout"), PoseKind::Still);
    EXPECT_EQ(table.kindOf("deer", "death"), PoseKind::Still) << "a clip nobody named stands still";
    EXPECT_EQ(PoseTable{}.kindOf("deer", "walk"), PoseKind::Still);
    for (float t : {0.1f, 0.27f, 0.4f}) EXPECT_EQ(pose({clip("walk", t)}, 1.0f, "bird").lift, 0.0f);
    // Neither name is in the table, so even a "death" two seconds in must give exactly the
    // identity matrix.
    EXPECT_EQ(poseMatrix(pose({clip("death", 2.0f), clip("idle", 0.3f)}), 1.0f), glm::mat4(1.0f));
}

TEST_F(Poses, RunningBobsMoreThanWalkingAndABirdRisesWithItsWings) {
    float run = 0, walk = 0, flapLow = 1, flapHigh = 0;
    // Fifty samples 0.02 s apart cover 0 to 0.98 s, so the extremes are compared rather than
    // single instants, at which a bob may happen to be zero.
    for (int i = 0; i < 50; ++i) {
        const float t = static_cast<float>(i) * 0.02f;
        const Pose r = pose({clip("run", t)}), w = pose({clip("walk", t)}), f = pose({clip("fly", t)});
        EXPECT_GE(r.lift, 0.0f);
        EXPECT_GE(w.lift, 0.0f);
        run = std::max(run, r.lift);
        walk = std::max(walk, w.lift);
        flapLow = std::min(flapLow, f.lift);
        flapHigh = std::max(flapHigh, f.lift);
        EXPECT_EQ(f.roll, 0.0f);
    }
    EXPECT_GT(run, walk);
    EXPECT_GT(walk, 0.0f);
    EXPECT_GE(flapLow, 0.0f);
    // The spread is tested because a constant lift would pass a check of the highest value alone.
    EXPECT_GT(flapHigh - flapLow, 0.02f);
    // A bite pitches down and comes back within its clip.
    ClipState bite = clip("bite", 0.25f);
    // The bite is placed by its share of the clip: 0.25 s of 0.5 s is half way, where the pitch is
    // 0.25, and at the full 0.5 s it is back to 0.
    bite.length = 0.5f;
    EXPECT_NEAR(pose({bite}).pitch, 0.25f, 1e-4f);
    bite.time = 0.5f;
    EXPECT_NEAR(pose({bite}).pitch, 0.0f, 1e-4f);
}

// Legs are parts of a figure: walking swings them, pairs half a stride apart the opposite way.
TEST_F(Poses, WalkAndRunSwingPartsAboutTheirPivotsOpposite) {
    // The two legs differ in side and in phase, 0 against 0.5 of a cycle, which is what makes
    // their angles opposite below.
    const MeshPart left{Vec3{0.1f, 0.5f, 0.3f}, Vec3{1, 0, 0}, 0.0f, 0, 0},
        right{Vec3{-0.1f, 0.5f, 0.3f}, Vec3{1, 0, 0}, 0.5f, 0, 0};
    float walkMost = 0, runMost = 0;
    for (int i = 0; i < 60; ++i) {
        const float t = static_cast<float>(i) * 0.017f;
        const Pose w = pose({clip("walk", t)}), r = pose({clip("run", t)});
        EXPECT_NEAR(partAngle(w, left), -partAngle(w, right), 1e-5f);
        walkMost = std::max(walkMost, std::abs(partAngle(w, left)));
        runMost = std::max(runMost, std::abs(partAngle(r, left)));
        // The pivot stays where it is; the foot below it moves along the figure's length.
        const glm::mat4 m = partMatrix(w, left);
        // The fourth component of 1 lets the matrix's translation act on the point. A turn about
        // the figure's origin instead of the pivot would move it and fail here.
        EXPECT_LT(glm::length(Vec3(m * glm::vec4(left.pivot, 1.0f)) - left.pivot), 1e-5f);
        const Vec3 foot = Vec3(m * glm::vec4(left.pivot - Vec3{0, 0.5f, 0}, 1.0f));
        EXPECT_NEAR(foot.x, left.pivot.x, 1e-5f);
        // A positive angle carries the foot forwards: 0.2 rad on a leg of 0.5 gives about 0.099
        // towards +Z. A plain right-handed turn about +X would take a point below the pivot
        // towards -Z, so the sign matters.
        EXPECT_NEAR(foot.z - left.pivot.z, 0.5f * std::sin(partAngle(w, left)), 1e-4f) << "forward is +Z";
    }
    // Legs that never moved would satisfy every check in the loop, so a real swing is demanded
    // here.
    EXPECT_GT(walkMost, 0.2f);
    EXPECT_GT(runMost, walkMost);
    // Standing, biting or half faded into a walk: still legs, or half the swing.
    for (const char* still : {"idle", "bite"})
        EXPECT_EQ(partAngle(pose({clip(still, 0.3f)}), left), 0.0f) << still;
    // Dying, the legs go slack once and lie so: fore and hind spread apart, not swinging.
    const float slack = partAngle(pose({clip("die", 2.0f)}), left);
    EXPECT_NEAR(partAngle(pose({clip("die", 3.0f)}), left), slack, 1e-6f);
    EXPECT_NEAR(partAngle(pose({clip("die", 2.0f)}), right), -slack, 1e-6f);
    // The size is checked without its sign, and it keeps the two comparisons above from passing on
    // angles of zero.
    EXPECT_GT(std::abs(slack), 0.1f);
    EXPECT_LT(std::abs(partAngle(pose({clip("die", 0.01f)}), left)), 0.01f) << "it starts from the standing legs";
    const float full = partAngle(pose({clip("walk", 0.1f)}), left);
    EXPECT_NEAR(partAngle(pose({clip("walk", 0.1f, 0.5f)}), left), full * 0.5f, 1e-5f);
}

TEST(MeshBuilder, PartsAreRunsOfIndicesAndSurviveAppendAndFarDetail) {
    // The function is never told which detail is wanted, so the simpler far shape has to come from
    // the builder it is handed.
    auto build = [](MeshBuilder& b) {
        b.ellipsoid({0, 1, 0}, {0.3f, 0.3f, 0.6f}, Vec3{0.5f});
        // The pivot is the upper end of the tube that follows, so the leg turns about its top.
        b.beginPart({0.1f, 0.8f, 0.3f}, 0.0f);
        b.tube({0.1f, 0.8f, 0.3f}, {0.1f, 0.0f, 0.3f}, 0.05f, 0.04f, Vec3{0.4f});
        b.beginPart({-0.1f, 0.8f, 0.3f}, 0.5f);  // starting one ends the other
        b.tube({-0.1f, 0.8f, 0.3f}, {-0.1f, 0.0f, 0.3f}, 0.05f, 0.04f, Vec3{0.4f});
        b.endPart();
        b.ellipsoid({0, 1.3f, 0.7f}, Vec3{0.15f}, Vec3{0.5f});
    };
    MeshLibrary library;
    library.add("beast", build);
    // This pointer is read again after findFar has run, so building the far shape must leave the
    // near one in place.
    const MeshData* near = library.find("beast");
    const MeshData* far = library.findFar("beast");
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    ASSERT_EQ(near->parts.size(), 2u);
    ASSERT_EQ(far->parts.size(), 2u) << "a far figure swings its legs too";
    EXPECT_LT(far->triangleCount() * 2, near->triangleCount()) << "far is well under half";
    for (const MeshData* m : {near, far}) {
        EXPECT_LE(m->parts[0].firstIndex + m->parts[0].indexCount, m->parts[1].firstIndex);
        // The strict comparison proves that endPart closed the second leg. Without it the run
        // would take in the head and reach the end of the indices.
        EXPECT_LT(m->parts[1].firstIndex + m->parts[1].indexCount, m->indices.size()) << "the head after the legs";
        EXPECT_EQ(m->parts[1].phase, 0.5f);
    }
    MeshData two;
    two.append(*near);
    two.append(*near);
    ASSERT_EQ(two.parts.size(), 4u);
    // Appending shifts the copy's parts along with its indices: if the mesh has N indices and its
    // first leg starts at k, the second copy's leg starts at N + k.
    EXPECT_EQ(two.parts[2].firstIndex, near->parts[0].firstIndex + near->indices.size());
    // A mesh added as it is has no simpler shape: far is the same mesh.
    library.add("crate", unitBox());
    EXPECT_EQ(library.findFar("crate"), library.find("crate"));
    EXPECT_EQ(library.findFar("nothing"), nullptr);
}

// A full topple is a quarter turn, pi/2, so half way over is pi/4, about 0.785.
TEST_F(Poses, DeathToppleAndFallTipStayUntilAnotherClipStarts) {
    // Half way through the fall it is half way over; a clip of no weight moves nothing.
    EXPECT_NEAR(pose({clip("die", 0.3f)}).roll, 3.14159f / 4, 0.01f);
    // This clip still counts as playing, so its weight of 0 silences it. The ended clips below
    // have weight 0 too but hold their pose, because they are no longer playing.
    EXPECT_EQ(pose({clip("die", 2.0f, 0.0f)}).roll, 0.0f);
    for (const char* name : {"die", "shot"}) {
        SCOPED_TRACE(name);
        // Played once and ended, it keeps its end until another clip starts.
        ClipState ended = clip(name, 1.0f, 0.0f);
        ended.playing = false;
        ended.startFrame = 40;
        const Pose down = pose({ended});
        // Taking the larger of the two lets one check serve both clips, whichever way each goes
        // down.
        EXPECT_GT(std::max(down.roll, down.pitch), 0.9f);
        ClipState later = clip("idle", 0.1f);
        // The later start frame, 90 against 40, is what releases the held pose, even though "idle"
        // has no meaning in the table.
        later.startFrame = 90;
        const Pose up = pose({ended, later});
        EXPECT_EQ(up.roll, 0.0f);
        EXPECT_EQ(up.pitch, 0.0f);
        ClipState never = clip(name, 0.0f, 0.0f);
        // Like an ended clip it is stopped and weightless, but its time is still 0, so there is no
        // end pose to hold.
        never.playing = false;
        const Pose standing = pose({never});
        EXPECT_EQ(standing.roll + standing.pitch, 0.0f) << "never played leaves it standing";
    }
    ClipState died = clip("die", 1.0f, 0.0f);
    died.playing = false;
    died.startFrame = 40;
    EXPECT_NEAR(pose({died}).roll, 3.14159f / 2, 1e-4f);
    EXPECT_EQ(pose({died}).pitch, 0.0f);
}

// --- Sound clips ---------------------------------------------------------------

TEST(SoundLibrary, MakesClipsAtTheAskedRateAndKeepsTheirVolume) {
    SoundLibrary clips;
    std::vector<int> askedRates;
    clips.add("tone", [&](int rate) {
        askedRates.push_back(rate);
        // A tenth of the rate is 0.1 s of sound, so 48000 must give 4800 samples.
        return std::vector<float>(static_cast<size_t>(rate / 10), 0.5f);
    });
    // Samples given at 8 kHz: a ramp, read back at twice the rate.
    clips.add("ramp", std::vector<float>{0.0f, 0.2f, 0.4f, 0.6f}, 8000, 0.3f);
    EXPECT_EQ(clips.names(), (std::vector<std::string>{"ramp", "tone"}));
    EXPECT_EQ(clips.samples("tone", 48000).size(), 4800u);
    // A single entry also shows that adding the clip did not call the function.
    EXPECT_EQ(askedRates, std::vector<int>{48000});
    // At its own rate the clip comes back unchanged, and its volume of 0.3 is not multiplied into
    // the samples.
    EXPECT_EQ(clips.samples("ramp", 8000), (std::vector<float>{0.0f, 0.2f, 0.4f, 0.6f}));
    const auto doubled = clips.samples("ramp", 16000);
    ASSERT_EQ(doubled.size(), 8u);
    // At twice the rate sample i lies at source position i / 2: sample 1 falls midway between 0.0
    // and 0.2, and sample 6 lands on the fourth sample, 0.6.
    EXPECT_FLOAT_EQ(doubled[1], 0.1f);
    EXPECT_FLOAT_EQ(doubled[6], 0.6f);
    EXPECT_FLOAT_EQ(clips.volume("ramp"), 0.3f);
    EXPECT_FLOAT_EQ(clips.volume("tone"), 1.0f);
    // The function would return ten samples for a rate of 100, so an empty result means the rate
    // itself was refused.
    EXPECT_TRUE(clips.samples("tone", 100).empty()) << "a rate no device has";
    EXPECT_TRUE(clips.samples("tone", 1000000).empty());
}

TEST(SoundLibrary, AnUnknownClipIsOneLogLineAndPlaysSilent) {
    log::setEcho(false);
    log::clear();
    Engine engine;
    engine.sounds().add("gunshot", [](int rate) { return std::vector<float>(static_cast<size_t>(rate), 0.1f); });
    EXPECT_TRUE(engine.sounds().samples("no_such_clip", 48000).empty());
    // Casting to a reference throws if the engine has another audio backend, so the test fails
    // here at once.
    auto& audio = dynamic_cast<RecordingAudio&>(engine.audio());
    // Only the addresses matter: they tell the two sources apart.
    int a = 0, b = 0;
    audio.play(&a, SoundRef{"gunshot"}, false, true);
    EXPECT_TRUE(audio.isPlaying(&a));
    audio.play(&a, SoundRef{"no_such_clip"}, false, false);
    EXPECT_FALSE(audio.isPlaying(&a)) << "an unknown clip replaces the main sound with silence";
    audio.play(&b, SoundRef{"no_such_clip"}, false, true);
    EXPECT_FALSE(audio.isPlaying(&b));
    EXPECT_EQ(audio.played(), (std::vector<std::string>{"gunshot", "no_such_clip", "no_such_clip"})) << "requests are kept";
    int lines = 0;
    for (const std::string& l : log::tail()) lines += l.find("no clip \"no_such_clip\"") != std::string::npos;
    // The name was asked for three times, once directly and once for each source, yet it is logged
    // once.
    EXPECT_EQ(lines, 1);
    // A clip registered later plays.
    engine.sounds().add("no_such_clip", std::vector<float>(100, 0.1f), 8000);
    // The earlier failure must not be remembered, or this request would stay silent.
    audio.play(&b, SoundRef{"no_such_clip"}, false, true);
    EXPECT_TRUE(audio.isPlaying(&b));
}

}  // namespace
}  // namespace tl
