#include "engine/platform/scenery.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/parallel.hpp"
#include "engine/platform/terrain_mesh.hpp"
#include "engine/terrain/terrain.hpp"

namespace tl::platform {

uint32_t hashText(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

namespace {
// A small generator of our own, so every platform scatters the same way.
struct Random {
    uint64_t state;
    explicit Random(uint32_t seed) : state(0x9E3779B97F4A7C15ULL ^ (static_cast<uint64_t>(seed) * 0xBF58476D1CE4E5B9ULL)) {}
    uint32_t next() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The high bits are kept because the low bits of a generator that wraps at a power of two
        // repeat in short cycles.
        return static_cast<uint32_t>(state >> 33);
    }
    // 24 bits fit a float exactly, so the result can be 0 but stays below 1.
    float unit() { return static_cast<float>(next() & 0xffffff) / static_cast<float>(0x1000000); }
    float range(float a, float b) { return a + (b - a) * unit(); }
};
}  // namespace

std::vector<SceneryItem> scatterScenery(const ScatterParams& p, const std::function<float(float, float)>& ground) {
    Random rng(p.seed);
    std::vector<SceneryItem> out;
    const int total = p.trees + p.rocks;
    out.reserve(static_cast<size_t>(total));
    const float clear2 = p.clearRadius * p.clearRadius;
    for (int i = 0; i < total; ++i) {
        float x = 0, z = 0;
        // A few tries to leave the clearing; an item that cannot is dropped.
        bool placed = false;
        for (int attempt = 0; attempt < 8 && !placed; ++attempt) {
            x = rng.range(p.lo.x, p.hi.x);
            z = rng.range(p.lo.y, p.hi.y);
            const Vec2 d = Vec2{x, z} - p.clearCenter;
            placed = glm::dot(d, d) >= clear2;
        }
        // Rolled before the drop test, and the kind even for rocks, so an item takes these four
        // rolls whatever becomes of it. Moving or reordering them changes the layout a seed gives.
        const float yaw = rng.range(0.0f, 6.2831853f);
        const uint32_t seed = rng.next();
        const float sizeRoll = rng.unit();
        const float kindRoll = rng.unit();
        if (!placed) continue;
        SceneryItem item{};
        item.position = Vec3{x, ground(x, z), z};
        item.yaw = yaw;
        item.seed = seed;
        if (i < p.trees) {
            item.kind = kindRoll < p.broadleafShare ? SceneryKind::Broadleaf : SceneryKind::Pine;
            item.size = item.kind == SceneryKind::Pine ? 7.0f + 9.0f * sizeRoll : 5.0f + 5.0f * sizeRoll;
        } else {
            item.kind = SceneryKind::Rock;
            // Squaring the roll favours small rocks: 0.5 gives 0.8, not the midpoint 1.2 of the
            // range 0.4 to 2.
            item.size = 0.4f + 1.6f * sizeRoll * sizeRoll;
        }
        out.push_back(item);
    }
    return out;
}

namespace {

// The item's shape added to `m`, placed and turned.
void addPlacedItem(MeshData& m, const SceneryItem& item, bool snowy, bool far) {
    const size_t v0 = m.vertices.size();
    switch (item.kind) {
        case SceneryKind::Pine: addPineTree(m, item.size, item.seed, snowy, far); break;
        case SceneryKind::Broadleaf:
            if (snowy)
                addPineTree(m, item.size, item.seed, true, far);
            else
                addBroadleafTree(m, item.size, item.seed, far);
            break;
        case SceneryKind::Rock: addRock(m, item.size, item.seed, snowy, far); break;
    }
    const glm::mat4 t = glm::rotate(glm::translate(glm::mat4(1.0f), item.position), item.yaw, kUp);
    const glm::mat3 n = glm::mat3(t);
    for (size_t i = v0; i < m.vertices.size(); ++i) {
        Vertex& v = m.vertices[i];
        v.position = placePoint(t, v.position);
        v.normal = turnVector(n, v.normal);
    }
}

}  // namespace

MeshData buildSceneryMesh(const std::vector<SceneryItem>& items, bool snowy) {
    MeshData all;
    for (const SceneryItem& item : items) addPlacedItem(all, item, snowy, false);
    return all;
}

namespace {

// Items by cell (their places in `items`), the cells in row order so neighbours lie side by side in the buffer.
std::vector<std::vector<uint32_t>> itemsByCell(const std::vector<SceneryItem>& items, float cellSize) {
    std::map<std::pair<int, int>, std::vector<uint32_t>> byCell;
    for (size_t i = 0; i < items.size(); ++i)
        byCell[{static_cast<int>(std::floor(items[i].position.z / cellSize)), static_cast<int>(std::floor(items[i].position.x / cellSize))}]
            .push_back(static_cast<uint32_t>(i));
    std::vector<std::vector<uint32_t>> cells;
    cells.reserve(byCell.size());
    for (auto& entry : byCell) cells.push_back(std::move(entry.second));
    return cells;
}

// A box round all an item's shapes may cover, near or far, at any turn,
// with some room: a pine's boughs reach 0.27 of its height out, a broadleaf's
// crown 0.36, a rock 1.61 of its radius; a rock's foot is 0.2 of it down.
void reachOf(const SceneryItem& item, Vec3& lo, Vec3& hi) {
    const float out = item.kind == SceneryKind::Rock ? 1.7f : item.kind == SceneryKind::Pine ? 0.3f : 0.4f;
    const float down = item.kind == SceneryKind::Rock ? 0.3f : 0.05f;
    const float across = item.size * out;
    lo = item.position - Vec3{across, item.size * down, across};
    hi = item.position + Vec3{across, item.size * 1.1f, across};
}

// The cell's bounds: the mesh's vertices from `v0` on.
void boundCell(const MeshData& m, size_t v0, MeshCell& cell) {
    cell.lo = cell.hi = m.vertices[v0].position;
    for (size_t i = v0; i < m.vertices.size(); ++i) {
        cell.lo = glm::min(cell.lo, m.vertices[i].position);
        cell.hi = glm::max(cell.hi, m.vertices[i].position);
    }
}

// How wide a shadow an item casts, and how dark at its foot.
void shadowOf(const SceneryItem& item, float& radius, float& darkness) {
    switch (item.kind) {
        case SceneryKind::Pine: radius = 0.2f * item.size; darkness = 0.5f; break;
        case SceneryKind::Broadleaf: radius = 0.36f * item.size; darkness = 0.5f; break;
        case SceneryKind::Rock: radius = 1.5f * item.size; darkness = 0.55f; break;
    }
}

}  // namespace

MeshData blobShadow(const Vec3& center, float radius, float darkness, const GroundHeight& ground) {
    // A middle, a ring halfway out and the rim: shaded at the corners, it fades softly outwards.
    constexpr int kSides = 8;
    constexpr float kLift = 0.05f;  // over the ground, with the depth offset, so it never sinks into it
    MeshData m;
    const float half = 0.5f + 0.5f * darkness;
    auto corner = [&](float along, float x, float z, float shade) {
        const float px = center.x + x * radius * along, pz = center.z + z * radius * along;
        m.vertices.push_back({{px, ground(px, pz) + kLift, pz}, kUp, Vec3{shade}});
    };
    corner(0.0f, 0.0f, 0.0f, darkness);
    for (int i = 0; i < kSides; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kSides;
        corner(0.5f, std::cos(a), std::sin(a), half);
        corner(1.0f, std::cos(a), std::sin(a), 1.0f);
    }
    // Up-facing as the ground is: (b - a) x (c - a) points up.
    auto face = [&](uint32_t a, uint32_t b, uint32_t c) {
        const Vec3 n = glm::cross(m.vertices[b].position - m.vertices[a].position, m.vertices[c].position - m.vertices[a].position);
        if (n.y < 0.0f) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    };
    for (uint32_t i = 0; i < kSides; ++i) {
        const uint32_t in = 1 + 2 * i, out = in + 1, nextIn = 1 + 2 * ((i + 1) % kSides), nextOut = nextIn + 1;
        face(0, in, nextIn);
        face(in, out, nextOut);
        face(in, nextOut, nextIn);
    }
    return m;
}

CelledMesh buildSceneryShadows(const std::vector<SceneryItem>& items, float cellSize, const GroundHeight& ground) {
    CelledMesh out;
    if (items.empty() || cellSize <= 0.0f) return out;
    for (const std::vector<uint32_t>& list : itemsByCell(items, cellSize)) {
        MeshCell cell;
        MeshData& m = out.mesh;
        cell.first = static_cast<uint32_t>(m.indices.size());
        const size_t v0 = m.vertices.size();
        for (const uint32_t i : list) {
            float radius = 1.0f, darkness = 1.0f;
            shadowOf(items[i], radius, darkness);
            m.append(blobShadow(items[i].position, radius, darkness, ground));
        }
        cell.count = static_cast<uint32_t>(m.indices.size()) - cell.first;
        boundCell(m, v0, cell);
        // No far run: past where trees take their far shapes the blobs are left out.
        out.cells.push_back(cell);
    }
    return out;
}

namespace {
constexpr int kRestNice = 10;  // the cells built aside run at this niceness

std::vector<uint32_t> everyCell(const SceneryPlan& plan) {
    std::vector<uint32_t> all(plan.cellItems.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint32_t>(i);
    return all;
}
}  // namespace

SceneryPlan planScenery(std::vector<SceneryItem> items, bool snowy, float cellSize) {
    SceneryPlan plan;
    plan.snowy = snowy;
    if (cellSize > 0.0f) plan.cellItems = itemsByCell(items, cellSize);
    plan.items = std::move(items);
    for (const std::vector<uint32_t>& list : plan.cellItems) {
        MeshCell reach;
        reach.mesh = MeshCell::kNotBuilt;
        reachOf(plan.items[list.front()], reach.lo, reach.hi);
        for (const uint32_t i : list) {
            Vec3 lo, hi;
            reachOf(plan.items[i], lo, hi);
            reach.lo = glm::min(reach.lo, lo);
            reach.hi = glm::max(reach.hi, hi);
        }
        plan.reach.push_back(reach);
    }
    return plan;
}

namespace {
// Room for a cell's near and far shapes, so they are not copied as they
// grow: what the builders make of each kind (only a hint, should they change).
void reserveFor(MeshData& m, const SceneryPlan& plan, const std::vector<uint32_t>& items) {
    size_t vertices = 0, indices = 0;
    for (const uint32_t i : items) {
        const SceneryKind kind = plan.items[i].kind;
        const bool broadleaf = kind == SceneryKind::Broadleaf && !plan.snowy;
        vertices += kind == SceneryKind::Rock ? 480 : broadleaf ? 330 : 280;
        indices += kind == SceneryKind::Rock ? 480 : broadleaf ? 1350 : 684;
    }
    m.vertices.reserve(vertices);
    m.indices.reserve(indices);
}
}  // namespace

void buildPlannedCell(const SceneryPlan& plan, uint32_t cell, MeshData& m, MeshCell& runs) {
    const std::vector<uint32_t>& items = plan.cellItems[cell];
    reserveFor(m, plan, items);
    for (const uint32_t item : items) addPlacedItem(m, plan.items[item], plan.snowy, false);
    runs.count = static_cast<uint32_t>(m.indices.size());
    if (!m.vertices.empty()) boundCell(m, 0, runs);
    for (const uint32_t item : items) addPlacedItem(m, plan.items[item], plan.snowy, true);
    runs.farFirst = runs.count;
    runs.farCount = static_cast<uint32_t>(m.indices.size()) - runs.count;
}

void placeRuns(SceneryPieces& built) {
    uint32_t first = 0;
    for (size_t i = 0; i < built.cells.size(); ++i) {
        built.cells[i].first = first;
        built.cells[i].farFirst = first + built.cells[i].count;
        first += static_cast<uint32_t>(built.pieces[i].indices.size());
    }
}

SceneryPieces roomForCells(const SceneryPlan& plan, std::span<const uint32_t> cells) {
    SceneryPieces room;
    room.pieces.resize(cells.size());
    room.cells.resize(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) reserveFor(room.pieces[i], plan, plan.cellItems[cells[i]]);
    return room;
}

void buildPlannedPieces(const SceneryPlan& plan, std::span<const uint32_t> cells, SceneryPieces& room,
                        const std::atomic<bool>* stop) {
    // Each cell's near and far shapes are made apart, on as many processors as
    // there are; joined in the order given they are the mesh made one by one.
    parallelFor(cells.size(), [&](size_t i) {
        if (stop && stop->load(std::memory_order_relaxed)) return;  // let go: what is made is thrown away
        buildPlannedCell(plan, cells[i], room.pieces[i], room.cells[i]);
    });
    placeRuns(room);
}

SceneryPieces buildPlannedPieces(const SceneryPlan& plan, std::span<const uint32_t> cells) {
    SceneryPieces built = roomForCells(plan, cells);
    buildPlannedPieces(plan, cells, built);
    return built;
}

CelledMesh buildPlannedCells(const SceneryPlan& plan, std::span<const uint32_t> cells) {
    SceneryPieces built = buildPlannedPieces(plan, cells);
    CelledMesh out;
    size_t vertices = 0, indices = 0;
    for (const MeshData& m : built.pieces) vertices += m.vertices.size(), indices += m.indices.size();
    out.mesh.vertices.reserve(vertices);
    out.mesh.indices.reserve(indices);
    for (const MeshData& m : built.pieces) out.mesh.append(m);
    out.cells = std::move(built.cells);
    return out;
}

CelledMesh buildSceneryCells(const std::vector<SceneryItem>& items, bool snowy, float cellSize) {
    const SceneryPlan plan = planScenery(items, snowy, cellSize);
    return buildPlannedCells(plan, everyCell(plan));
}

SceneryRest::SceneryRest(std::shared_ptr<const SceneryPlan> plan, std::vector<uint32_t> cells)
    : plan_(std::move(plan)), cells_(std::move(cells)), built_(roomForCells(*plan_, cells_)) {}

void SceneryRest::start() {
    if (thread_.joinable() || ready()) return;
    thread_ = std::thread([this] {
        // Under the frames being drawn: a frame that needs these cells waits
        // for them, and then nothing else runs. Its helpers inherit this.
        yieldToOthers(kRestNice);
        buildPlannedPieces(*plan_, cells_, built_, &stop_);
        ready_.store(true, std::memory_order_release);
    });
}

SceneryRest::~SceneryRest() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
}

SceneryPieces SceneryRest::take() {
    if (thread_.joinable())
        thread_.join();
    else if (!ready())
        buildPlannedPieces(*plan_, cells_, built_);  // never started: built here and now
    ready_.store(true, std::memory_order_release);
    return std::move(built_);
}

GroundHeight sceneryGround(const Terrain* terrain) {
    if (terrain && !terrain->heights().empty())
        return [terrain](float x, float z) { return terrain->sampleHeight(Vec3{x, 0.0f, z}); };
    return [](float, float) { return 0.0f; };
}

SceneryPlan planWorldScenery(const std::string& scene, const Look& look, const Terrain* terrain, const Vec2& clearing) {
    constexpr float kFlatScatterHalf = 260.0f;  // trees and rocks around the player on a flat ground
    ScatterParams params;
    params.seed = hashText(scene) ^ hashText(look.name);
    params.clearCenter = clearing;
    if (terrain && !terrain->heights().empty()) {
        const Vec3 origin = terrain->gameObject().position();
        params.lo = Vec2{origin.x, origin.z};
        params.hi = Vec2{origin.x + terrain->size.x, origin.z + terrain->size.z};
        const float area = terrain->size.x * terrain->size.z / (520.0f * 520.0f);
        params.trees = static_cast<int>(std::clamp(260.0f * area, 40.0f, 900.0f));
        params.rocks = static_cast<int>(std::clamp(90.0f * area, 15.0f, 300.0f));
    } else {
        params.lo = params.clearCenter - Vec2{kFlatScatterHalf};
        params.hi = params.clearCenter + Vec2{kFlatScatterHalf};
    }
    return planScenery(scatterScenery(params, sceneryGround(terrain)), look.snowy, kChunkMetres);
}

}  // namespace tl::platform
