/*
 * Turns a field of height samples into coloured vertices and index ranges, or lays a flat grid
 * when there is no field. buildGround is the way in: terrainMesh thins the samples to a vertex
 * grid, cuts the grid into cells and has coarseCell append two coarser versions of each cell, then
 * skirtFrame lays the frame around it. A cell's three versions are index ranges in one MeshData,
 * so a coarse version reuses the grid's vertices and adds only those of its rim. worldKey stands
 * apart and gathers the values that tell whether a built world still matches.
 */
#include "engine/platform/terrain_mesh.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/terrain/terrain.hpp"

namespace tl::platform {

MeshData flatGround(const Look& look, float y) {
    // A grid rather than one quad: each corner gets a slightly different colour.
    MeshData m;
    constexpr int n = 64;
    // 4000 m over 64 steps gives quads 62.5 m wide, with 65 x 65 = 4225 corners.
    const float step = 2.0f * kFlatGroundHalf / n;
    for (int r = 0; r <= n; ++r)
        for (int c = 0; c <= n; ++c) {
            // Column c stops at 64, below the factor 131, so no two corners hash the same text.
            // The low byte then moves the colour at most 15% of the way from groundLow to
            // groundHigh.
            const uint32_t h = hashText(std::to_string(r * 131 + c));
            const float t = static_cast<float>(h & 0xff) / 255.0f;
            const Vec3 color = glm::mix(look.groundLow, look.groundHigh, 0.15f * t);
            m.vertices.push_back({{-kFlatGroundHalf + step * c, y, -kFlatGroundHalf + step * r}, kUp, color});
        }
    for (uint32_t r = 0; r < n; ++r)
        for (uint32_t c = 0; c < n; ++c) {
            // Corner b lies one row further along z than a. Going z first, then x, winds both
            // triangles to face up.
            const uint32_t a = r * (n + 1) + c, b = a + n + 1;
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return m;
}

// Four inner corners (vertices 0 to 3) sit on the field's border and four outer ones (4 to 7)
// beyond it, in the same order round, so side i joins corners i and i + 1 with two triangles.
MeshData skirtFrame(const Look& look, const Vec3& lo, const Vec3& hi, float y) {
    MeshData m;
    const float e = kFlatGroundHalf;
    const Vec3 color = glm::mix(look.groundLow, look.groundHigh, 0.08f);
    const Vec2 inner[4] = {{lo.x, lo.z}, {hi.x, lo.z}, {hi.x, hi.z}, {lo.x, hi.z}};
    // The outer edge lies at least 2000 m past the field and never inside the flat ground's own
    // square. A field from x = 0 to 1000 gets a frame from -2000 to 3000; one that starts at x =
    // 100 still starts its frame at -2000, not -1900.
    const Vec2 outer[4] = {{std::min(-e, lo.x - e), std::min(-e, lo.z - e)}, {std::max(e, hi.x + e), std::min(-e, lo.z - e)},
                           {std::max(e, hi.x + e), std::max(e, hi.z + e)}, {std::min(-e, lo.x - e), std::max(e, hi.z + e)}};
    for (int i = 0; i < 4; ++i) m.vertices.push_back({{inner[i].x, y, inner[i].y}, kUp, color});
    for (int i = 0; i < 4; ++i) m.vertices.push_back({{outer[i].x, y, outer[i].y}, kUp, color});
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t j = (i + 1) % 4;
        // Up-facing, like the terrain's triangles: (next inner - inner) x (outer - inner) points up.
        m.indices.insert(m.indices.end(), {i, j, 4 + i, j, 4 + j, 4 + i});
    }
    return m;
}

namespace {

void addQuad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {  // a, b along z; a, c along x
    m.indices.insert(m.indices.end(), {a, b, c, c, b, d});
}

// A cell of the vertex grid (`side` vertices a row): rows r0..r1, columns c0..c1.
struct CellSpan {
    uint32_t side, r0, r1, c0, c1;
};

// A coarser copy of the cell: every stride-th row and column, and the cell's last.
void coarseCell(MeshData& m, const CellSpan& s, uint32_t stride, float rim, uint32_t& first, uint32_t& count) {
    const uint32_t un = s.side;
    std::vector<uint32_t> rows, cols;
    // The last row is added outside the loop, so the copy ends on the cell's border even when the
    // stride does not divide it: rows 0 to 10 at stride 8 give 0, 8, 10.
    for (uint32_t r = s.r0; r < s.r1; r += stride) rows.push_back(r);
    rows.push_back(s.r1);
    for (uint32_t c = s.c0; c < s.c1; c += stride) cols.push_back(c);
    cols.push_back(s.c1);
    first = static_cast<uint32_t>(m.indices.size());
    for (size_t i = 0; i + 1 < rows.size(); ++i)
        for (size_t j = 0; j + 1 < cols.size(); ++j)
            addQuad(m, rows[i] * un + cols[j], rows[i + 1] * un + cols[j], rows[i] * un + cols[j + 1],
                    rows[i + 1] * un + cols[j + 1]);
    // The rim: each coarse edge hangs down, both faces, so no gap to a finer neighbour shows the sky.
    auto hang = [&](uint32_t a, uint32_t b) {
        // Rim vertices go after the grid's, which leaves row * side + column valid for later
        // cells. The two corners are copied by value first, because push_back may move the array
        // they sit in.
        const auto base = static_cast<uint32_t>(m.vertices.size());
        Vertex va = m.vertices[a], vb = m.vertices[b];
        va.position.y -= rim;
        vb.position.y -= rim;
        m.vertices.push_back(va);
        m.vertices.push_back(vb);
        // The first two triangles show one face and the last two are the same pair wound the other
        // way, so the rim is seen from either side with back faces culled.
        m.indices.insert(m.indices.end(), {a, b, base, base, b, base + 1, a, base, b, b, base, base + 1});
    };
    // The front and back rows are hung here, the first and last columns below, which closes the
    // rim round all four sides.
    for (size_t j = 0; j + 1 < cols.size(); ++j) {
        hang(rows.front() * un + cols[j], rows.front() * un + cols[j + 1]);
        hang(rows.back() * un + cols[j], rows.back() * un + cols[j + 1]);
    }
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        hang(rows[i] * un + cols.front(), rows[i + 1] * un + cols.front());
        hang(rows[i] * un + cols.back(), rows[i + 1] * un + cols.back());
    }
    count = static_cast<uint32_t>(m.indices.size()) - first;
}

}  // namespace

