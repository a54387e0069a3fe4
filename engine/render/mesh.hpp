// Meshes built in code: triangles with a normal and a colour per vertex, each
// wound so that, seen from the side its normals point to, a->b->c turns the
// way cross(b - a, c - a) says (the front face; the back can be culled).
// Primitives for collider shapes and scenery (trees, rocks), and the engine's
// library of meshes by name that a Model names. No GPU here: plain data, so
// headless runs and tests build the same meshes the window draws.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/math.hpp"

namespace tl {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec3 color;
};

// Which joint of a figure's small skeleton a part hangs on; a pose turns each
// its own way. A knee, an ear and a wing's tip ride on the joint above them.
enum class Joint : uint8_t {
    Hip,      // upper leg, swung by the gait
    Knee,     // lower leg and hoof, on its hip
    Neck,     // neck and head: down to graze, nodding with the gait
    Ear,      // on the neck
    Tail,
    Wing,     // inner wing, beating
    WingTip,  // outer wing, on its wing, a little behind the beat
};

// A piece of a figure that a pose turns on its own (a leg): a run of the
// mesh's indices, turned about its pivot.
struct MeshPart {
    Vec3 pivot{0.0f};          // the hip or shoulder
    Vec3 axis{1.0f, 0.0f, 0.0f};
    float phase = 0.0f;        // of the gait, in cycles: parts half a cycle apart swing opposite ways
    uint32_t firstIndex = 0, indexCount = 0;
    Joint joint = Joint::Hip;
    Vec3 parent{0.0f};         // the pivot of the joint it rides on (knee, ear, wing tip)
    float side = 1.0f;         // +1 on the figure's right (+X), -1 on its left: mirrors sideways turns
    float reach = 1.0f;        // the share of the pose's turn it takes (a long neck dips further)
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // triangles
    std::vector<MeshPart> parts;    // in index order, not overlapping

    size_t triangleCount() const { return indices.size() / 3; }
    // Lowest and highest corner over all vertices (zero when empty).
    void bounds(Vec3& lo, Vec3& hi) const;
    // Appends another mesh.
    void append(const MeshData& other);
};

// A figure is drawn in one piece of segments, each placed by a matrix of its
// own: segment 0 the body (every index outside a part), segment 1 + i the
// mesh's part i. The figure shader holds this many (two matrices each, 112 of
// the 256 vectors OpenGL ES 3.0 promises a vertex shader); parts past it move
// with the body.
inline constexpr int kMaxSegments = 16;
// How many segments a mesh of these parts is drawn with.
inline int segmentCount(size_t parts) {
    constexpr size_t most = kMaxSegments - 1;
    return 1 + static_cast<int>(parts < most ? parts : most);
}
// Which segment each vertex of `mesh` moves with, its triangles put in the
// order of their segments (the body's, then each part's, as a figure drawn
// part by part was drawn; the parts' runs follow). A vertex used by two
// segments gets a copy for the second, so the vertices may grow; a vertex no
// triangle uses is the body's.
std::vector<uint8_t> vertexSegments(MeshData& mesh);

// Adds parts to a mesh through a current transform (parts are placed in its space).
class MeshBuilder {
public:
    explicit MeshBuilder(MeshData& out) : out_(out) {}
    void setTransform(const glm::mat4& m);
    const glm::mat4& transform() const { return transform_; }
    // Rounded shapes get this share of their segments and rings (a far model is
    // built with less); never fewer than a closed shape needs.
    void setDetail(float share) { detail_ = share; }
    float detail() const { return detail_; }
    // What is added between these is one part (see MeshPart), pivot and axis in the current transform.
    void beginPart(const Vec3& pivot, float phase, const Vec3& axis = Vec3{1.0f, 0.0f, 0.0f});
    void endPart();
    // The same for a joint of a figure's skeleton; `parent` is the pivot of the
    // joint it rides on, `side` which side of the figure it is on.
    void beginJoint(Joint joint, const Vec3& pivot, float phase, const Vec3& parent = Vec3{0.0f},
                    float side = 1.0f, const Vec3& axis = Vec3{1.0f, 0.0f, 0.0f}, float reach = 1.0f);
    // While on, shapes are added with flat faces (one normal a triangle): the
    // figures' faceted look. Off by default.
    void setFaceted(bool on) { faceted_ = on; }
    bool faceted() const { return faceted_; }

