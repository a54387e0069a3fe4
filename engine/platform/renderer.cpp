#include "engine/platform/renderer.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/animation.hpp"
#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/model.hpp"
#include "engine/physics.hpp"
#include "engine/mesh.hpp"
#include "engine/platform/gl_util.hpp"
#include "engine/platform/scenery.hpp"
#include "engine/pose.hpp"
#include "engine/terrain.hpp"

namespace tl::platform {

namespace {

constexpr float kNear = 0.1f, kFar = 2000.0f;
constexpr float kFlatGroundHalf = 2000.0f;
constexpr float kFlatScatterHalf = 260.0f;  // trees and rocks around the player on a flat ground
constexpr int kMaxTerrainSide = 257;         // vertices along a side of the drawn terrain
constexpr GLenum kFrontFace = GL_CW;        // see render()

const char* kWorldVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormal;
uniform vec3 uTint;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormal * aNormal;
    vColor = aColor * uTint;
    gl_Position = uViewProj * world;
}
)";

const char* kWorldFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uCamera;
uniform float uGrain;
out vec4 fragColor;
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), f.x), f.y);
}
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, uSunDir), 0.0);
    float sky = 0.6 + 0.4 * (0.5 + 0.5 * n.y);
    vec3 color = vColor * (uAmbient * sky + uSunColor * diffuse);
    // A soft mottling of the ground, so distance and movement can be read.
    if (uGrain > 0.0)
        color *= 1.0 + uGrain * ((noise(vWorld.xz * 0.3) - 0.5) + 0.6 * (noise(vWorld.xz * 1.7) - 0.5));
    float d = length(vWorld - uCamera) * uFogDensity;
    fragColor = vec4(mix(uFogColor, color, exp(-d * d)), 1.0);
}
)";

const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uFogColor;
uniform vec3 uSunDir;
uniform vec3 uSunDisc;
uniform float uStars;
out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float h = dir.y;
    vec3 c = h > 0.0 ? mix(uHorizon, uTop, pow(clamp(h, 0.0, 1.0), 0.55)) : mix(uHorizon, uFogColor, clamp(-h * 8.0, 0.0, 1.0));
    float s = dot(dir, uSunDir);
    c += uSunDisc * (smoothstep(0.9988, 0.9993, s) + 0.2 * pow(max(s, 0.0), 48.0));
    if (uStars > 0.5 && h > 0.02) {
        vec3 q = floor(dir * 240.0);
        float r = fract(sin(dot(q, vec3(12.9898, 78.233, 45.164))) * 43758.5453);
        c += vec3(step(0.9975, r)) * 0.7 * clamp(h * 5.0, 0.0, 1.0);
    }
    fragColor = vec4(c, 1.0);
}
)";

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

MeshData terrainMesh(const Terrain& t, const Vec3& origin, const Look& look) {
    MeshData m;
    const int side = t.samplesPerSide();
    const auto& h = t.heights();
    if (side < 2 || h.size() < static_cast<size_t>(side) * static_cast<size_t>(side)) return m;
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
    for (uint32_t r = 0; r + 1 < un; ++r)
        for (uint32_t c = 0; c + 1 < un; ++c) {
            const uint32_t a = r * un + c, b = a + un;
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return m;
}

}  // namespace

struct Renderer::Gpu {
    GLuint world = 0, sky = 0, emptyVao = 0;
    struct {
        GLint model, viewProj, normal, tint, sunDir, sunColor, ambient, fogColor, fogDensity, camera, grain;
    } w{};
    struct {
        GLint invViewProj, top, horizon, fogColor, sunDir, sunDisc, stars;
    } s{};
    gl::GpuMesh box, sphere, ground, skirt, scenery;
    std::map<std::string, gl::GpuMesh, std::less<>> capsules;
    // The engine's meshes as uploaded on first use (empty for a name it does not know).
    struct Figure {
        gl::GpuMesh mesh;
        float height = 0.1f;
        bool known = false;
    };
    std::map<std::string, Figure, std::less<>> models;
    uint64_t modelsRevision = 0;  // of the library they came from

