/*
 * Builds terrains in engines that read from a temporary content folder and checks their height
 * grids, sampled heights and normals, mostly against values worked out by hand. A test writes any
 * picture it needs first, then makeTerrain sets the fields inside a build, so the ground is made
 * from the finished fields. Grid heights run from 0 to 1, row by row along z; sampling scales them
 * by the height in size and adds the terrain's own y. The rest covers the fallback for pictures
 * that cannot be used and which terrain the engine calls active.
 */
#include "engine/terrain/terrain.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/scene_loader.hpp"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

namespace fs = std::filesystem;
using tl::GameObject;
using tl::Terrain;
using tl::Vec3;

// The log is emptied for every test because some judge by its lines. Engines are locals of the
// tests, so they are gone before the destructor deletes the folder.
class TerrainTest : public ::testing::Test {
protected:
    TerrainTest() {
        tl::log::setEcho(false);
        tl::log::clear();
        tl::registerEngineTypes();
        // The process id keeps test processes that run side by side out of each other's folder.
        content_ = fs::temp_directory_path() / ("tl_terrain_test_" + std::to_string(getpid()));
        fs::create_directories(content_ / "terrain");
    }
    ~TerrainTest() override { fs::remove_all(content_); }

    std::unique_ptr<tl::Engine> makeEngine() {
        tl::EngineConfig config;
        config.scenes = std::make_unique<tl::FileSceneSource>(content_);
        return std::make_unique<tl::Engine>(std::move(config));
    }
    // Builds a terrain the way a scene file does: fields first, then the hooks.
    Terrain& makeTerrain(tl::Engine& engine, Vec3 position, const std::function<void(Terrain&)>& setUp) {
        // The component is added inside the build, so its hooks wait for endBuild and see the
        // fields set by setUp. Heights may be read only after that. The reference stays good until
        // the terrain is removed or the engine goes.
        engine.beginBuild();
        GameObject& o = engine.createObject("Ground");
        o.setPosition(position);
        Terrain& t = engine.addComponent<Terrain>(o, "Terrain");
        setUp(t);
        engine.endBuild();
        return t;
    }
    // Writes an 8-bit greyscale PNG under the content folder.
    void writePng(const std::string& name, int w, int h, const std::vector<unsigned char>& grey) {
        // A failed ASSERT leaves just this helper, not the test that called it. The last argument
        // is the bytes per row, equal to w for one channel.
        ASSERT_TRUE(stbi_write_png((content_ / name).string().c_str(), w, h, 1, grey.data(), w));
    }

    fs::path content_;
};

