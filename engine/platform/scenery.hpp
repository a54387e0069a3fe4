// Trees and rocks scattered over the ground, the same every time for the
// same seed, kept clear of the player's spot.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/look.hpp"
#include "engine/render/mesh.hpp"

namespace tl {
class Terrain;
}

namespace tl::platform {

// FNV-1a: a seed from a name, the same on every platform.
uint32_t hashText(std::string_view s);

enum class SceneryKind { Pine, Broadleaf, Rock };

struct SceneryItem {
    SceneryKind kind;
    Vec3 position;  // on the ground
    float yaw;      // radians
    float size;     // tree height or rock radius, metres
    uint32_t seed;  // shape variation
};

struct ScatterParams {
    uint32_t seed = 1;
    Vec2 lo{-250.0f, -250.0f}, hi{250.0f, 250.0f};  // area on the ground (x, z)
    Vec2 clearCenter{0.0f};                         // kept free around this point
    float clearRadius = 20.0f;
    int trees = 260;
    int rocks = 90;
    float broadleafShare = 0.3f;  // of the trees
};

// Places the items; `groundHeight(x, z)` answers the ground under a point.
std::vector<SceneryItem> scatterScenery(const ScatterParams& params,
                                        const std::function<float(float, float)>& groundHeight);
// A run of a mesh's indices drawn or skipped as one (a cell of the field),
// with its bounds, at near and at far detail.
struct MeshCell {
    static constexpr uint32_t kNotBuilt = ~0u;
    Vec3 lo{0.0f}, hi{0.0f};
    uint32_t mesh = 0;                    // which of a world's meshes holds its runs (kNotBuilt: none yet)
    uint32_t first = 0, count = 0;        // near
    uint32_t farFirst = 0, farCount = 0;  // far (the near run when there is no simpler one)
    uint32_t midFirst = 0, midCount = 0;  // between the two; none when the count is 0
};

struct CelledMesh {
    MeshData mesh;
    std::vector<MeshCell> cells;
};

// One mesh of all items, each placed and turned.
MeshData buildSceneryMesh(const std::vector<SceneryItem>& items, bool snowy);
// The same split into square cells of the ground `cellSize` metres wide,
// each with its items at near and at far detail.
CelledMesh buildSceneryCells(const std::vector<SceneryItem>& items, bool snowy, float cellSize);

using GroundHeight = std::function<float(float, float)>;

// A soft blob of shade lying on the ground: its colour is what the ground's
// colour is multiplied by, `darkness` at the middle, none (1) at `radius`;
// each corner on `ground`, lifted a little.
MeshData blobShadow(const Vec3& center, float radius, float darkness, const GroundHeight& ground);
// Each item's blob in the same cells as buildSceneryCells (none at far detail:
// there a blob is a pixel or two).
CelledMesh buildSceneryShadows(const std::vector<SceneryItem>& items, float cellSize, const GroundHeight& ground);

// The items by cell before any mesh is made, the cells in the order
// buildSceneryCells and buildSceneryShadows lay them; each cell's `reach`
// holds all that its items' shapes may cover, so what a view may show is
// known before the cell is built.
struct SceneryPlan {
    std::vector<SceneryItem> items;
    std::vector<std::vector<uint32_t>> cellItems;
    std::vector<MeshCell> reach;  // bounds only, mesh kNotBuilt
    bool snowy = false;
};
SceneryPlan planScenery(std::vector<SceneryItem> items, bool snowy, float cellSize);
// Those cells of the plan, each one piece of its near then its far shapes
// (indices from its own first vertex), built side by side; the cells' runs
// are where they land when the pieces are joined in order. Once `stop` is
// set the cells not yet begun are left empty.
struct SceneryPieces {
    std::vector<MeshData> pieces;
    std::vector<MeshCell> cells;
};
// One of them: `piece` its shapes, `runs` its runs from 0 (and its bounds).
void buildPlannedCell(const SceneryPlan& plan, uint32_t cell, MeshData& piece, MeshCell& runs);
// The runs moved to where each piece lands when they are joined in order.
void placeRuns(SceneryPieces& built);
SceneryPieces buildPlannedPieces(const SceneryPlan& plan, std::span<const uint32_t> cells);
// Room for those cells' pieces, taken on the calling thread: a rest's from the
// main thread's heap, so once it is uploaded and freed, the next world's GL
// buffers (the driver's heap blocks) take its pages rather than fresh ones.
SceneryPieces roomForCells(const SceneryPlan& plan, std::span<const uint32_t> cells);
// The cells built into that room.
void buildPlannedPieces(const SceneryPlan& plan, std::span<const uint32_t> cells, SceneryPieces& room,
                        const std::atomic<bool>* stop = nullptr);
// The same joined into one mesh.
CelledMesh buildPlannedCells(const SceneryPlan& plan, std::span<const uint32_t> cells);

// Cells of a plan built on a thread of their own at a low priority, so
// frames can be drawn from the others meanwhile. It holds the plan, not the
// engine: a scene removed meanwhile leaves it nothing to dangle from. Let
// go, it stops at the next cell and is joined.
class SceneryRest {
public:
    SceneryRest(std::shared_ptr<const SceneryPlan> plan, std::vector<uint32_t> cells);
    // Begins building them aside (once; after the first frame, which the
    // software rasteriser's threads would otherwise share with it).
    void start();
    ~SceneryRest();
    SceneryRest(const SceneryRest&) = delete;
    SceneryRest& operator=(const SceneryRest&) = delete;
    const std::vector<uint32_t>& cells() const { return cells_; }
    bool ready() const { return ready_.load(std::memory_order_acquire); }
    // Waits for the cells (builds them here when never started): buildPlannedPieces of them.
    SceneryPieces take();

private:
    std::shared_ptr<const SceneryPlan> plan_;
    std::vector<uint32_t> cells_;
    SceneryPieces built_;
    std::atomic<bool> ready_{false}, stop_{false};
    std::thread thread_;
};

// The ground under the scenery: the terrain's, or flat at 0. It reads the
// terrain, so it is for what is built while that lives.
GroundHeight sceneryGround(const Terrain* terrain);
// The world's trees and rocks, seeded by the scene's name and look, with a
// clearing round where the view stands as the scene begins: over the
// terrain's field, as many as its area asks, or on a flat ground round the
// clearing.
SceneryPlan planWorldScenery(const std::string& scene, const Look& look, const Terrain* terrain, const Vec2& clearing);

}  // namespace tl::platform