CelledMesh terrainMesh(const Terrain& t, const Vec3& origin, const Look& look) {
    CelledMesh out;
    MeshData& m = out.mesh;
    const int side = t.samplesPerSide();
    const auto& h = t.heights();
    // With fewer than two samples a side there is no cell to span, and a short height array would
    // be read past its end; both give an empty mesh.
    if (side < 2 || h.size() < static_cast<size_t>(side) * static_cast<size_t>(side)) return out;
    // A large field is drawn from every k-th sample: at most kMaxTerrainSide along a side.
    const int stride = std::max(1, (side - 1 + kMaxTerrainSide - 2) / (kMaxTerrainSide - 1));
    // The stride is (side - 1) / 256 rounded up, and a remainder adds one closing vertex. For 300
    // samples the stride is 2 and n is 149 + 1 + 1 = 151; sampleIndex(150) is then held to 299,
    // the field's true edge.
    const int n = (side - 1) / stride + 1 + ((side - 1) % stride ? 1 : 0);
    auto sampleIndex = [&](int k) { return std::min(k * stride, side - 1); };
    const float cellX = t.size.x / static_cast<float>(side - 1), cellZ = t.size.z / static_cast<float>(side - 1);
    auto height = [&](int r, int c) {
        // The normals ask for samples one stride past the border; clamping answers with the
        // border's own height instead of reading outside the array.
        r = std::clamp(r, 0, side - 1);
        c = std::clamp(c, 0, side - 1);
        return h[static_cast<size_t>(r) * static_cast<size_t>(side) + static_cast<size_t>(c)] * t.size.y;
    };
    m.vertices.reserve(static_cast<size_t>(n) * static_cast<size_t>(n));
    const Vec3 rock{0.42f, 0.4f, 0.37f};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // Rows run along z, columns along x.
            const int r = sampleIndex(i), c = sampleIndex(j);
            // The slope is taken between neighbours one drawn step away on either side, so the
            // shading follows the thinned grid. Ground rising towards +x gives a negative x and
            // leans the normal back.
            const Vec3 normal = glm::normalize(Vec3{(height(r, c - stride) - height(r, c + stride)) / (2.0f * cellX * stride),
                                                    1.0f,
                                                    (height(r - stride, c) - height(r + stride, c)) / (2.0f * cellZ * stride)});
            const float height01 = height(r, c) / std::max(t.size.y, 1e-3f);
            Vec3 color = glm::mix(look.groundLow, look.groundHigh, glm::smoothstep(0.15f, 0.95f, height01));
            // The edges are given high to low, so the result grows as the ground tilts: 0 at
            // normal.y 0.75 (about 41 degrees), 0.5 at 0.625, and 1 from 0.5 (60 degrees) on.
            const float steep = glm::smoothstep(0.75f, 0.5f, normal.y);
            color = glm::mix(color, look.snowy ? glm::mix(rock, Vec3{0.9f}, 0.5f) : rock, steep);
            const uint32_t k = hashText(std::to_string(r * 7919 + c));
            // Scales the brightness by 0.93 to 1.07, which breaks up even stretches of colour.
            color *= 0.93f + 0.14f * static_cast<float>(k & 0xff) / 255.0f;
            m.vertices.push_back({origin + Vec3{cellX * static_cast<float>(c), height(r, c), cellZ * static_cast<float>(r)},
                                  normal, color});
        }
    const auto un = static_cast<uint32_t>(n);
    const float drawnCell = std::max(cellX, cellZ) * static_cast<float>(stride);
    // Quads along a cell's side, aiming at 64 m: drawn steps of 4 m give 16. Steps of 20 m would
    // give 3 but are held to 8, so a full cell still yields one quad at the far stride; steps of
    // 0.5 m would give 128 and are held to 64.
    const int span = std::clamp(static_cast<int>(std::lround(kChunkMetres / std::max(drawnCell, 1e-3f))), 8, 64);
    const float rim = std::max(1.0f, 0.05f * t.size.y);
    auto quad = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d) { addQuad(m, a, b, c, d); };
    for (uint32_t r0 = 0; r0 + 1 < un; r0 += static_cast<uint32_t>(span))
        for (uint32_t c0 = 0; c0 + 1 < un; c0 += static_cast<uint32_t>(span)) {
            // Neighbouring cells share their border row and column, so r1 here is the next cell's
            // r0. The last cell takes what is left and may be smaller.
            const uint32_t r1 = std::min(r0 + static_cast<uint32_t>(span), un - 1), c1 = std::min(c0 + static_cast<uint32_t>(span), un - 1);
            MeshCell cell;
            cell.lo = cell.hi = m.vertices[r0 * un + c0].position;
            for (uint32_t r = r0; r <= r1; ++r)
                for (uint32_t c = c0; c <= c1; ++c) {
                    cell.lo = glm::min(cell.lo, m.vertices[r * un + c].position);
                    cell.hi = glm::max(cell.hi, m.vertices[r * un + c].position);
                }
            // The ranges rest on what is appended between the two size readings, so nothing else
            // may add indices until count is set.
            cell.first = static_cast<uint32_t>(m.indices.size());
            for (uint32_t r = r0; r < r1; ++r)
                for (uint32_t c = c0; c < c1; ++c) quad(r * un + c, (r + 1) * un + c, r * un + c + 1, (r + 1) * un + c + 1);
            cell.count = static_cast<uint32_t>(m.indices.size()) - cell.first;
            const CellSpan within{un, r0, r1, c0, c1};
            coarseCell(m, within, kFarTerrainStride, rim, cell.farFirst, cell.farCount);
            coarseCell(m, within, kMidTerrainStride, rim, cell.midFirst, cell.midCount);
            out.cells.push_back(cell);
        }
    return out;
}

