#include "engine/platform/renderer.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/animation/animation.hpp"
#include "engine/render/camera.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/model.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/mesh.hpp"
#include "engine/platform/culling.hpp"
#include "engine/platform/gl_util.hpp"
#include "engine/platform/scenery.hpp"
#include "engine/platform/shaders.hpp"
#include "engine/animation/pose.hpp"
#include "engine/terrain/terrain.hpp"

namespace tl::platform {

namespace {

constexpr float kNear = 0.1f, kFar = 2000.0f;
constexpr float kFlatGroundHalf = 2000.0f;
constexpr float kFlatScatterHalf = 260.0f;  // trees and rocks around the player on a flat ground
constexpr int kMaxTerrainSide = 257;         // vertices along a side of the drawn terrain
constexpr GLenum kFrontFace = GL_CW;        // see render()
constexpr float kChunkMetres = 64.0f;        // terrain and scenery are tested against the view in cells this wide
constexpr int kFarTerrainStride = 8;         // a terrain cell lost in the fog keeps every 8th sample
constexpr int kMidTerrainStride = 2;         // and one past kTerrainMidAt every 2nd
constexpr float kTerrainMidAt = 100.0f;      // metres in a 60 degree view: there the ground is a thin band at the horizon
constexpr float kSceneryFarAt = 90.0f;       // metres in a 60 degree view: trees and rocks take their far shapes
constexpr float kFigureFarPixels = 50.0f;    // a figure shorter than this on the screen takes its far shape
// The sine of the elevation (7.2 degrees down) where the sky's band under the
// horizon has become the fog's colour (the sky shader's 8.0 is its inverse).
constexpr float kSkyBandDepth = 0.125f;

constexpr float kSunReachDegrees = 25.0f;  // where 0.2 s^48 of the glow falls under half a level

// Directions of the dome's corners: rings of elevation, tight at the horizon.
MeshData skyDome() {
    // Below the lowest ring the sky is the fog's colour, as the frame is cleared: nothing to draw there.
    // Below the horizon the colour follows the sine of the elevation, so one band does; each frame
    // its lower ring is raised to just under the ground's far edge (skyBandLow).
    static const float elevations[] = {-glm::degrees(std::asin(kSkyBandDepth)),
                                       0.0f,  0.25f, 0.5f,  1.0f,  2.0f,  3.5f,  5.5f,  8.0f,  11.0f, 15.0f,
                                       20.0f, 26.0f, 33.0f, 41.0f, 50.0f, 60.0f, 70.0f, 80.0f, 90.0f};
    constexpr int kAround = 18;  // a ring's corners share a colour: wide faces lose nothing
    MeshData m;
    const auto rings = static_cast<uint32_t>(std::size(elevations));
    for (float e : elevations)
        for (int a = 0; a <= kAround; ++a) {
            const float el = glm::radians(e), az = glm::radians(360.0f * static_cast<float>(a) / kAround);
            m.vertices.push_back({{std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az)}, kUp, Vec3{0.0f}});
        }
    for (uint32_t r = 0; r + 1 < rings; ++r)
        for (uint32_t a = 0; a < kAround; ++a) {
            const uint32_t i = r * (kAround + 1) + a, j = i + kAround + 1;
            m.indices.insert(m.indices.end(), {i, j, i + 1, i + 1, j, j + 1});
        }
    return m;
}

// The night's stars: fixed points over the sky above the horizon, fading towards it.
MeshData starField() {
    constexpr int kStars = 700;
    MeshData m;
    uint64_t state = 0x5DEECE66DULL;
    auto unit = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<float>((state >> 40) & 0xffffff) / static_cast<float>(0x1000000);
    };
    for (int i = 0; i < kStars; ++i) {
        // Even over the sphere: height and turn each uniform.
        const float h = 0.02f + 0.98f * unit(), az = 6.2831853f * unit(), across = std::sqrt(1.0f - h * h);
        const float light = 0.6f * std::clamp(h * 5.0f, 0.0f, 1.0f);
        m.vertices.push_back({{across * std::sin(az), h, across * std::cos(az)}, kUp, Vec3{light}});
        m.indices.push_back(static_cast<uint32_t>(i));
    }
    return m;
}

