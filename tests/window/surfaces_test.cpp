// The renderer's parts that need no display: the surfaces' sort key and
// materials, and what the world (ground and scenery) is built again for.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "engine/platform/surfaces.hpp"
#include "engine/platform/terrain_mesh.hpp"
#include "engine/render/mesh.hpp"
#include "engine/terrain/terrain.hpp"

namespace tl::platform {
namespace {

// What a list draws first: the earlier material, then the nearer, then the one added first.
TEST(Surfaces, KeyOrderIsMaterialThenDistanceThenOrderAdded) {
    // A pair of surfaces of which the first must get the smaller key.
    struct Case {
        const char* what;
        MaterialId firstMaterial;
        float firstDistance;
        uint32_t firstAdded;
        MaterialId thenMaterial;
        float thenDistance;
        uint32_t thenAdded;
    };
    // Where a higher-ranking part decides, the lower ones mostly point the other way. In the first
    // row the figure is farther (1500 against 0.5) and added later (9 against 0), so only the
    // material can put it first. The hair's breadth row uses neighbouring floats: near 64 they lie
    // about 0.0000076 apart, so a key that rounded the distance would fall back on the order added
    // and fail.
    const Case cases[] = {
        {"a figure before scenery, however far", MaterialId::Figure, 1500.0f, 9, MaterialId::Scenery, 0.5f, 0},
        {"scenery before the ground", MaterialId::Scenery, 900.0f, 5, MaterialId::Ground, 0.0f, 1},
        {"the ground before the skirt", MaterialId::Ground, 1900.0f, 5, MaterialId::Skirt, 0.0f, 1},
        {"the nearer first", MaterialId::Scenery, 10.25f, 7, MaterialId::Scenery, 10.5f, 2},
        {"the nearer first, by a hair", MaterialId::Ground, 64.0f, 3, MaterialId::Ground, 64.00001f, 1},
        {"at one distance, as added", MaterialId::Figure, 3.0f, 4, MaterialId::Figure, 3.0f, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LT(sortKey(c.firstMaterial, c.firstDistance, c.firstAdded), sortKey(c.thenMaterial, c.thenDistance, c.thenAdded));
        // The material must be readable from the key alone, whatever distance and order are packed
        // with it.
        EXPECT_EQ(materialOf(sortKey(c.thenMaterial, c.thenDistance, c.thenAdded)), c.thenMaterial);
    }
}

// Surfaces are added out of order, and sorting by distance happens to put their index ranges end
// to end. That is what lets neighbours in the list be drawn together.
TEST(Surfaces, SortedRunsThatGoOnFromEachOtherAreOneDraw) {
    // Stand-ins: the list only compares meshes by address.
    const auto* meshA = reinterpret_cast<const gl::GpuMesh*>(0x10);
    // Neither address points at a real mesh, so nothing reached from this test may read through
    // them.
    const auto* meshB = reinterpret_cast<const gl::GpuMesh*>(0x20);
    SurfaceList list;
    // The last two numbers are the first index and the count. Sorted, the scenery comes at
    // distances 10, 20 and 30 with ranges starting at 0, 6 and 12, each starting where the one
    // before ends.
    list.add(MaterialId::Scenery, 30.0f, *meshA, 12, 6);
    list.add(MaterialId::Figure, 80.0f, *meshB, 0, 6, 1);
    list.add(MaterialId::Scenery, 20.0f, *meshA, 6, 6);
    list.add(MaterialId::Scenery, 10.0f, *meshA, 0, 6);
    list.add(MaterialId::Scenery, 40.0f, *meshA, 18, 0);  // nothing to draw: not added
    list.sort();
    const auto& s = list.surfaces();
    // Stops here on a wrong size, because the checks below index up to s[3].
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].mesh, meshB);
    EXPECT_EQ(s[1].first, 0u);
    EXPECT_EQ(s[3].first, 12u);
    EXPECT_FALSE(SurfaceList::continues(s[0], s[1])) << "another mesh";
    EXPECT_TRUE(SurfaceList::continues(s[1], s[2]));
    EXPECT_TRUE(SurfaceList::continues(s[2], s[3]));
    // A copy of a surface that does continue s[1], with one field changed, so the tint alone must
    // break the run. The placement below is tried the same way.
    DrawSurface tinted = s[2];
    tinted.tint = Vec3{0.5f};
    EXPECT_FALSE(SurfaceList::continues(s[1], tinted)) << "another tint";
    DrawSurface moved = s[2];
    moved.placement = 3;
    EXPECT_FALSE(SurfaceList::continues(s[1], moved)) << "another placement";
}

TEST(Surfaces, TheGroundIsGrainedTheSkirtFoggedPerPixelAndAFigureDrawnInSegments) {
    EXPECT_EQ(material(MaterialId::Ground).program, WorldProgramKind::Grained);
    EXPECT_GT(material(MaterialId::Ground).grain, 0.0f);
    EXPECT_EQ(material(MaterialId::Skirt).program, WorldProgramKind::PixelFog);
    EXPECT_EQ(material(MaterialId::Figure).program, WorldProgramKind::Segments);
    // The limit exists both as a C++ constant and as text handed to the shader. Building the
    // expected text from the constant catches one changing without the other.
    EXPECT_NE(std::string(worldProgramDefines(WorldProgramKind::Segments)).find("SEGMENTS " + std::to_string(kMaxSegments)),
              std::string::npos) << "the shader holds as many segments as a figure may have";
    for (MaterialId id : {MaterialId::Shape, MaterialId::Scenery})
        EXPECT_EQ(material(id).program, WorldProgramKind::Plain) << material(id).name;
}

// The world is built again when what it is built from changes, and only then.
TEST(WorldKey, FollowsTheTerrainsContentNotWhereItLives) {
    // Clears what earlier tests left in the shared state, then registers the engine's types before
    // an engine is made.
    resetSharedState();
    registerEngineTypes();
    Engine engine;
    GameObject& field = engine.createObject("Field");
    auto& terrain = engine.addComponent<Terrain>(field, "Terrain");
    terrain.resolution = 33;
    Look day;
    day.name = "day";
    // The reference key: the comparisons below change one input at a time against it.
    const WorldKey key = worldKey("Level4", day, &terrain, Vec2{1.0f, 2.0f});
    EXPECT_EQ(key, worldKey("Level4", day, &terrain, Vec2{1.0f, 2.0f}));
    // The same field under another object (the scene loaded again) is the same world.
    GameObject& again = engine.createObject("Field");
    // A second component at another address with equal values. A key holding the pointer would
    // differ here and have the world rebuilt on each load of the scene.
    auto& same = engine.addComponent<Terrain>(again, "Terrain");
    same.resolution = 33;
    EXPECT_EQ(key, worldKey("Level4", day, &same, Vec2{1.0f, 2.0f}));
    // One change to a terrain or to the object carrying it. The object is passed too because the
    // position belongs to it, not to the terrain.
    struct Case {
        const char* what;
        std::function<void(Terrain&, GameObject&)> change;
    };
    const Case cases[] = {
        {"another seed", [](Terrain& t, GameObject&) { t.seed = 7; }},
        {"another size", [](Terrain& t, GameObject&) { t.size.y = 80.0f; }},
        {"another roughness", [](Terrain& t, GameObject&) { t.roughness = 0.9f; }},
        {"flattened", [](Terrain& t, GameObject&) { t.flatten = 0.5f; }},
        {"from a picture", [](Terrain& t, GameObject&) { t.heightmap = "heightmaps/a.png"; }},
        {"moved", [](Terrain&, GameObject& o) { o.setPosition(Vec3{-250.0f, 0.0f, -250.0f}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each row keeps changes from adding up. The resolution must match the
        // reference, or the keys could differ for that reason and hide a change the key misses.
        GameObject& o = engine.createObject("Changed");
        auto& changed = engine.addComponent<Terrain>(o, "Terrain");
        changed.resolution = 33;
        c.change(changed, o);
        EXPECT_NE(key, worldKey("Level4", day, &changed, Vec2{1.0f, 2.0f}));
    }
    // Only the name differs from day, so the name by itself must be enough to change the key.
    Look snow = day;
    snow.name = "snow";
    EXPECT_NE(key, worldKey("Level4", snow, &terrain, Vec2{1.0f, 2.0f})) << "another look";
    EXPECT_NE(key, worldKey("Level6", day, &terrain, Vec2{1.0f, 2.0f})) << "another scene";
    EXPECT_NE(key, worldKey("Level4", day, &terrain, Vec2{5.0f, 2.0f})) << "the clearing moved";
    // A null terrain is valid input and stands for flat ground, with a key of its own.
    EXPECT_NE(key, worldKey("Level4", day, nullptr, Vec2{1.0f, 2.0f})) << "a flat ground";
}

// Covers both forms of buildGround: with a terrain, a field split into cells with a skirt, and
// with null, one plain ground.
TEST(Ground, ATerrainHasCellsAndASkirtAndAFlatGroundNeither) {
    resetSharedState();
    registerEngineTypes();
    Engine engine;
    GameObject& field = engine.createObject("Field");
    auto& terrain = engine.addComponent<Terrain>(field, "Terrain");
    terrain.resolution = 65;
    Look day;
    const GroundMesh hills = buildGround(&terrain, day);
    EXPECT_FALSE(hills.field.cells.empty());
    EXPECT_EQ(hills.skirt.indices.size(), 8u * 3u) << "eight triangles";
    // The bounds must take in the skirt, which reaches kFlatGroundHalf beyond the field: below
    // zero on the low side and past the terrain's size on the high side. Bounds of the field alone
    // would fail both checks.
    EXPECT_LE(hills.lo.x, -kFlatGroundHalf);
    EXPECT_GE(hills.hi.z, terrain.size.z + kFlatGroundHalf);
    const GroundMesh flat = buildGround(nullptr, day);
    // An empty cell list is how a flat ground says it has no parts to pick from, so code that
    // walks the cells must handle it.
    EXPECT_TRUE(flat.field.cells.empty()) << "drawn whole";
    EXPECT_TRUE(flat.skirt.indices.empty());
    EXPECT_FLOAT_EQ(flat.hi.x, kFlatGroundHalf);
}

}  // namespace
}  // namespace tl::platform