GroundMesh buildGround(const Terrain* terrain, const Look& look) {
    GroundMesh out;
    // A terrain without heights is treated like none: the flat grid goes into field.mesh with no
    // cells, and the skirt stays empty.
    if (terrain && !terrain->heights().empty()) {
        const Vec3 origin = terrain->gameObject().position();
        out.field = terrainMesh(*terrain, origin, look);
        // Beyond the field, a flat skirt at its foot.
        out.skirt = skirtFrame(look, origin, origin + terrain->size, origin.y - 0.05f);
        out.skirt.bounds(out.lo, out.hi);
    } else {
        out.field.mesh = flatGround(look, 0.0f);
        out.field.mesh.bounds(out.lo, out.hi);
    }
    return out;
}

WorldKey worldKey(const std::string& scene, const Look& look, const Terrain* terrain, const Vec2& clearing) {
    WorldKey key;
    key.scene = scene;
    key.look = look.name;
    key.clearing = clearing;
    // Without a terrain the fields below keep their defaults, so two such keys differ only by
    // scene, look or clearing.
    if (!terrain) return key;
    // The terrain's heights follow from these fields alone (a rebuild reads them again).
    key.terrain = true;
    key.origin = terrain->gameObject().position();
    key.size = terrain->size;
    key.resolution = terrain->resolution;
    key.seed = terrain->seed;
    key.roughness = terrain->roughness;
    key.flatten = terrain->flatten;
    key.heightmap = terrain->heightmap;
    key.samples = terrain->samplesPerSide();
    return key;
}

}  // namespace tl::platform