uint32_t hashText(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

Vec3 worldScaleOf(const GameObject& o) {
    Vec3 s = o.localScale();
    for (const GameObject* p = o.parent(); p; p = p->parent()) s *= p->localScale();
    return s;
}

// Colours for shapes without a model, by tag: earthy, told apart.
Vec3 shapeColor(const std::string& tag) {
    static const Vec3 palette[] = {{0.55f, 0.4f, 0.26f}, {0.42f, 0.36f, 0.3f}, {0.6f, 0.52f, 0.38f},
                                   {0.35f, 0.3f, 0.25f}, {0.5f, 0.45f, 0.42f}, {0.46f, 0.33f, 0.22f}};
    return palette[hashText(tag) % (sizeof palette / sizeof palette[0])];
}

MeshData flatGround(const Look& look, float y) {
    // A grid rather than one quad: each corner gets a slightly different colour.
    MeshData m;
    constexpr int n = 64;
    const float step = 2.0f * kFlatGroundHalf / n;
    for (int r = 0; r <= n; ++r)
        for (int c = 0; c <= n; ++c) {
            const uint32_t h = hashText(std::to_string(r * 131 + c));
            const float t = static_cast<float>(h & 0xff) / 255.0f;
            const Vec3 color = glm::mix(look.groundLow, look.groundHigh, 0.15f * t);
            m.vertices.push_back({{-kFlatGroundHalf + step * c, y, -kFlatGroundHalf + step * r}, kUp, color});
        }
    for (uint32_t r = 0; r < n; ++r)
        for (uint32_t c = 0; c < n; ++c) {
            const uint32_t a = r * (n + 1) + c, b = a + n + 1;
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return m;
}

// Beyond the field, a flat frame at its foot out to the far ground's edge: eight triangles.
MeshData skirtFrame(const Look& look, const Vec3& lo, const Vec3& hi, float y) {
    MeshData m;
    const float e = kFlatGroundHalf;
    const Vec3 color = glm::mix(look.groundLow, look.groundHigh, 0.08f);
    const Vec2 inner[4] = {{lo.x, lo.z}, {hi.x, lo.z}, {hi.x, hi.z}, {lo.x, hi.z}};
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

// The terrain's heights (at most kMaxTerrainSide samples a side) in square
// cells: each cell's triangles, then a coarse copy of it with a hanging rim
// that hides the seam to a finer neighbour.
CelledMesh terrainMesh(const Terrain& t, const Vec3& origin, const Look& look) {
    CelledMesh out;
    MeshData& m = out.mesh;
    const int side = t.samplesPerSide();
    const auto& h = t.heights();
    if (side < 2 || h.size() < static_cast<size_t>(side) * static_cast<size_t>(side)) return out;
    // A large field is drawn from every k-th sample: at most kMaxTerrainSide along a side.
    const int stride = std::max(1, (side - 1 + kMaxTerrainSide - 2) / (kMaxTerrainSide - 1));
    const int n = (side - 1) / stride + 1 + ((side - 1) % stride ? 1 : 0);
    auto sampleIndex = [&](int k) { return std::min(k * stride, side - 1); };
    const float cellX = t.size.x / static_cast<float>(side - 1), cellZ = t.size.z / static_cast<float>(side - 1);
    auto height = [&](int r, int c) {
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
            const Vec3 normal = glm::normalize(Vec3{(height(r, c - stride) - height(r, c + stride)) / (2.0f * cellX * stride),
                                                    1.0f,
                                                    (height(r - stride, c) - height(r + stride, c)) / (2.0f * cellZ * stride)});
            const float height01 = height(r, c) / std::max(t.size.y, 1e-3f);
            Vec3 color = glm::mix(look.groundLow, look.groundHigh, glm::smoothstep(0.15f, 0.95f, height01));
            const float steep = glm::smoothstep(0.75f, 0.5f, normal.y);
            color = glm::mix(color, look.snowy ? glm::mix(rock, Vec3{0.9f}, 0.5f) : rock, steep);
            const uint32_t k = hashText(std::to_string(r * 7919 + c));
            color *= 0.93f + 0.14f * static_cast<float>(k & 0xff) / 255.0f;
            m.vertices.push_back({origin + Vec3{cellX * static_cast<float>(c), height(r, c), cellZ * static_cast<float>(r)},
                                  normal, color});
        }
    const auto un = static_cast<uint32_t>(n);
    const float drawnCell = std::max(cellX, cellZ) * static_cast<float>(stride);
    const int span = std::clamp(static_cast<int>(std::lround(kChunkMetres / std::max(drawnCell, 1e-3f))), 8, 64);
    const float rim = std::max(1.0f, 0.05f * t.size.y);
    auto quad = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {  // a, b along z; a, c along x
        m.indices.insert(m.indices.end(), {a, b, c, c, b, d});
    };
    for (uint32_t r0 = 0; r0 + 1 < un; r0 += static_cast<uint32_t>(span))
        for (uint32_t c0 = 0; c0 + 1 < un; c0 += static_cast<uint32_t>(span)) {
            const uint32_t r1 = std::min(r0 + static_cast<uint32_t>(span), un - 1), c1 = std::min(c0 + static_cast<uint32_t>(span), un - 1);
            MeshCell cell;
            cell.lo = cell.hi = m.vertices[r0 * un + c0].position;
            for (uint32_t r = r0; r <= r1; ++r)
                for (uint32_t c = c0; c <= c1; ++c) {
                    cell.lo = glm::min(cell.lo, m.vertices[r * un + c].position);
                    cell.hi = glm::max(cell.hi, m.vertices[r * un + c].position);
                }
            cell.first = static_cast<uint32_t>(m.indices.size());
            for (uint32_t r = r0; r < r1; ++r)
                for (uint32_t c = c0; c < c1; ++c) quad(r * un + c, (r + 1) * un + c, r * un + c + 1, (r + 1) * un + c + 1);
            cell.count = static_cast<uint32_t>(m.indices.size()) - cell.first;
            // Coarser copies: every stride-th row and column, and the cell's last.
            auto coarse = [&](uint32_t stride, uint32_t& first, uint32_t& count) {
                std::vector<uint32_t> rows, cols;
                for (uint32_t r = r0; r < r1; r += stride) rows.push_back(r);
                rows.push_back(r1);
                for (uint32_t c = c0; c < c1; c += stride) cols.push_back(c);
                cols.push_back(c1);
                first = static_cast<uint32_t>(m.indices.size());
                for (size_t i = 0; i + 1 < rows.size(); ++i)
                    for (size_t j = 0; j + 1 < cols.size(); ++j)
                        quad(rows[i] * un + cols[j], rows[i + 1] * un + cols[j], rows[i] * un + cols[j + 1],
                             rows[i + 1] * un + cols[j + 1]);
                // The rim: each coarse edge hangs down, both faces, so no gap to a finer neighbour shows the sky.
                auto hang = [&](uint32_t a, uint32_t b) {
                    const auto base = static_cast<uint32_t>(m.vertices.size());
                    Vertex va = m.vertices[a], vb = m.vertices[b];
                    va.position.y -= rim;
                    vb.position.y -= rim;
                    m.vertices.push_back(va);
                    m.vertices.push_back(vb);
                    m.indices.insert(m.indices.end(), {a, b, base, base, b, base + 1, a, base, b, b, base, base + 1});
                };
                for (size_t j = 0; j + 1 < cols.size(); ++j) {
                    hang(rows.front() * un + cols[j], rows.front() * un + cols[j + 1]);
                    hang(rows.back() * un + cols[j], rows.back() * un + cols[j + 1]);
                }
                for (size_t i = 0; i + 1 < rows.size(); ++i) {
                    hang(rows[i] * un + cols.front(), rows[i + 1] * un + cols.front());
                    hang(rows[i] * un + cols.back(), rows[i + 1] * un + cols.back());
                }
                count = static_cast<uint32_t>(m.indices.size()) - first;
            };
            coarse(kFarTerrainStride, cell.farFirst, cell.farCount);
            coarse(kMidTerrainStride, cell.midFirst, cell.midCount);
            out.cells.push_back(cell);
        }
    return out;
}

// The world's program and where its uniforms are.
struct WorldProgram {
    GLuint id = 0;
    GLint model = -1, viewProj = -1, normal = -1, tint = -1, sunDir = -1, sunColor = -1, ambient = -1, fogColor = -1,
          fogScale = -1, camera = -1, grain = -1, viewLight = -1;

    bool build(const char* defines, std::string& error) {
        id = gl::buildProgram(shaders::world_vert, shaders::world_frag, error, defines);
        if (!id) return false;
        auto at = [&](const char* n) { return glGetUniformLocation(id, n); };
        model = at("uModel");
        viewProj = at("uViewProj");
        normal = at("uNormal");
        tint = at("uTint");
        sunDir = at("uSunDir");
        sunColor = at("uSunColor");
        ambient = at("uAmbient");
        fogColor = at("uFogColor");
        fogScale = at("uFogScale");
        camera = at("uCamera");
        grain = at("uGrain");
        viewLight = at("uViewLight");
        return true;
    }
};

// The dome and stars' program, or the sun's, and where their uniforms are (-1: not in this one).
struct SkyProgram {
    GLuint id = 0;
    GLint viewRotation = -1, top = -1, horizon = -1, fogColor = -1, points = -1, bandLow = -1, sunDir = -1, sunRight = -1,
          sunUp = -1, sunDisc = -1;

    bool build(const char* vertex, const char* fragment, std::string& error) {
        id = gl::buildProgram(vertex, fragment, error);
        if (!id) return false;
        auto at = [&](const char* n) { return glGetUniformLocation(id, n); };
        viewRotation = at("uViewRotation");
        top = at("uTop");
        horizon = at("uHorizon");
        fogColor = at("uFogColor");
        points = at("uPoints");
        bandLow = at("uBandLow");
        sunDir = at("uSunDir");
        sunRight = at("uSunRight");
        sunUp = at("uSunUp");
        sunDisc = at("uSunDisc");
        return true;
    }
};

}  // namespace

struct Renderer::Gpu {
    // Things drawn plain, and the ground with its grain: apart, so only the ground's pixels pay for it;
    // `far` keeps the fog per pixel.
    WorldProgram plain, grained, far;
    const WorldProgram* world = &plain;  // the one in use
    SkyProgram sky, sun;
    GLuint nightVision = 0, emptyVao = 0, frameTexture = 0;
    int frameWidth = 0, frameHeight = 0;
    struct {
        GLint frame, gain, time;
    } nv{};
    gl::GpuMesh box, sphere, ground, skirt, scenery, dome, stars;
    std::vector<MeshCell> groundCells, sceneryCells;  // empty: draw the whole mesh
    std::map<std::string, gl::GpuMesh, std::less<>> capsules;
    // The engine's meshes as uploaded on first use (empty for a name it does not know).
    struct Shape {
        gl::GpuMesh mesh;
        std::vector<MeshPart> parts;
        std::vector<DrawRuns::Run> body;  // the runs outside every part

        void upload(const MeshData& data) {
            mesh.upload(data);
            parts = data.parts;
            body.clear();
            uint32_t at = 0;
            for (const MeshPart& p : parts) {
                if (p.firstIndex > at) body.push_back({at, p.firstIndex - at});
                at = std::max(at, p.firstIndex + p.indexCount);
            }
            const auto total = static_cast<uint32_t>(data.indices.size());
            if (total > at) body.push_back({at, total - at});
        }
    };
    struct Figure {
        Shape near, far;
        float height = 0.1f;
        Vec3 center{0.0f};   // of its bounds, in its own space
        float radius = 0.1f;
        bool known = false;
    };
    std::map<std::string, Figure, std::less<>> models;
    uint64_t modelsRevision = 0;  // of the library they came from
    DrawRuns runs;                // reused each frame
    struct Ordered {
        float distance;
        uint32_t first, count;
    };
    std::vector<Ordered> order;   // likewise

    ~Gpu() {
        if (plain.id) glDeleteProgram(plain.id);
        if (grained.id) glDeleteProgram(grained.id);
        if (far.id) glDeleteProgram(far.id);
        if (sky.id) glDeleteProgram(sky.id);
        if (sun.id) glDeleteProgram(sun.id);
        if (nightVision) glDeleteProgram(nightVision);
        if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
        if (frameTexture) glDeleteTextures(1, &frameTexture);
    }
};

Camera activeCamera(const Engine& engine) {
    Camera c;
    if (const tl::Camera* cam = tl::Camera::active(engine)) {
        const GameObject& o = cam->gameObject();
        c.position = o.position();
        // A kick tips the view about its own right axis (+X), up for a positive pitch.
        c.rotation = o.rotation() * glm::angleAxis(glm::radians(-cam->kickPitch), Vec3{1.0f, 0.0f, 0.0f});
        c.fieldOfView = cam->fieldOfView;
        c.scope = cam->scope;
    }
    return c;
}

Renderer::Renderer() : look_(lookNamed("day")) {}
Renderer::~Renderer() = default;

bool Renderer::init(std::string& error) {
    gpu_ = std::make_unique<Gpu>();
    Gpu& g = *gpu_;
    if (!g.plain.build("", error) || !g.grained.build("#define GRAIN\n", error) || !g.far.build("#define PIXEL_FOG\n", error)) {
        error = "world shader: " + error;
        return false;
    }
    if (!g.sky.build(shaders::sky_vert, shaders::sky_frag, error) || !g.sun.build(shaders::sun_vert, shaders::sun_frag, error)) {
        error = "sky shader: " + error;
        return false;
    }
    g.nightVision = gl::buildProgram(shaders::night_vision_vert, shaders::night_vision_frag, error);
    if (!g.nightVision) {
        error = "night vision shader: " + error;
        return false;
    }
    g.nv = {glGetUniformLocation(g.nightVision, "uFrame"), glGetUniformLocation(g.nightVision, "uGain"),
            glGetUniformLocation(g.nightVision, "uTime")};
    glGenVertexArrays(1, &g.emptyVao);
    g.box.upload(unitBox());
    g.dome.upload(skyDome());
    g.stars.upload(starField());
    g.sphere.upload(unitSphere());
    return true;
}

void Renderer::setFieldOfView(float degrees) { fov_ = std::clamp(degrees, 1.0f, 150.0f); }

void Renderer::prepareWorld(const Engine& engine, const Terrain* terrain) {
    // The ground and scenery are built once per scene, look and terrain.
    std::string key = engine.sceneName() + "|" + look_.name;
    Vec3 origin{0.0f};
    if (terrain) {
        origin = terrain->gameObject().position();
        const auto& h = terrain->heights();
        key += "|" + std::to_string(reinterpret_cast<uintptr_t>(terrain)) + "|" + std::to_string(terrain->samplesPerSide()) +
               "|" + std::to_string(h.size()) + "|" + std::to_string(origin.x) + "," + std::to_string(origin.y) + "," +
               std::to_string(origin.z) + "|" + std::to_string(terrain->size.x) + "," + std::to_string(terrain->size.y) +
               "," + std::to_string(terrain->size.z) + "|" + (h.empty() ? "" : std::to_string(h[h.size() / 2]));
    }
    if (key == worldKey_) return;
    worldKey_ = key;
    Gpu& g = *gpu_;
    ScatterParams params;
    params.seed = hashText(engine.sceneName()) ^ hashText(look_.name);
    // A clearing round where the view stands as the scene begins.
    const Vec3 viewAt = activeCamera(engine).position;
    params.clearCenter = Vec2{viewAt.x, viewAt.z};
    std::function<float(float, float)> ground;
    if (terrain && !terrain->heights().empty()) {
        CelledMesh field = terrainMesh(*terrain, origin, look_);
        g.ground.upload(field.mesh);
        g.groundCells = std::move(field.cells);
        params.lo = Vec2{origin.x, origin.z};
        params.hi = Vec2{origin.x + terrain->size.x, origin.z + terrain->size.z};
        const float area = terrain->size.x * terrain->size.z / (520.0f * 520.0f);
        params.trees = static_cast<int>(std::clamp(260.0f * area, 40.0f, 900.0f));
        params.rocks = static_cast<int>(std::clamp(90.0f * area, 15.0f, 300.0f));
        ground = [terrain](float x, float z) { return terrain->sampleHeight(Vec3{x, 0.0f, z}); };
        // Beyond the field, a flat skirt at its foot.
        const MeshData skirt = skirtFrame(look_, origin, origin + terrain->size, origin.y - 0.05f);
        skirt.bounds(groundLo_, groundHi_);
        g.skirt.upload(skirt);
    } else {
        const MeshData flat = flatGround(look_, 0.0f);
        flat.bounds(groundLo_, groundHi_);
        g.ground.upload(flat);
        g.groundCells.clear();
        g.skirt.release();
        params.lo = params.clearCenter - Vec2{kFlatScatterHalf};
        params.hi = params.clearCenter + Vec2{kFlatScatterHalf};
        ground = [](float, float) { return 0.0f; };
    }
    CelledMesh scenery = buildSceneryCells(scatterScenery(params, ground), look_.snowy, kChunkMetres);
    g.scenery.upload(scenery.mesh);
    g.sceneryCells = std::move(scenery.cells);
}

void Renderer::render(const Engine& engine, int width, int height) {
    const Camera camera = activeCamera(engine);
    setFieldOfView(camera.fieldOfView);
    setScope(camera.scope);
    render(engine, camera, width, height);
}

void Renderer::render(const Engine& engine, const Camera& camera, int width, int height) {
    stats_ = {};
    if (!gpu_ || width <= 0 || height <= 0) return;
    Gpu& g = *gpu_;
    const Json& settings = engine.sceneSettings();
    // A screen drawn only by its GUI (the menus) has no world to draw.
    if (settings.is_object() && settings.value("world", true) == false) {
        glViewport(0, 0, width, height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    const std::string lookName =
        settings.is_object() && settings.contains("look") && settings["look"].is_string() ? settings["look"].get<std::string>() : "day";
    if (lookName != look_.name) look_ = lookNamed(lookName);
    const Terrain* terrain = engine.terrain();
    if (terrain && !terrain->isActiveAndEnabled()) terrain = nullptr;
    prepareWorld(engine, terrain);

    const Vec3 forward = camera.rotation * kForward, up = camera.rotation * kUp;
    // Left-handed: +X to the right of a view along +Z, as the scene files mean it.
    const glm::mat4 view = glm::lookAtLH(camera.position, camera.position + forward, up);
    const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(fov_), static_cast<float>(width) / static_cast<float>(height), kNear, kFar);
    viewProj_ = proj * view;

    glViewport(0, 0, width, height);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glClearColor(look_.fogColor.r, look_.fogColor.g, look_.fogColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The view turned but not moved: the sky is as far as can be.
    drawSky(proj * glm::mat4(glm::mat3(view)), camera.position);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Every mesh is wound to face along its normals; the left-handed view makes
    // those fronts turn clockwise on the screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(kFrontFace);
    auto useWorld = [&](const WorldProgram& p) {
        g.world = &p;
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj_));
        glUniform3fv(p.sunDir, 1, glm::value_ptr(look_.sunDirection));
        glUniform3fv(p.sunColor, 1, glm::value_ptr(look_.sunColor));
        glUniform3fv(p.ambient, 1, glm::value_ptr(look_.ambient));
        glUniform3fv(p.fogColor, 1, glm::value_ptr(look_.fogColor));
        glUniform1f(p.fogScale, look_.fogDensity * look_.fogDensity);
        glUniform3fv(p.camera, 1, glm::value_ptr(camera.position));
        glUniform1f(p.viewLight, scope_ && look_.nightVision ? kScopeLamp : 0.0f);
    };
    useWorld(g.plain);

    const glm::mat4 identity(1.0f);
    const glm::mat3 identity3(1.0f);
    const Vec3 white{1.0f};
    // What lies outside the view, or past where the fog hides everything, is not sent.
    const ViewVolume volume(viewProj_, camera.position, culling_ ? fogReach(look_.fogDensity) : 1e9f);
    // Distances as a 60 degree view would see them: zoomed in, far things take their near shapes.
    const float zoom = std::tan(glm::radians(fov_) * 0.5f) / std::tan(glm::radians(kDefaultFov) * 0.5f);
    auto drawRuns = [&](const gl::GpuMesh& m, float grain, const DrawRuns& runs) {
        const WorldProgram& p = *g.world;
        glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(identity));
        glUniformMatrix3fv(p.normal, 1, GL_FALSE, glm::value_ptr(identity3));
        glUniform3fv(p.tint, 1, glm::value_ptr(white));
        glUniform1f(p.grain, grain);
        for (const DrawRuns::Run& r : runs.runs) {
            m.draw(r.first, r.count);
            ++stats_.drawCalls;
        }
        return runs.indices / 3;
    };
    // Cells in view, near, between or far; past the fog they are dropped or drawn far, as `dropPastFog` says.
    auto drawCells = [&](const gl::GpuMesh& m, const std::vector<MeshCell>& cells, float grain, float midAt, float farAt,
                         bool dropPastFog) -> size_t {
        if (m.empty()) return 0;
        DrawRuns& runs = g.runs;
        runs.clear();
        if (cells.empty()) {
            runs.add(0, static_cast<uint32_t>(m.indexCount()));
        } else if (!culling_) {
            for (const MeshCell& c : cells) runs.add(c.first, c.count);
        } else {
            // Nearest first: what is hidden behind them fails the depth test before it is shaded.
            auto& order = g.order;
            order.clear();
            const ViewVolume anyDistance(viewProj_, camera.position, 1e9f);
            for (const MeshCell& c : cells) {
                if (!anyDistance.sees(c.lo, c.hi)) continue;
                const float d = volume.distanceTo(c.lo, c.hi);
                const bool pastFog = d > volume.reach();
                if (pastFog && dropPastFog) continue;
                if (pastFog || d * zoom > farAt)
                    order.push_back({d, c.farFirst, c.farCount});
                else if (c.midCount && d * zoom > midAt)
                    order.push_back({d, c.midFirst, c.midCount});
                else
                    order.push_back({d, c.first, c.count});
            }
            std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
            for (const auto& o : order) runs.add(o.first, o.count);
        }
        return drawRuns(m, grain, runs);
    };
    // Near things first (figures, trees and rocks, then the ground they stand on), so less is shaded twice.
    drawShapes(engine, volume, static_cast<float>(height));
    if (scenery_) stats_.sceneryTriangles = drawCells(g.scenery, g.sceneryCells, 0.0f, kSceneryFarAt, kSceneryFarAt, true);
    useWorld(g.grained);
    stats_.terrainTriangles = drawCells(g.ground, g.groundCells, 0.12f, kTerrainMidAt, 1e9f, false);
    if (!g.skirt.empty()) {
        // Hills past the fog keep their outline against the sky, in a few
        // triangles hundreds of metres long: too long for fog at the corners.
        useWorld(g.far);
        g.runs.clear();
        g.runs.add(0, static_cast<uint32_t>(g.skirt.indexCount()));
        stats_.terrainTriangles += drawRuns(g.skirt, 0.0f, g.runs);
    }
    stats_.triangles += stats_.terrainTriangles + stats_.sceneryTriangles;

    if (scope_ && look_.nightVision) nightVision(width, height);
}

void Renderer::nightVision(int width, int height) {
    Gpu& g = *gpu_;
    // The frame as drawn so far, read back into a texture of its size.
    glActiveTexture(GL_TEXTURE0);
    if (!g.frameTexture) glGenTextures(1, &g.frameTexture);
    glBindTexture(GL_TEXTURE_2D, g.frameTexture);
    if (g.frameWidth != width || g.frameHeight != height) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        g.frameWidth = width;
        g.frameHeight = height;
    }
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(g.nightVision);
    glUniform1i(g.nv.frame, 0);
    glUniform1f(g.nv.gain, kNightVisionGain);
    glUniform1f(g.nv.time, static_cast<float>(++nightFrames_ % 997));
    glBindVertexArray(g.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnable(GL_DEPTH_TEST);
    ++stats_.drawCalls;
}

float Renderer::skyBandLow(const Vec3& eye) const {
    // Every direction further below the horizon than the ground's far edge (the
    // nearer of the far plane and the ground's own edge) meets the ground, which
    // is drawn over the sky: the band need not reach lower than that edge.
    constexpr float kMargin = 0.0087f;  // half a degree
    if (!culling_) return -kSkyBandDepth;
    const float drop = eye.y - groundLo_.y;
    const float reach = std::min({eye.x - groundLo_.x, groundHi_.x - eye.x, eye.z - groundLo_.z, groundHi_.z - eye.z,
                                  0.98f * std::sqrt(std::max(kFar * kFar - drop * drop, 0.0f))});
    if (drop <= 0.0f || reach <= 0.0f) return -kSkyBandDepth;
    return -std::min(drop / std::sqrt(reach * reach + drop * drop) + kMargin, kSkyBandDepth);
}

// The sky first, with the stars and the sun's light added to it: without a
// depth test its pixels are cheaper, and the world drawn after covers it.
void Renderer::drawSky(const glm::mat4& viewRotation, const Vec3& eye) {
    Gpu& g = *gpu_;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(g.sky.id);
    glUniformMatrix4fv(g.sky.viewRotation, 1, GL_FALSE, glm::value_ptr(viewRotation));
    glUniform3fv(g.sky.top, 1, glm::value_ptr(look_.skyTop));
    glUniform3fv(g.sky.horizon, 1, glm::value_ptr(look_.skyHorizon));
    glUniform3fv(g.sky.fogColor, 1, glm::value_ptr(look_.fogColor));
    glUniform1f(g.sky.points, 0.0f);
    glUniform1f(g.sky.bandLow, skyBandLow(eye));
    g.dome.draw();
    ++stats_.drawCalls;
    stats_.skyTriangles = static_cast<size_t>(g.dome.indexCount()) / 3;
    stats_.triangles += stats_.skyTriangles;
    // Stars and the sun's light are added to the sky's colour.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    if (look_.stars) {
        // About two pixels wide at any zoom.
        glEnable(GL_PROGRAM_POINT_SIZE);
        glUniform1f(g.sky.points, 2.0f);
        g.stars.draw(GL_POINTS);
        glDisable(GL_PROGRAM_POINT_SIZE);
        ++stats_.drawCalls;
    }
    const Vec3 sunDir = glm::normalize(look_.sunDirection);
    const Vec3 across = std::abs(sunDir.y) > 0.99f ? Vec3{1.0f, 0.0f, 0.0f} : kUp;
    const float reach = std::tan(glm::radians(kSunReachDegrees));
    const Vec3 sunRight = glm::normalize(glm::cross(across, sunDir)) * reach;
    const Vec3 sunUp = glm::normalize(glm::cross(sunDir, sunRight)) * reach;
    glUseProgram(g.sun.id);
    glUniformMatrix4fv(g.sun.viewRotation, 1, GL_FALSE, glm::value_ptr(viewRotation));
    glUniform3fv(g.sun.sunDir, 1, glm::value_ptr(sunDir));
    glUniform3fv(g.sun.sunRight, 1, glm::value_ptr(sunRight));
    glUniform3fv(g.sun.sunUp, 1, glm::value_ptr(sunUp));
    glUniform3fv(g.sun.sunDisc, 1, glm::value_ptr(look_.sunDisc));
    glBindVertexArray(g.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    ++stats_.drawCalls;
    glDisable(GL_BLEND);

    glDepthMask(GL_TRUE);
}

void Renderer::drawShapes(const Engine& engine, const ViewVolume& volume, float viewHeight) {
    Gpu& g = *gpu_;
    const WorldProgram& p = *g.world;
    glUniform1f(p.grain, 0.0f);
    auto setModel = [&](const glm::mat4& model, const Vec3& tint) {
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(model));
        glUniformMatrix3fv(p.normal, 1, GL_FALSE, glm::value_ptr(normal));
        glUniform3fv(p.tint, 1, glm::value_ptr(tint));
        // A mirroring scale turns the winding over.
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
        glFrontFace(mirrored ? (kFrontFace == GL_CW ? GL_CCW : GL_CW) : kFrontFace);
    };
    auto count = [&](uint32_t indices) {
        ++stats_.drawCalls;
        stats_.figureTriangles += indices / 3;
        stats_.triangles += indices / 3;
    };
    auto draw = [&](const gl::GpuMesh& mesh, const glm::mat4& model, const Vec3& tint) {
        if (mesh.empty()) return;
        setModel(model, tint);
        mesh.draw();
        ++stats_.shapes;
        count(static_cast<uint32_t>(mesh.indexCount()));
    };
    auto placed = [](const GameObject& o) {
        return glm::scale(glm::translate(glm::mat4(1.0f), o.position()) * glm::mat4_cast(o.rotation()), worldScaleOf(o));
    };
    // Uploaded from another engine's library, or before a mesh was replaced: upload again.
    if (g.modelsRevision != engine.meshes().revision()) {
        g.models.clear();
        g.modelsRevision = engine.meshes().revision();
    }
    auto modelFor = [&](const std::string& name) -> const Gpu::Figure& {
        auto it = g.models.find(name);
        if (it == g.models.end()) {
            Gpu::Figure entry;
            if (const MeshData* data = engine.meshes().find(name)) {
                entry.known = true;
                entry.near.upload(*data);
                if (const MeshData* far = engine.meshes().findFar(name); far && far != data) entry.far.upload(*far);
                Vec3 lo, hi;
                data->bounds(lo, hi);
                entry.height = std::max(hi.y - lo.y, 0.1f);
                entry.center = (lo + hi) * 0.5f;
                entry.radius = std::max(glm::length(hi - lo) * 0.5f, 0.05f);
            }
            it = g.models.emplace(name, std::move(entry)).first;
        }
        return it->second;
    };
    const float pixelsPerMetre = viewHeight / (2.0f * std::tan(glm::radians(fov_) * 0.5f));
    // A model stands for its object.
    for (Component* c : engine.components()) {
        auto* model = dynamic_cast<Model*>(c);
        if (!model || !model->isActiveAndEnabled() || model->mesh.empty()) continue;
        const Gpu::Figure& figure = modelFor(model->mesh.name);
        if (!figure.known) continue;
        const glm::mat4 at = glm::scale(glm::translate(placed(model->gameObject()), model->offset), Vec3{model->scale});
        const Vec3 center = Vec3(at * glm::vec4(figure.center, 1.0f));
        const glm::mat3 basis(at);
        const float grow = std::max({glm::length(basis[0]), glm::length(basis[1]), glm::length(basis[2])});
        // Posed, a figure leaves its standing bounds by up to its height (lifted, toppled).
        const float radius = figure.radius * grow + figure.height * grow * 0.5f;
        if (culling_ && !volume.seesSphere(center, radius)) continue;
        const float distance = std::max(glm::length(center - volume.eye()), 0.1f);
        const bool far = culling_ && !figure.far.mesh.empty() &&
                         figure.height * grow / distance * pixelsPerMetre < kFigureFarPixels;
        const Gpu::Shape& shape = far ? figure.far : figure.near;
        glm::mat4 m = at;
        Pose pose;
        // Clips of an Animation on the object (or its parent) move the whole figure and swing its parts.
        const GameObject& o = model->gameObject();
        const Animation* anim = o.getComponent<Animation>();
        if (!anim && o.parent()) anim = o.parent()->getComponent<Animation>();
        if (anim && anim->isActiveAndEnabled()) {
            pose = poseFor(anim->states(), figure.height, engine.poses(), model->mesh.name);
            m *= poseMatrix(pose, figure.height);
        }
        if (shape.parts.empty() || pose.stride == Vec2{0.0f}) {
            draw(shape.mesh, m, model->tint);
            continue;
        }
        setModel(m, model->tint);
        for (const DrawRuns::Run& r : shape.body) {
            shape.mesh.draw(r.first, r.count);
            count(r.count);
        }
        for (const MeshPart& part : shape.parts) {
            setModel(m * partMatrix(pose, part), model->tint);
            shape.mesh.draw(part.firstIndex, part.indexCount);
            count(part.indexCount);
        }
        ++stats_.shapes;
    }
    glFrontFace(kFrontFace);
    // Objects without a model show their collider's shape only when asked (to see what a shot can hit).
    if (!showColliders_) return;
    for (Component* c : engine.components()) {
        auto* col = dynamic_cast<Collider*>(c);
        if (!col || !col->isActiveAndEnabled() || col->trigger || col->shape == "terrain") continue;
        const GameObject& o = col->gameObject();
        if (auto* model = o.getComponent<Model>(); model && model->isActiveAndEnabled() && !model->mesh.empty() &&
                                                  modelFor(model->mesh.name).known)
            continue;
        const glm::mat4 base = glm::translate(placed(o), col->center);
        const Vec3 color = shapeColor(o.tag());
        if (col->shape == "sphere") {
            draw(g.sphere, glm::scale(base, Vec3{col->radius}), color);
        } else if (col->shape == "capsule") {
            const std::string key = std::to_string(col->radius) + "x" + std::to_string(col->height);
            auto it = g.capsules.find(key);
            if (it == g.capsules.end()) {
                gl::GpuMesh mesh;
                mesh.upload(capsuleMesh(col->radius, col->height));
                it = g.capsules.emplace(key, std::move(mesh)).first;
            }
            draw(it->second, base, color);
        } else {
            draw(g.box, glm::scale(base, col->size), color);
        }
    }
    glFrontFace(kFrontFace);
}

}  // namespace tl::platform