    ~Gpu() {
        if (world) glDeleteProgram(world);
        if (sky) glDeleteProgram(sky);
        if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    }
};

Camera activeCamera(const Engine& engine) {
    Camera c;
    if (const tl::Camera* cam = tl::Camera::active(engine)) {
        const GameObject& o = cam->gameObject();
        c.position = o.position();
        c.rotation = o.rotation();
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
    g.world = gl::buildProgram(kWorldVertex, kWorldFragment, error);
    if (!g.world) {
        error = "world shader: " + error;
        return false;
    }
    g.sky = gl::buildProgram(kSkyVertex, kSkyFragment, error);
    if (!g.sky) {
        error = "sky shader: " + error;
        return false;
    }
    auto wl = [&](const char* n) { return glGetUniformLocation(g.world, n); };
    g.w = {wl("uModel"),   wl("uViewProj"), wl("uNormal"),     wl("uTint"),   wl("uSunDir"), wl("uSunColor"),
           wl("uAmbient"), wl("uFogColor"), wl("uFogDensity"), wl("uCamera"), wl("uGrain")};
    auto sl = [&](const char* n) { return glGetUniformLocation(g.sky, n); };
    g.s = {sl("uInvViewProj"), sl("uTop"), sl("uHorizon"), sl("uFogColor"), sl("uSunDir"), sl("uSunDisc"), sl("uStars")};
    glGenVertexArrays(1, &g.emptyVao);
    g.box.upload(unitBox());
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
        g.ground.upload(terrainMesh(*terrain, origin, look_));
        groundY_ = origin.y;
        params.lo = Vec2{origin.x, origin.z};
        params.hi = Vec2{origin.x + terrain->size.x, origin.z + terrain->size.z};
        const float area = terrain->size.x * terrain->size.z / (520.0f * 520.0f);
        params.trees = static_cast<int>(std::clamp(260.0f * area, 40.0f, 900.0f));
        params.rocks = static_cast<int>(std::clamp(90.0f * area, 15.0f, 300.0f));
        ground = [terrain](float x, float z) { return terrain->sampleHeight(Vec3{x, 0.0f, z}); };
        // Beyond the field, a flat skirt at its foot.
        g.skirt.upload(flatGround(look_, origin.y - 0.05f));
    } else {
        groundY_ = 0.0f;
        g.ground.upload(flatGround(look_, 0.0f));
        g.skirt.release();
        params.lo = params.clearCenter - Vec2{kFlatScatterHalf};
        params.hi = params.clearCenter + Vec2{kFlatScatterHalf};
        ground = [](float, float) { return 0.0f; };
    }
    g.scenery.upload(buildSceneryMesh(scatterScenery(params, ground), look_.snowy));
}