    // A box by its centre and half extents; flat faces.
    void box(const Vec3& center, const Vec3& half, const Vec3& color);
    // An ellipsoid by its centre and radii, rotated by `rotation`; smooth.
    void ellipsoid(const Vec3& center, const Vec3& radii, const Vec3& color, int segments = 12, int rings = 8,
                   const Quat& rotation = Quat{1, 0, 0, 0});
    // A closed tube from `a` (radius ra) to `b` (radius rb); rb 0 makes a cone.
    // Without `caps` its ends stay open (a far figure's limb, whose ends are hidden).
    void tube(const Vec3& a, const Vec3& b, float ra, float rb, const Vec3& color, int segments = 8,
              bool caps = true);
    // A capsule along Y: full height including the caps.
    void capsule(const Vec3& center, float radius, float height, const Vec3& color, int segments = 12);
    // A lumpy flat-shaded stone; `seed` picks its shape; `splits` 2 (128 faces) or fewer.
    void rock(const Vec3& center, float radius, const Vec3& color, uint32_t seed, int splits = 2);
    // One triangle, flat.
    void triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& color);

private:
    uint32_t vertex(const Vec3& p, const Vec3& n, const Vec3& color);
    // One triangle or quad of vertices already added, wound to face along their normals.
    void face(uint32_t i, uint32_t j, uint32_t k);
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
    int detailed(int n, int least) const;
    // Rebuilds the triangles from `firstIndex` on with a vertex triple of their own and their face's normal.
    void flatten(size_t firstIndex);
    MeshData& out_;
    glm::mat4 transform_{1.0f};
    glm::mat3 normalMatrix_{1.0f};
    float detail_ = 1.0f;
    bool inPart_ = false;
    bool faceted_ = false;
};

// Unit shapes: a box of full size 1, a sphere of radius 1 (colour white; the renderer tints).
MeshData unitBox();
MeshData unitSphere();
// A capsule along Y of that radius and full height.
MeshData capsuleMesh(float radius, float height);

// Scenery pieces, standing on their origin; `far` is the simpler shape for a distant one.
MeshData pineTree(float height, uint32_t seed, bool snowy, bool far = false);
MeshData broadleafTree(float height, uint32_t seed, bool far = false);
MeshData rockMesh(float radius, uint32_t seed, bool snowy, bool far = false);
// The same added to a mesh, after what it holds.
void addPineTree(MeshData& into, float height, uint32_t seed, bool snowy, bool far);
void addBroadleafTree(MeshData& into, float height, uint32_t seed, bool far);
void addRock(MeshData& into, float radius, uint32_t seed, bool snowy, bool far);

// The meshes a Model may name, per engine. The game registers its figures at
// start-up (feet on the origin, facing +Z); a builder runs on first use.
class MeshLibrary {
public:
    using Build = std::function<void(MeshBuilder&)>;

    // Adds or replaces the mesh of that name.
    void add(const std::string& name, Build build);
    void add(const std::string& name, MeshData mesh);
    bool has(std::string_view name) const { return entries_.find(name) != entries_.end(); }
    // The mesh of that name, built on first use; nullptr for a name never
    // registered, with one log line per name.
    const MeshData* find(std::string_view name) const;
    // The same figure built with fewer segments, for far away (the mesh itself
    // when it was added built); nullptr as find says.
    const MeshData* findFar(std::string_view name) const;
    static constexpr float kFarDetail = 0.45f;
    // The registered names, sorted.
    std::vector<std::string> names() const;
    // Changes with every add, across all libraries: what was made from an
    // older revision may be stale.
    uint64_t revision() const { return revision_; }

private:
    struct Entry {
        Build build;
        mutable std::optional<MeshData> mesh, far;
    };
    const Entry* entry(std::string_view name) const;
    std::map<std::string, Entry, std::less<>> entries_;
    mutable std::set<std::string, std::less<>> missing_;  // already logged
    uint64_t revision_ = 0;
};

}  // namespace tl
