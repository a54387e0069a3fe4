// The renderer's side on the GPU, shared by its source files (renderer.cpp:
// the frame and its passes; figures.cpp: the models and collider shapes):
// programs, meshes, the figures uploaded from the engine's mesh library, and
// the frame's view and surfaces. Not for anyone else.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "engine/platform/culling.hpp"
#include "engine/platform/gl_util.hpp"
#include "engine/platform/renderer.hpp"
#include "engine/platform/scenery.hpp"
#include "engine/platform/surfaces.hpp"

namespace tl::platform {

// The engine's terrain when it is live (the world stands on it), else null: a flat ground at 0.
const Terrain* liveTerrain(const Engine& engine);

// The world's program (one variant) and where its uniforms are.
struct WorldProgram {
    GLuint id = 0;
    GLint model = -1, viewProj = -1, normal = -1, tint = -1, sunDir = -1, sunColor = -1, ambient = -1, fogColor = -1,
          fogScale = -1, camera = -1, grain = -1, viewLight = -1, segments = -1, segmentNormals = -1;
    bool build(const char* defines, std::string& error);
};

// The dome and stars' program, or the sun's, and where their uniforms are (-1: not in this one).
struct SkyProgram {
    GLuint id = 0;
    GLint viewRotation = -1, top = -1, horizon = -1, fogColor = -1, points = -1, bandLow = -1, sunDir = -1, sunRight = -1,
          sunUp = -1, sunDisc = -1;
    bool build(const char* vertex, const char* fragment, std::string& error);
};

// A mesh of the engine's library as uploaded in segments (vertexSegments), with its parts (what a pose turns).
struct FigureShape {
    gl::GpuMesh mesh;
    std::vector<MeshPart> parts;
    void upload(const MeshData& data);
};

struct Figure {
    FigureShape near, far;
    float height = 0.1f;
    Vec3 center{0.0f};  // of its bounds, in its own space
    float radius = 0.1f;
    bool known = false;  // the library has a mesh of that name
};

// A model matrix of the frame, with what lighting and winding need of it.
struct Placement {
    glm::mat4 model{1.0f};
    glm::mat3 normal{1.0f};
    bool mirrored = false;  // a mirroring scale turns the winding over
    // A figure's: its segments' matrices, these of the frame's (none: the model above).
    uint32_t firstSegment = 0, segments = 0;
};

// What the frame is drawn from, set as it begins.
struct FrameView {
    Vec3 eye{0.0f};
    glm::mat4 skyRotation{1.0f};  // the view turned but not moved: the sky is as far as can be
    std::optional<ViewVolume> volume;       // out to the fog's reach (when culling)
    std::optional<ViewVolume> anyDistance;  // the same at any distance
    float zoom = 1.0f;            // distances as a 60 degree view would see them
    float pixelsPerMetre = 1.0f;  // at one metre
    float viewLight = 0.0f;       // the night scope's lamp
    bool nightVision = false;     // the frame is drawn back as night vision
};

// The trees and rocks as uploaded: the cells the world's first frame may
// show (MeshCell::mesh 0), then the rest, built aside (1).
using SceneryMeshes = std::array<gl::GpuMesh, 2>;

// A world's ground and scenery as uploaded, kept while another is drawn.
struct KeptWorld {
    std::string content;  // the content folder it was built from
    WorldKey key;
    gl::GpuMesh ground, skirt, sceneryShadows;
    SceneryMeshes scenery;
    std::unique_ptr<SceneryRest> sceneryRest;  // kept going (or waiting to begin) with its world
    std::vector<MeshCell> groundCells, sceneryCells, sceneryShadowCells;
    Vec3 lo{0.0f}, hi{0.0f};
};

struct Renderer::Gpu {
    std::array<WorldProgram, kWorldProgramKinds> world;
    SkyProgram sky, sun;
    GLuint nightVision = 0, emptyVao = 0, frameTexture = 0;
    int frameWidth = 0, frameHeight = 0;
    // The smaller picture the world is drawn into at a render scale under 1.
    GLuint scaledFbo = 0, scaledColor = 0, scaledDepth = 0;
    int scaledWidth = 0, scaledHeight = 0;
    struct {
        GLint frame, gain, time;
    } nv{};
    gl::GpuMesh box, sphere, ground, skirt, dome, stars;
    SceneryMeshes scenery;
    // The cells of the world drawn not yet built (their sceneryCells hold
    // their reach), while they are built aside; none once uploaded.
    std::unique_ptr<SceneryRest> sceneryRest;
    gl::GpuMesh sceneryShadows, shadowDisc;  // the trees' and rocks' blobs; a figure's, a metre round
    std::vector<MeshCell> groundCells, sceneryCells, sceneryShadowCells;  // empty: draw the whole mesh
    // The worlds drawn before, the latest first: a hunt played again, or its
    // menus, find theirs here instead of building it again.
    std::vector<KeptWorld> keptWorlds;
    std::map<std::string, gl::GpuMesh, std::less<>> capsules;
    // The engine's meshes as uploaded on first use (unknown for a name it does not know).
    std::map<std::string, Figure, std::less<>> figures;
    uint64_t figuresRevision = 0;  // of the library they came from
    FrameView frame;
    SurfaceList surfaces;              // reused each pass
    std::vector<Placement> placements;  // the frame's model matrices; the first is the identity
    std::vector<glm::mat4> segmentModels;   // the frame's figures' segments, placed
    std::vector<glm::mat3> segmentNormals;  // and their normals' matrices
    // Each figure drawn this frame: where it stands (x, y: its x and z), its shadow's radius (z), its feet's height (w).
    std::vector<glm::vec4> figureSpots;

    ~Gpu();
    // The world drawn and a kept one trade places.
    void trade(KeptWorld& kept);
    const WorldProgram& program(WorldProgramKind kind) const { return world[static_cast<int>(kind)]; }
};

}  // namespace tl::platform