TEST_F(TerrainTest, GeneratedGroundIsTheSameForTheSameSeed) {
    auto e1 = makeEngine();
    auto e2 = makeEngine();
    auto setUp = [](int seed) { return [seed](Terrain& t) { t.seed = seed; t.resolution = 65; t.roughness = 0.7f; }; };
    // Plain auto copies the grid, so the comparison does not depend on the terrains. The second
    // and third share an engine and differ only in seed.
    const auto a = makeTerrain(*e1, {}, setUp(7)).heights();
    const auto b = makeTerrain(*e2, {}, setUp(7)).heights();
    const auto c = makeTerrain(*e2, {}, setUp(8)).heights();
    ASSERT_EQ(a.size(), 65u * 65u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // The whole height range is used, and no sample leaves it.
    const auto [lo, hi] = std::minmax_element(a.begin(), a.end());
    // The lowest sample is exactly 0 and the highest exactly 1, so the raw ground is stretched to
    // fill the range.
    EXPECT_FLOAT_EQ(*lo, 0.0f);
    EXPECT_FLOAT_EQ(*hi, 1.0f);
}

TEST_F(TerrainTest, ResolutionChangesTheSamplingNotTheGround) {
    auto engine = makeEngine();
    const auto coarse = makeTerrain(*engine, {}, [](Terrain& t) { t.resolution = 33; t.seed = 3; }).heights();
    const auto fine = makeTerrain(*engine, {}, [](Terrain& t) { t.resolution = 65; t.seed = 3; }).heights();
    // Every coarse sample lies on a fine one; both are stretched to 0..1 over
    // slightly different extremes, so compare their shapes loosely.
    double worst = 0.0;
    // 33 samples span 32 steps and 65 span 64, so coarse sample i lies on fine sample 2i. Coarse
    // (5, 3) at index 104 is compared with fine (10, 6) at index 400.
    for (int z = 0; z < 33; ++z)
        for (int x = 0; x < 33; ++x)
            worst = std::max(worst, static_cast<double>(std::fabs(coarse[z * 33 + x] - fine[(2 * z) * 65 + 2 * x])));
    EXPECT_LT(worst, 0.1);
}

TEST_F(TerrainTest, FlattenPullsEveryHeightToTheMiddle) {
    auto engine = makeEngine();
    const auto flat = makeTerrain(*engine, {}, [](Terrain& t) { t.resolution = 17; t.flatten = 1.0f; }).heights();
    for (float h : flat) ASSERT_FLOAT_EQ(h, 0.5f);
    // Half flattening halves each height's distance from 0.5: 0 becomes 0.25 and 1 becomes 0.75.
    const auto half = makeTerrain(*engine, {}, [](Terrain& t) { t.resolution = 17; t.flatten = 0.5f; }).heights();
    const auto [lo, hi] = std::minmax_element(half.begin(), half.end());
    EXPECT_FLOAT_EQ(*lo, 0.25f);
    EXPECT_FLOAT_EQ(*hi, 0.75f);
}

// A 3 x 3 image gives a 3 x 3 grid whose samples are the pixels themselves.
TEST_F(TerrainTest, SampleHeightIsBilinearBetweenSamplesAndFlatOutside) {
    // A pixel divided by 255 and multiplied by the height of 10 gives metres above the base: 51 is
    // 2, 102 is 4, 153 is 6, 204 is 8. The first image row lies at the low z edge.
    writePng("terrain/steps.png", 3, 3, {0, 51, 102,  //
                                         153, 204, 255,  //
                                         0, 0, 255});
    auto engine = makeEngine();
    const Vec3 origin{100, 5, -50};
    Terrain& t = makeTerrain(*engine, origin, [](Terrain& t) {
        t.heightmap = "terrain/steps.png";
        t.resolution = 3;
        t.size = {20, 10, 40};  // cells of 10 x 20
    });
    // A picture that failed to load would be replaced by generated ground, and the heights below
    // would then fail for a misleading reason.
    ASSERT_FALSE(tl::log::contains("cannot read"));
    struct Case { float x, z, height; };
    for (const Case& c : {
             Case{0, 0, 0.0f}, Case{10, 0, 2.0f}, Case{20, 0, 4.0f},    // grid points of the first row
             Case{10, 20, 8.0f}, Case{20, 40, 10.0f},                   // inner and far corner
             Case{5, 0, 1.0f},                                          // between two along x
             Case{0, 10, 3.0f},                                         // between two along z
             Case{5, 10, (0.0f + 2.0f + 6.0f + 8.0f) / 4.0f},           // the middle of a cell
             Case{15, 30, (8.0f + 10.0f + 0.0f + 10.0f) / 4.0f},
         }) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.z);
        // The 123 shows that the y of the asked point plays no part. At (5, 10) the corners 0, 2,
        // 6 and 8 average 4, so the answer is 5 + 4 = 9.
        EXPECT_NEAR(t.sampleHeight(origin + Vec3{c.x, 123.0f, c.z}), origin.y + c.height, 1e-4f);
    }
    // Just past an edge the answer is the terrain's base height, with no stretching of the border
    // samples. The far edges themselves still count as inside, as the point (20, 40) above shows.
    for (const Vec3& outside : {Vec3{-0.01f, 0, 5}, Vec3{20.01f, 0, 5}, Vec3{5, 0, -1}, Vec3{5, 0, 41}})
        EXPECT_EQ(t.sampleHeight(origin + outside), origin.y);
    EXPECT_EQ(t.normalAt(origin + Vec3{-5, 0, 0}), tl::kUp);
}

