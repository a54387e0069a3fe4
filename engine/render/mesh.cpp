/*
 * Builds triangle meshes from simple shapes and keeps them by name. MeshBuilder appends to a
 * MeshData it does not own: a shape computes positions and normals, vertex() applies the current
 * transform, and face() settles the winding. Transform, detail and faceting are builder state and
 * affect the shapes added after they are set; beginPart and endPart mark the run of indices that
 * belongs to a moving part. MeshLibrary stores either a finished mesh or a build function, which
 * it runs when a mesh is first asked for, once at full detail and once at a coarser one.
 */
#include "engine/render/mesh.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <atomic>
#include <map>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.hpp"

namespace tl {

namespace {

constexpr float kPi = 3.14159265358979f;

// A small deterministic hash: the same seed gives the same shape everywhere.
uint32_t hash(uint32_t x) {
    // Unsigned 32-bit arithmetic wraps on overflow, which keeps the result the same on each
    // platform. Zero hashes to zero.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
// Keeps 24 bits, which a float holds exactly, and gives a value from 0 to 1 with both ends
// possible.
float unit(uint32_t seed) { return static_cast<float>(hash(seed) & 0xffffff) / static_cast<float>(0xffffff); }

// Expects d of unit length; u, v and d are then perpendicular unit vectors. The helper axis
// changes when d is nearly vertical, since the cross product of two parallel vectors is zero and
// cannot be normalized.
void perpendiculars(const Vec3& d, Vec3& u, Vec3& v) {
    const Vec3 helper = std::abs(d.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    u = glm::normalize(glm::cross(helper, d));
    v = glm::cross(d, u);
}

}  // namespace

void MeshData::bounds(Vec3& lo, Vec3& hi) const {
    if (vertices.empty()) {
        lo = hi = Vec3{0.0f};
        return;
    }
    // Starting from a real vertex keeps the origin out of the box: a mesh spanning 5 to 7 must not
    // report 0 to 7.
    lo = hi = vertices.front().position;
    for (const Vertex& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
}

// The other mesh's indices count from its own first vertex, so each is raised by the number of
// vertices already here: after 24 vertices, its index 3 becomes 27. The other mesh must not be
// this one, as a vector cannot insert its own range into itself.
void MeshData::append(const MeshData& other) {
    const auto base = static_cast<uint32_t>(vertices.size());
    const auto firstIndex = static_cast<uint32_t>(indices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    // Grown, not reserved to the exact size: a reserve per call copies the
    // whole list every time when many small meshes are joined.
    indices.resize(firstIndex + other.indices.size());
    std::transform(other.indices.begin(), other.indices.end(), indices.begin() + firstIndex,
                   [base](uint32_t i) { return base + i; });
    for (MeshPart part : other.parts) {
        part.firstIndex += firstIndex;
        parts.push_back(part);
    }
}

// Gives each vertex the number of the segment it moves with, 0 for the body and i + 1 for part i.
// The mesh is changed on the way: its indices are sorted by segment, and a vertex shared by
// several segments is copied. The result matches the changed vertex list, so it must be used with
// that.
std::vector<uint8_t> vertexSegments(MeshData& mesh) {
    const size_t n = mesh.indices.size();
    std::vector<uint8_t> ofIndex(n, 0);
    // Parts beyond the last segment number get none, and their triangles stay with the body.
    for (size_t i = 0; i < mesh.parts.size() && i + 1 < kMaxSegments; ++i) {
        const MeshPart& part = mesh.parts[i];
        const size_t end = std::min<size_t>(part.firstIndex + size_t{part.indexCount}, n);
        for (size_t k = part.firstIndex; k < end; ++k) ofIndex[k] = static_cast<uint8_t>(i + 1);
    }
    // The triangles in the order a figure drawn part by part took them, the
    // body's first, then each part's: where two depths tie, the same one shows.
    std::array<size_t, kMaxSegments + 1> at{};
    // A stable counting sort. Counting one slot higher makes at[s], after the running sum, the
    // first place of segment s: with 6 body indices and 3 of part 0, at[0] is 0 and at[1] is 6.
    for (uint8_t s : ofIndex) ++at[s + 1];
    for (size_t s = 1; s < at.size(); ++s) at[s] += at[s - 1];
    std::vector<uint32_t> moved(n);  // old place -> new
    for (size_t k = 0; k < n; ++k) moved[k] = static_cast<uint32_t>(at[ofIndex[k]]++);
    std::vector<uint32_t> indices(n);
    std::vector<uint8_t> segmentAt(n);
    for (size_t k = 0; k < n; ++k) indices[moved[k]] = mesh.indices[k], segmentAt[moved[k]] = ofIndex[k];
    mesh.indices = std::move(indices);
    // A part's indices keep their order and stay together in the sort, so moving the start is
    // enough and indexCount still holds, as long as parts do not overlap.
    for (MeshPart& part : mesh.parts)
        if (part.firstIndex < n) part.firstIndex = moved[part.firstIndex];
    constexpr uint8_t kUnset = 0xff;  // more than kMaxSegments
    std::vector<uint8_t> segments(mesh.vertices.size(), kUnset);
    std::map<std::pair<uint32_t, uint8_t>, uint32_t> copies;  // (vertex, segment) -> its copy
    for (size_t k = 0; k < n; ++k) {
        uint32_t& v = mesh.indices[k];
        const uint8_t s = segmentAt[k];
        if (v >= segments.size()) continue;  // no such vertex: nothing to place
        // The first index to reach a vertex claims it. Body indices come first, so the body keeps
        // the original and parts get the copies.
        if (segments[v] == kUnset) segments[v] = s;
        if (segments[v] == s) continue;
        // One copy per vertex and segment, so triangles of the same part go on sharing their
        // corners.
        auto [it, added] = copies.try_emplace({v, s}, static_cast<uint32_t>(mesh.vertices.size()));
        if (added) {
            const Vertex copy = mesh.vertices[v];
            mesh.vertices.push_back(copy);
            segments.push_back(s);
        }
        v = it->second;
    }
    for (uint8_t& s : segments)
        if (s == kUnset) s = 0;
    return segments;
}

// Opens a part that takes the indices added until endPart; one still open is closed first, so
// parts do not nest. Pivot and axis are fixed with the transform set at this moment, and a later
// setTransform does not move them. An axis that comes out with no length falls back on x.
void MeshBuilder::beginPart(const Vec3& pivot, float phase, const Vec3& axis) {
    if (inPart_) endPart();
    MeshPart part;
    part.pivot = Vec3(transform_ * glm::vec4(pivot, 1.0f));
    const Vec3 a = glm::mat3(transform_) * axis;
    part.axis = glm::length(a) > 0.0f ? glm::normalize(a) : Vec3{1, 0, 0};
    part.phase = phase;
    part.firstIndex = static_cast<uint32_t>(out_.indices.size());
    out_.parts.push_back(part);
    inPart_ = true;
}

// Fills in the part beginPart has just pushed. The parent point goes through the transform like
// the pivot, but side and reach are stored as given, so a scaling transform does not change them.
void MeshBuilder::beginJoint(Joint joint, const Vec3& pivot, float phase, const Vec3& parent, float side,
                             const Vec3& axis, float reach) {
    beginPart(pivot, phase, axis);
    MeshPart& part = out_.parts.back();
    part.joint = joint;
    part.parent = Vec3(transform_ * glm::vec4(parent, 1.0f));
    part.side = side;
    part.reach = reach;
}

// Gives each triangle from firstIndex on three vertices of its own with the face's normal, so
// light breaks at the edges. It cuts the vertex list at the lowest vertex these triangles use, so
// it must run right after its shape is built, and no earlier triangle may use a vertex from there
// on.
void MeshBuilder::flatten(size_t firstIndex) {
    const size_t end = out_.indices.size();
    std::vector<uint32_t> corners(out_.indices.begin() + static_cast<std::ptrdiff_t>(firstIndex), out_.indices.end());
    out_.indices.resize(firstIndex);
    // The smooth shape's own vertices stay unused behind: drop them when they were this shape's alone.
    uint32_t lowest = static_cast<uint32_t>(out_.vertices.size());
    for (uint32_t i : corners) lowest = std::min(lowest, i);
    std::vector<Vertex> smooth(out_.vertices.begin() + lowest, out_.vertices.end());
    out_.vertices.resize(lowest);
    for (size_t t = 0; t + 2 < end - firstIndex; t += 3) {
        // Corners hold places in the old list, so lowest is taken off to reach the saved copy:
        // with lowest 100, corner 103 is smooth[3].
        const Vertex &a = smooth[corners[t] - lowest], &b = smooth[corners[t + 1] - lowest],
                     &c = smooth[corners[t + 2] - lowest];
        const Vec3 turn = glm::cross(b.position - a.position, c.position - a.position);
        const float len = glm::length(turn);
        // The length is twice the triangle's area. Where two corners meet in one point there is no
        // normal to find. Very small faces go as well: legs of 0.00001 give 1e-10.
        if (len < 1e-9f) continue;  // a pole's sliver
        const Vec3 n = turn / len;  // already wound to face out
        const auto base = static_cast<uint32_t>(out_.vertices.size());
        // Pushed directly and not through vertex(), because these positions already carry the
        // transform and would get it twice.
        out_.vertices.push_back({a.position, n, a.color});
        out_.vertices.push_back({b.position, n, b.color});
        out_.vertices.push_back({c.position, n, c.color});
        out_.indices.insert(out_.indices.end(), {base, base + 1, base + 2});
    }
}

// A part that received no indices is removed again. Without an open part this does nothing, so it
// can be called after a build function that used none.
void MeshBuilder::endPart() {
    if (!inPart_) return;
    MeshPart& part = out_.parts.back();
    part.indexCount = static_cast<uint32_t>(out_.indices.size()) - part.firstIndex;
    if (part.indexCount == 0) out_.parts.pop_back();
    inPart_ = false;
}

// Rounds to the nearest count but keeps the minimum the shape asks for: at detail 0.5, 9 segments
// become 5, and 4 rings with a minimum of 3 become 3.
int MeshBuilder::detailed(int n, int least) const {
    return std::max(least, static_cast<int>(std::lround(static_cast<float>(n) * detail_)));
}

void MeshBuilder::setTransform(const glm::mat4& m) {
    transform_ = m;
    // Normals take the inverse transpose, since under an uneven scale the plain matrix would tilt
    // them off the surface. The matrix must be invertible, so no axis may be scaled to 0.
    normalMatrix_ = glm::transpose(glm::inverse(glm::mat3(m)));
}

uint32_t MeshBuilder::vertex(const Vec3& p, const Vec3& n, const Vec3& color) {
    const Vec3 wp = placePoint(transform_, p);
    Vec3 wn = turnVector(normalMatrix_, n);
    const float len = glm::length(wn);
    // The normal matrix can change a normal's length, so it is made unit again; one without length
    // becomes straight up.
    wn = len > 0.0f ? wn / len : Vec3{0, 1, 0};
    out_.vertices.push_back({wp, wn, color});
    return static_cast<uint32_t>(out_.vertices.size() - 1);
}

// The normal follows from the corner order, so the corners must run counter-clockwise as seen from
// outside. face() cannot correct a wrong order here, as the normals would be wrong with it.
void MeshBuilder::triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& color) {
    Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    n = len > 0.0f ? n / len : Vec3{0, 1, 0};
    const uint32_t i = vertex(a, n, color), j = vertex(b, n, color), k = vertex(c, n, color);
    face(i, j, k);
}

void MeshBuilder::face(uint32_t i, uint32_t j, uint32_t k) {
    // Wound so the turn a->b->c agrees with the vertex normals: the side the
    // normals point to is the front, and back faces can be culled.
    const Vertex &a = out_.vertices[i], &b = out_.vertices[j], &c = out_.vertices[k];
    // Measured on placed positions: a mirroring transform reverses the turn while the normals
    // still point outwards, and the swap puts that right.
    const Vec3 turn = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::dot(turn, a.normal + b.normal + c.normal) < 0.0f) std::swap(j, k);
    out_.indices.insert(out_.indices.end(), {i, j, k});
}

// The corners must go round the edge, in either direction, since face() settles the winding; the
// cut runs from a to c.
void MeshBuilder::quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    face(a, b, c);
    face(a, c, d);
}

// h holds half the size along each axis. The faces do not share vertices, 24 in all, because each
// corner needs a different normal for each of its three faces.
void MeshBuilder::box(const Vec3& c, const Vec3& h, const Vec3& color) {
    // Each face: normal, and two axes spanning it.
    const std::array<std::array<Vec3, 3>, 6> faces = {{
        {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}},
        {{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
        {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}},
        {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
        {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
        {{{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}},
    }};
    for (const auto& f : faces) {
        const Vec3 n = f[0], s = f[1], t = f[2];
        auto corner = [&](float a, float b) { return c + h * (n + s * a + t * b); };
        const uint32_t i0 = vertex(corner(-1, -1), n, color), i1 = vertex(corner(1, -1), n, color),
                       i2 = vertex(corner(1, 1), n, color), i3 = vertex(corner(-1, 1), n, color);
        quad(i0, i1, i2, i3);
    }
}

void MeshBuilder::ellipsoid(const Vec3& c, const Vec3& r, const Vec3& color, int segments, int rings,
                            const Quat& rotation) {
    segments = detailed(segments, 4);
    rings = detailed(rings, 3);
    const size_t first = out_.indices.size();
    const auto base = static_cast<uint32_t>(out_.vertices.size());
    // Rows run from the top pole to the bottom one. Each has one vertex more than it has segments,
    // the last at the place of the first, so indices need no wrapping: 9 segments and 6 rings give
    // 7 rows of 10.
    for (int i = 0; i <= rings; ++i) {
        const float phi = kPi * static_cast<float>(i) / static_cast<float>(rings);
        for (int j = 0; j <= segments; ++j) {
            const float theta = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const Vec3 s{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            // The normal divides by the radii where the position multiplies, which keeps it square
            // to a stretched surface. No radius may be 0.
            vertex(c + rotation * (s * r), rotation * glm::normalize(s / r), color);
        }
    }
    const auto row = static_cast<uint32_t>(segments + 1);
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const uint32_t a = base + static_cast<uint32_t>(i) * row + static_cast<uint32_t>(j);
            const uint32_t b = a + row;
            quad(a, a + 1, b + 1, b);
        }
    if (faceted_) flatten(first);
}

// A cylinder or cone from a to b. A radius of 0 makes a point and leaves out the cap there; ends
// at the same place add nothing.
void MeshBuilder::tube(const Vec3& a, const Vec3& b, float ra, float rb, const Vec3& color, int segments,
                       bool caps) {
    const Vec3 axis = b - a;
    const float length = glm::length(axis);
    if (length <= 0.0f) return;
    segments = detailed(segments, 3);
    const size_t first = out_.indices.size();
    const Vec3 d = axis / length;
    Vec3 u, v;
    perpendiculars(d, u, v);
    const auto base = static_cast<uint32_t>(out_.vertices.size());
    for (int j = 0; j <= segments; ++j) {
        const float t = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
        const Vec3 radial = u * std::cos(t) + v * std::sin(t);
        // The normal leans towards the thinner end. With ra 1, rb 0 and length 1 it is radial + d,
        // halfway between outwards and along the axis.
        const Vec3 n = glm::normalize(radial * length + d * (ra - rb));
        vertex(a + radial * ra, n, color);
        vertex(b + radial * rb, n, color);
    }
    for (int j = 0; j < segments; ++j) {
        // Vertices alternate between the ends, a's first, so the first side is the quad 0, 2, 3,
        // 1.
        const uint32_t i = base + 2 * static_cast<uint32_t>(j);
        quad(i, i + 2, i + 3, i + 1);
    }
    // Caps get their own rim vertices: sharing those of the side would mix the two normals and
    // round off the edge in the light.
    auto cap = [&](const Vec3& center, float r, const Vec3& n) {
        if (r <= 0.0f || !caps) return;
        const uint32_t mid = vertex(center, n, color);
        for (int j = 0; j <= segments; ++j) {
            const float t = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
            vertex(center + (u * std::cos(t) + v * std::sin(t)) * r, n, color);
        }
        for (int j = 0; j < segments; ++j) {
            const uint32_t k = mid + 1 + static_cast<uint32_t>(j);
            face(mid, k, k + 1);
        }
    };
    cap(a, ra, -d);
    cap(b, rb, d);
    if (faceted_) flatten(first);
}

void MeshBuilder::capsule(const Vec3& c, float radius, float height, const Vec3& color, int segments) {
    segments = detailed(segments, 4);
    // The height includes both round ends: radius 0.4 and height 1.8 leave a half of 0.5. A height
    // under twice the radius gives a sphere.
    const float half = std::max(0.0f, height * 0.5f - radius);
    // Made even so that one ring lies exactly on the equator: 5 segments give 4 rings.
    const int rings = segments / 2 * 2;
    const size_t first = out_.indices.size();
    const auto base = static_cast<uint32_t>(out_.vertices.size());
    // A sphere split at its equator, the halves pushed apart by the straight part.
    for (int i = 0; i <= rings + 1; ++i) {
        // The equator's ring is placed twice: with 16 rings, rows 8 and 9 both use k = 8, one
        // raised and one lowered, and the faces between them form the straight part.
        const int k = i <= rings / 2 ? i : i - 1;
        const float phi = kPi * static_cast<float>(k) / static_cast<float>(rings);
        const float offset = i <= rings / 2 ? half : -half;
        for (int j = 0; j <= segments; ++j) {
            const float theta = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const Vec3 s{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            vertex(c + s * radius + Vec3{0, offset, 0}, s, color);
        }
    }
    const auto row = static_cast<uint32_t>(segments + 1);
    for (int i = 0; i <= rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const uint32_t a = base + static_cast<uint32_t>(i) * row + static_cast<uint32_t>(j);
            const uint32_t b = a + row;
            quad(a, a + 1, b + 1, b);
        }
    if (faceted_) flatten(first);
}

void MeshBuilder::rock(const Vec3& c, float radius, const Vec3& color, uint32_t seed, int splits) {
    // An octahedron split twice, its corners pushed in and out, flat-shaded.
    std::vector<Vec3> pts = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<std::array<uint32_t, 3>> tris = {{0, 2, 4}, {4, 2, 1}, {1, 2, 5}, {5, 2, 0},
                                                 {4, 3, 0}, {1, 3, 4}, {5, 3, 1}, {0, 3, 5}};
    // Each split turns one triangle into four, so 0, 1 or 2 splits give 8, 32 or 128 faces.
    for (int level = 0; level < std::clamp(splits, 0, 2); ++level) {
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> mids;
        // The middle of an edge, pushed out to the unit sphere. The key puts the lower index first
        // so that both triangles on an edge find the same point; two separate points would be
        // bumped differently and open a crack.
        auto mid = [&](uint32_t a, uint32_t b) {
            const auto key = std::minmax(a, b);
            auto it = mids.find(key);
            if (it != mids.end()) return it->second;
            pts.push_back(glm::normalize(pts[a] + pts[b]));
            const auto idx = static_cast<uint32_t>(pts.size() - 1);
            mids.emplace(key, idx);
            return idx;
        };
        std::vector<std::array<uint32_t, 3>> next;
        for (const auto& t : tris) {
            const uint32_t ab = mid(t[0], t[1]), bc = mid(t[1], t[2]), ca = mid(t[2], t[0]);
            next.push_back({t[0], ab, ca});
            next.push_back({ab, t[1], bc});
            next.push_back({ca, bc, t[2]});
            next.push_back({ab, bc, ca});
        }
        tris.swap(next);
    }
    // Widths are stretched by 1 to 1.4 and the height by 0.55 to 0.85, so rocks tend to lie flat.
    const Vec3 stretch{1.0f + 0.4f * unit(seed * 7 + 1), 0.55f + 0.3f * unit(seed * 7 + 2), 1.0f + 0.4f * unit(seed * 7 + 3)};
    for (size_t i = 0; i < pts.size(); ++i) {
        const float bump = 0.8f + 0.35f * unit(seed * 131 + static_cast<uint32_t>(i));
        pts[i] = pts[i] * bump * stretch * radius;
        if (pts[i].y < -0.2f * radius) pts[i].y = -0.2f * radius;  // a flat foot to sit on the ground
    }
    for (const auto& t : tris) {
        const float shade = 0.85f + 0.25f * unit(seed * 977 + t[0] + t[1] * 3);
        // Flat faces turned away from the middle.
        Vec3 p0 = pts[t[0]], p1 = pts[t[2]], p2 = pts[t[1]];
        // The order is settled here because triangle() derives its normal from it. The sum of the
        // corners points from the middle towards the face.
        if (glm::dot(glm::cross(p1 - p0, p2 - p0), p0 + p1 + p2) < 0.0f) std::swap(p1, p2);
        triangle(c + p0, c + p1, c + p2, color * shade);
    }
}

MeshData unitBox() {
    MeshData m;
    MeshBuilder(m).box(Vec3{0.0f}, Vec3{0.5f}, Vec3{1.0f});
    return m;
}

// The radius is 1, so this is two units across where unitBox is one.
MeshData unitSphere() {
    MeshData m;
    MeshBuilder(m).ellipsoid(Vec3{0.0f}, Vec3{1.0f}, Vec3{1.0f}, 20, 12);
    return m;
}

MeshData capsuleMesh(float radius, float height) {
    MeshData m;
    MeshBuilder(m).capsule(Vec3{0.0f}, radius, height, Vec3{1.0f}, 16);
    return m;
}

MeshData pineTree(float h, uint32_t seed, bool snowy, bool far) {
    MeshData m;
    addPineTree(m, h, seed, snowy, far);
    return m;
}

// Appends a tree with its foot at the origin. The seed changes only the shade of green; height and
// the two flags decide the shape.
void addPineTree(MeshData& m, float h, uint32_t seed, bool snowy, bool far) {
    MeshBuilder b(m);
    const Vec3 bark{0.33f, 0.22f, 0.13f};
    // Far away the trunk is a thin line under the boughs: three sides do.
    b.tube({0, 0, 0}, {0, h * 0.4f, 0}, h * 0.035f, h * 0.022f, bark, far ? 3 : 6);
    const float g = 0.8f + 0.3f * unit(seed);
    Vec3 green = Vec3{0.11f, 0.3f, 0.13f} * g;
    if (snowy) green = glm::mix(green, Vec3{0.85f, 0.88f, 0.92f}, 0.5f);
    const int layers = 4;
    for (int i = 0; i < layers; ++i) {
        const float f = static_cast<float>(i);
        // Each cone starts inside the one below. For h = 10 they run from 1.8 to 6, 3.6 to 7.4,
        // 5.4 to 8.8 and 7.2 to 10.2, the last cut back to 10.
        const float y0 = h * (0.18f + 0.18f * f), y1 = y0 + h * (0.42f - 0.04f * f);
        const float r = h * (0.27f - 0.05f * f);
        const Vec3 shade = green * (0.85f + 0.08f * f);
        b.tube({0, y0, 0}, {0, std::min(y1, h), 0}, r, 0.0f, shade, far ? 5 : 8);
    }
    // The cap's tip ends slightly above the green one, so the white shows there.
    if (snowy) b.tube({0, h * 0.8f, 0}, {0, h * 1.01f, 0}, h * 0.07f, 0.0f, Vec3{0.95f, 0.96f, 0.98f}, far ? 4 : 8);
}

MeshData broadleafTree(float h, uint32_t seed, bool far) {
    MeshData m;
    addBroadleafTree(m, h, seed, far);
    return m;
}

void addBroadleafTree(MeshData& m, float h, uint32_t seed, bool far) {
    MeshBuilder b(m);
    // Half detail takes the trunk from 6 sides to 3 and each crown from 9 by 6 to 5 by 3.
    if (far) b.setDetail(0.5f);
    b.tube({0, 0, 0}, {0, h * 0.55f, 0}, h * 0.05f, h * 0.035f, {0.35f, 0.25f, 0.15f}, 6);
    const Vec3 leaf = Vec3{0.22f, 0.38f, 0.14f} * (0.85f + 0.3f * unit(seed));
    for (int i = 0; i < 3; ++i) {
        // Steps of 2.1 radians are about a third of a turn, and the seed shifts each crown by up
        // to one radian more.
        const float a = 2.1f * static_cast<float>(i) + unit(seed + static_cast<uint32_t>(i));
        const Vec3 at{std::cos(a) * h * 0.12f, h * (0.62f + 0.08f * static_cast<float>(i)), std::sin(a) * h * 0.12f};
        b.ellipsoid(at, Vec3{h * 0.24f, h * 0.2f, h * 0.24f}, leaf * (0.9f + 0.07f * static_cast<float>(i)), 9, 6);
    }
}

MeshData rockMesh(float radius, uint32_t seed, bool snowy, bool far) {
    MeshData m;
    addRock(m, radius, seed, snowy, far);
    return m;
}

void addRock(MeshData& m, float radius, uint32_t seed, bool snowy, bool far) {
    const Vec3 grey = Vec3{0.45f, 0.44f, 0.42f} * (0.8f + 0.35f * unit(seed + 5));
    // The far rock stops one split earlier. Its points have the same numbers as the near rock's
    // first 18 and so the same bumps, which keeps the two outlines close.
    MeshBuilder(m).rock(Vec3{0.0f}, radius, snowy ? glm::mix(grey, Vec3{0.9f}, 0.45f) : grey, seed, far ? 1 : 2);
}


// --- The library -------------------------------------------------------------

namespace {
// One counter serves all libraries, so two of them never share a revision from here, and 0 is
// never given out.
uint64_t nextRevision() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}
}  // namespace

// Stores the function without running it. Replacing a name discards the meshes built for it, so
// pointers find gave out for that name must no longer be used.
void MeshLibrary::add(const std::string& name, Build build) {
    entries_[name] = Entry{std::move(build), std::nullopt, std::nullopt};
    missing_.erase(name);
    revision_ = nextRevision();
}

void MeshLibrary::add(const std::string& name, MeshData mesh) {
    entries_[name] = Entry{nullptr, std::move(mesh), std::nullopt};
    missing_.erase(name);
    revision_ = nextRevision();
}

const MeshLibrary::Entry* MeshLibrary::entry(std::string_view name) const {
    auto it = entries_.find(name);
    if (it != entries_.end()) return &it->second;
    // The name is remembered on the first miss, so a model asking every frame logs one line until
    // the name is added and goes missing again.
    if (missing_.emplace(name).second)
        log::line("mesh: no mesh \"" + std::string(name) + "\" is registered; its model draws nothing");
    return nullptr;
}

namespace {
MeshData built(const MeshLibrary::Build& build, float detail) {
    MeshData m;
    MeshBuilder b(m);
    b.setDetail(detail);
    if (build) build(b);
    // Closes a part the build function left open, whose index count would otherwise never be set.
    b.endPart();
    return m;
}
}  // namespace

// Builds on the first request and keeps the result, although const. There is no lock, so calls
// from several threads must not overlap.
const MeshData* MeshLibrary::find(std::string_view name) const {
    const Entry* e = entry(name);
    if (!e) return nullptr;
    if (!e->mesh) e->mesh = built(e->build, 1.0f);
    return &*e->mesh;
}

const MeshData* MeshLibrary::findFar(std::string_view name) const {
    const Entry* e = entry(name);
    if (!e) return nullptr;
    // A mesh added as finished data has no function to run at lower detail, so the full one serves
    // at any distance.
    if (!e->build) return find(name);
    if (!e->far) e->far = built(e->build, kFarDetail);
    return &*e->far;
}

std::vector<std::string> MeshLibrary::names() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& [name, entry] : entries_) out.push_back(name);
    return out;
}

}  // namespace tl