void Renderer::render(const Engine& engine, int width, int height) {
    const Camera camera = activeCamera(engine);
    setFieldOfView(camera.fieldOfView);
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

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Every mesh is wound to face along its normals; the left-handed view makes
    // those fronts turn clockwise on the screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(kFrontFace);
    glUseProgram(g.world);
    glUniformMatrix4fv(g.w.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj_));
    glUniform3fv(g.w.sunDir, 1, glm::value_ptr(look_.sunDirection));
    glUniform3fv(g.w.sunColor, 1, glm::value_ptr(look_.sunColor));
    glUniform3fv(g.w.ambient, 1, glm::value_ptr(look_.ambient));
    glUniform3fv(g.w.fogColor, 1, glm::value_ptr(look_.fogColor));
    glUniform1f(g.w.fogDensity, look_.fogDensity);
    glUniform3fv(g.w.camera, 1, glm::value_ptr(camera.position));

    const glm::mat4 identity(1.0f);
    const glm::mat3 identity3(1.0f);
    const Vec3 white{1.0f};
    auto drawStatic = [&](const gl::GpuMesh& m, float grain) {
        if (m.empty()) return;
        glUniformMatrix4fv(g.w.model, 1, GL_FALSE, glm::value_ptr(identity));
        glUniformMatrix3fv(g.w.normal, 1, GL_FALSE, glm::value_ptr(identity3));
        glUniform3fv(g.w.tint, 1, glm::value_ptr(white));
        glUniform1f(g.w.grain, grain);
        m.draw();
        ++stats_.drawCalls;
        stats_.triangles += static_cast<size_t>(m.indexCount()) / 3;
    };
    drawStatic(g.ground, 0.12f);
    drawStatic(g.skirt, 0.12f);
    if (scenery_) drawStatic(g.scenery, 0.0f);
    drawShapes(engine);

    // Sky last, only where the world left the far depth: its pixels under the
    // ground are never shaded.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(g.sky);
    const glm::mat4 inv = glm::inverse(viewProj_);
    glUniformMatrix4fv(g.s.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(g.s.top, 1, glm::value_ptr(look_.skyTop));
    glUniform3fv(g.s.horizon, 1, glm::value_ptr(look_.skyHorizon));
    glUniform3fv(g.s.fogColor, 1, glm::value_ptr(look_.fogColor));
    glUniform3fv(g.s.sunDir, 1, glm::value_ptr(look_.sunDirection));
    glUniform3fv(g.s.sunDisc, 1, glm::value_ptr(look_.sunDisc));
    glUniform1f(g.s.stars, look_.name == "night" ? 1.0f : 0.0f);
    glBindVertexArray(g.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++stats_.drawCalls;

    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void Renderer::drawShapes(const Engine& engine) {
    Gpu& g = *gpu_;
    glUniform1f(g.w.grain, 0.0f);
    auto draw = [&](const gl::GpuMesh& mesh, const glm::mat4& model, const Vec3& tint) {
        if (mesh.empty()) return;
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        // A mirroring scale turns the winding over.
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
        if (mirrored) glFrontFace(kFrontFace == GL_CW ? GL_CCW : GL_CW);
        glUniformMatrix4fv(g.w.model, 1, GL_FALSE, glm::value_ptr(model));
        glUniformMatrix3fv(g.w.normal, 1, GL_FALSE, glm::value_ptr(normal));
        glUniform3fv(g.w.tint, 1, glm::value_ptr(tint));
        mesh.draw();
        if (mirrored) glFrontFace(kFrontFace);
        ++stats_.drawCalls;
        ++stats_.shapes;
        stats_.triangles += static_cast<size_t>(mesh.indexCount()) / 3;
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
                entry.mesh.upload(*data);
                Vec3 lo, hi;
                data->bounds(lo, hi);
                entry.height = std::max(hi.y - lo.y, 0.1f);
            }
            it = g.models.emplace(name, std::move(entry)).first;
        }
        return it->second;
    };
    // A model stands for its object; other objects show their collider's shape.
    for (Component* c : engine.components()) {
        auto* model = dynamic_cast<Model*>(c);
        if (!model || !model->isActiveAndEnabled() || model->mesh.empty()) continue;
        const Gpu::Figure& figure = modelFor(model->mesh.name);
        if (!figure.known) continue;
        glm::mat4 m = glm::scale(glm::translate(placed(model->gameObject()), model->offset), Vec3{model->scale});
        // Clips of an Animation on the object (or its parent) move the whole figure.
        const GameObject& o = model->gameObject();
        const Animation* anim = o.getComponent<Animation>();
        if (!anim && o.parent()) anim = o.parent()->getComponent<Animation>();
        if (anim && anim->isActiveAndEnabled())
            m *= poseMatrix(poseFor(anim->states(), figure.height, engine.poses(), model->mesh.name), figure.height);
        draw(figure.mesh, m, model->tint);
    }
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
}

}  // namespace tl::platform