// A walker's kept cell gives exactly the heights of a fresh sample, across
// cells, after a rebuild of the same terrain and when handed to another one.
TEST_F(TerrainTest, KeptCellSamplesExactlyAsAFreshOne) {
    auto engine = makeEngine();
    Terrain& a = makeTerrain(*engine, {-10, 2, -10}, [](Terrain& t) {
        t.size = {40, 15, 40};
        t.resolution = 33;
    });
    Terrain& b = makeTerrain(*engine, {-10, 0, -10}, [](Terrain& t) {
        t.size = {40, 15, 40};
        t.resolution = 33;
        t.seed = 9;
    });
    // One cell is handed through every walk on purpose, so each begins with whatever the last one
    // left in it.
    tl::TerrainCell cell;
    auto walk = [&](const Terrain& t, const char* what) {
        for (int i = 0; i <= 400; ++i) {
            // x runs from -12 to 40 over a field from -10 to 30, so the walk enters at step 16 and
            // is out again from step 324. Equality is exact, so both ways of sampling must give
            // the same float, not just a close one.
            const Vec3 p{-12.0f + i * 0.13f, 0.0f, -9.0f + i * 0.07f};  // in and out of the field
            ASSERT_EQ(t.sampleHeight(p, cell), t.sampleHeight(p)) << what << " step " << i;
        }
    };
    walk(a, "first walk");
    walk(a, "again");
    // The new seed shows in the heights only through rebuild. The same cell then has other
    // corners, which a stale copy would miss.
    a.seed = 5;
    a.rebuild();
    walk(a, "after a rebuild");
    // Same size, resolution and ground position as the first, so cell numbers coincide while
    // heights and base differ. A cell that did not notice the change of terrain would be caught.
    walk(b, "on another terrain");
    // Moved without a rebuild: the grid is unchanged, but each point now falls elsewhere in it.
    a.gameObject().setPosition({-7, 2, -11});
    walk(a, "on the moved terrain");
}

// Every cell, tile edges and the field's last row and column included, reads
// its own four corners of heights().
TEST_F(TerrainTest, EveryCellSamplesItsOwnCorners) {
    auto engine = makeEngine();
    // Resolution 2 is the smallest case, a single cell; 34 and 36 give 33 and 35 cells a side.
    for (const int resolution : {2, 5, 34, 36}) {
        Terrain& t = makeTerrain(*engine, {3, 1, -4}, [&](Terrain& t) {
            t.size = {50, 8, 30};
            t.resolution = resolution;
        });
        const auto& h = t.heights();
        const int side = t.samplesPerSide();
        const float cx = 50.0f / (side - 1), cz = 30.0f / (side - 1);
        for (int z = 0; z + 1 < side; ++z)
            for (int x = 0; x + 1 < side; ++x) {
                const auto at = [&](int i, int j) { return h[static_cast<size_t>(j) * side + i]; };
                // A point a quarter into the cell, so each corner weighs differently.
                const float expected = 0.5625f * at(x, z) + 0.1875f * at(x + 1, z) + 0.1875f * at(x, z + 1) +
                                       0.0625f * at(x + 1, z + 1);
                const Vec3 p{3 + (x + 0.25f) * cx, 0, -4 + (z + 0.25f) * cz};
                // The base y of 1 plus the grid height times the size's 8.
                ASSERT_NEAR(t.sampleHeight(p), 1 + expected * 8, 1e-4f) << resolution << ": cell " << x << "," << z;
            }
        engine->remove(t.gameObject());
    }
}

TEST_F(TerrainTest, NormalFollowsTheSlope) {
    // Heights rise by 1 per 10 along x and stay level along z.
    writePng("terrain/ramp.png", 2, 2, {0, 255, 0, 255});
    auto engine = makeEngine();
    Terrain& t = makeTerrain(*engine, {}, [](Terrain& t) {
        t.heightmap = "terrain/ramp.png";
        t.resolution = 5;
        t.size = {10, 1, 10};
    });
    // A slope of 0.1 along x tilts the normal to (-0.1, 1, 0) before normalizing. The point is off
    // the grid lines in both axes, whose spacing is 2.5, so the normal holds between samples too.
    const Vec3 n = t.normalAt({3, 0, 7});
    EXPECT_NEAR(glm::length(n - glm::normalize(Vec3{-0.1f, 1, 0})), 0.0f, 1e-5f);
    EXPECT_NEAR(t.sampleHeight({3, 0, 7}), 0.3f, 1e-5f);
}

