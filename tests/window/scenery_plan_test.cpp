// The scenery planned before it is built, and built in parts: each cell's
// reach holds its shapes, and cells built apart or aside are the same as the
// whole build. Headless (no GL).
#include <gtest/gtest.h>

#include <memory>
#include <numeric>

#include "engine/platform/scenery.hpp"

namespace tl::platform {
namespace {

SceneryPlan plan(uint32_t seed, bool snowy) {
    ScatterParams p;
    p.seed = seed;
    p.trees = 300;
    p.rocks = 120;
    // A slope, so reach is tested off the flat too.
    const auto ground = [](float x, float z) { return 0.05f * x - 0.03f * z; };
    return planScenery(scatterScenery(p, ground), snowy, 64.0f);
}

std::vector<uint32_t> every(const SceneryPlan& p) {
    std::vector<uint32_t> all(p.cellItems.size());
    std::iota(all.begin(), all.end(), 0u);
    return all;
}

// A cell's triangles as corners, so runs in different meshes compare.
std::vector<Vertex> corners(const MeshData& m, uint32_t first, uint32_t count) {
    std::vector<Vertex> out;
    for (uint32_t i = first; i < first + count; ++i) out.push_back(m.vertices[m.indices[i]]);
    return out;
}

bool same(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].position != b[i].position || a[i].normal != b[i].normal || a[i].color != b[i].color) return false;
    return true;
}

// What a view may be shown of a cell is judged by its reach before it is
// built: every vertex, near or far, must lie inside it, or a frame could
// miss a tree that shows.
TEST(SceneryPlan, EachCellsReachHoldsAllItsShapes) {
    for (const auto& [seed, snowy] : {std::pair{7u, false}, {8u, true}, {9u, false}}) {
        const SceneryPlan p = plan(seed, snowy);
        ASSERT_GT(p.reach.size(), 30u);
        const CelledMesh built = buildPlannedCells(p, every(p));
        for (size_t c = 0; c < p.reach.size(); ++c) {
            const MeshCell& reach = p.reach[c];
            EXPECT_EQ(reach.mesh, MeshCell::kNotBuilt);
            const MeshCell& cell = built.cells[c];
            EXPECT_TRUE(glm::all(glm::greaterThanEqual(cell.lo, reach.lo)) && glm::all(glm::lessThanEqual(cell.hi, reach.hi)));
            size_t outside = 0;
            for (const Vertex& v : corners(built.mesh, cell.farFirst, cell.farCount))
                outside += !glm::all(glm::greaterThanEqual(v.position, reach.lo)) ||
                           !glm::all(glm::lessThanEqual(v.position, reach.hi));
            EXPECT_EQ(outside, 0u) << "far corners outside the reach: seed " << seed << " cell " << c;
        }
    }
}

// Cells built in two parts, one of them aside, are each the cell of the
// whole build: the same corners near and far, the same bounds.
TEST(SceneryPlan, CellsBuiltApartAndAsideAreThoseOfTheWholeBuild) {
    auto shared = std::make_shared<const SceneryPlan>(plan(11, false));
    const CelledMesh whole = buildPlannedCells(*shared, every(*shared));
    std::vector<uint32_t> now, later;
    for (uint32_t c = 0; c < shared->reach.size(); ++c) (c % 3 == 1 ? now : later).push_back(c);
    const SceneryPieces first = buildPlannedPieces(*shared, now);
    SceneryRest rest(shared, later);
    rest.start();
    shared.reset();  // the rest keeps its own plan
    const SceneryPieces second = rest.take();
    EXPECT_TRUE(rest.ready());
    auto check = [&](const SceneryPieces& part, const std::vector<uint32_t>& cells) {
        MeshData joined;
        for (const MeshData& m : part.pieces) joined.append(m);
        ASSERT_EQ(part.cells.size(), cells.size());
        for (size_t k = 0; k < cells.size(); ++k) {
            const MeshCell &a = part.cells[k], &b = whole.cells[cells[k]];
            EXPECT_EQ(a.lo, b.lo);
            EXPECT_EQ(a.hi, b.hi);
            EXPECT_TRUE(same(corners(joined, a.first, a.count), corners(whole.mesh, b.first, b.count))) << cells[k];
            EXPECT_TRUE(same(corners(joined, a.farFirst, a.farCount), corners(whole.mesh, b.farFirst, b.farCount))) << cells[k];
        }
    };
    check(first, now);
    check(second, later);
}

// A rest let go while it builds, or before it began, stops and is joined; one
// never begun is built when taken.
TEST(SceneryPlan, ARestLetGoMidBuildStopsAndOneNeverBegunBuildsWhenTaken) {
    auto shared = std::make_shared<const SceneryPlan>(plan(12, true));
    for (int i = 0; i < 3; ++i) {
        SceneryRest going(shared, every(*shared));
        going.start();
    }
    { SceneryRest idle(shared, every(*shared)); }
    SceneryRest late(shared, every(*shared));
    EXPECT_FALSE(late.ready());
    const SceneryPieces built = late.take();
    EXPECT_EQ(built.cells.size(), shared->reach.size());
    EXPECT_GT(built.cells.back().count, 0u);
}

}  // namespace
}  // namespace tl::platform