TEST_F(TerrainTest, ImageIsResampledToTheResolution) {
    writePng("terrain/two.png", 2, 1, {0, 255});
    auto engine = makeEngine();
    Terrain& t = makeTerrain(*engine, {}, [](Terrain& t) {
        t.heightmap = "terrain/two.png";
        t.resolution = 5;
    });
    ASSERT_EQ(t.samplesPerSide(), 5);
    const std::vector<float> row(t.heights().begin(), t.heights().begin() + 5);
    // The two pixels sit on the field's opposite edges, so sample i of 5 is i / 4.
    const std::vector<float> expected{0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(row[i], expected[i], 1e-6f);
    EXPECT_NEAR(t.heights()[4 * 5 + 2], 0.5f, 1e-6f);  // one image row serves every z
}

// Whatever the file, reading it never hangs, never leaves the content folder
// and never decodes a picture larger than the field is sampled.
TEST_F(TerrainTest, UnreadableImageFallsBackToGeneratedGroundWithOneLogLine) {
    {
        // The inner block closes the streams, so the bytes are on disk before anything reads them.
        std::ofstream bad(content_ / "terrain/bad.png", std::ios::binary);
        bad << "not a picture at all";
        std::ofstream huge(content_ / "terrain/huge.pgm", std::ios::binary);
        // The header promises 256 million pixels and only 1024 bytes follow. The size has to be
        // refused from the header.
        huge << "P5\n16000 16000\n255\n" << std::string(1024, '\x7f');
        // A well-formed 2 x 1 picture, so a refusal is about where it lies and not its contents.
        // It sits beside the content folder, which is why the test deletes it itself.
        std::ofstream outside(content_.parent_path() / ("tl_terrain_outside_" + std::to_string(getpid()) + ".pgm"),
                              std::ios::binary);
        outside << "P5\n2 1\n255\n" << std::string(2, '\x7f');
    }
    const std::string outsideName = "tl_terrain_outside_" + std::to_string(getpid()) + ".pgm";
    // Nobody writes to this pipe, so a plain blocking open for reading would wait forever.
    ASSERT_EQ(mkfifo((content_ / "terrain/fifo.pgm").c_str(), 0600), 0);
    // The link's own path is within the folder but its target is not, so checking the name alone
    // would not be enough.
    fs::create_symlink(content_.parent_path() / outsideName, content_ / "terrain/link.pgm");
    auto engine = makeEngine();
    auto generated = [](Terrain& t) { t.seed = 11; t.resolution = 17; };
    const auto expected = makeTerrain(*engine, {}, generated).heights();
    const std::pair<std::string, const char*> cases[] = {
        {"terrain/missing.png", "no such file"},
        {"terrain/bad.png", "cannot read heightmap"},
        {"terrain/huge.pgm", "16000 x 16000"},
        {"terrain/fifo.pgm", "not a regular file"},
        {"terrain", "no such file"},
        {"../" + outsideName, "inside the content folder"},
        {(content_.parent_path() / outsideName).string(), "inside the content folder"},
        {"terrain/link.pgm", "outside the content folder"},
        {"/dev/stdin", "inside the content folder"},
    };
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(name);
        // Emptied per case, so the count of lines naming the file covers this one build.
        tl::log::clear();
        const auto heights = makeTerrain(*engine, {}, [&](Terrain& t) {
                                 generated(t);
                                 t.heightmap = name;
                             }).heights();
        // The fallback uses the terrain's own seed and resolution, so it equals the ground built
        // with no picture at all.
        EXPECT_EQ(heights, expected);
        const auto lines = tl::log::tail();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(name) != std::string::npos; }),
                  1);
        EXPECT_TRUE(tl::log::contains(reason)) << (lines.empty() ? "" : lines.back());
    }
    fs::remove(content_.parent_path() / outsideName);
}

TEST_F(TerrainTest, ActiveTerrainIsTheLatestEnabledStillActiveOne) {
    auto engine = makeEngine();
    Terrain& first = makeTerrain(*engine, {}, [](Terrain& t) { t.resolution = 3; });
    Terrain& second = makeTerrain(*engine, {}, [](Terrain& t) { t.resolution = 3; });
    EXPECT_EQ(engine->terrain(), &second);
    second.gameObject().setActive(false);
    EXPECT_EQ(engine->terrain(), &first);
    // Switching the object back on puts its terrain in front again, ahead of the one that stood in
    // for it.
    second.gameObject().setActive(true);
    EXPECT_EQ(engine->terrain(), &second);
    engine->remove(second.gameObject());
    engine->frame();  // its memory goes
    EXPECT_EQ(engine->terrain(), &first);
    // Removal counts at once, with no frame needed; the frame above only frees the memory, after
    // which the engine must not still refer to it.
    engine->remove(first.gameObject());
    EXPECT_EQ(engine->terrain(), nullptr);
}

}  // namespace
