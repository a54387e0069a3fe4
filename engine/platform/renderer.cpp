#include "engine/platform/renderer.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/render_gpu.hpp"
#include "engine/platform/shaders.hpp"
#include "engine/platform/sky.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/terrain/terrain.hpp"

namespace tl::platform {

namespace {

constexpr float kNear = 0.1f, kFar = 2000.0f;
constexpr GLenum kFrontFace = GL_CW;      // see beginFrame()
constexpr float kTerrainMidAt = 100.0f;  // metres in a 60 degree view: there the ground is a thin band at the horizon
constexpr float kSceneryFarAt = 90.0f;   // metres in a 60 degree view: trees and rocks take their far shapes
constexpr float kShadowFarAt = 90.0f;    // and their shadows are left out
constexpr float kFigureShadowDarkness = 0.45f;  // the ground under an animal's middle, times this

}  // namespace

bool WorldProgram::build(const char* defines, std::string& error) {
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
    segments = at("uSegments");
    segmentNormals = at("uSegmentNormals");
    return true;
}

bool SkyProgram::build(const char* vertex, const char* fragment, std::string& error) {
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

Renderer::Gpu::~Gpu() {
    for (const WorldProgram& p : world)
        if (p.id) glDeleteProgram(p.id);
    if (sky.id) glDeleteProgram(sky.id);
    if (sun.id) glDeleteProgram(sun.id);
    if (nightVision) glDeleteProgram(nightVision);
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    if (frameTexture) glDeleteTextures(1, &frameTexture);
    if (scaledFbo) glDeleteFramebuffers(1, &scaledFbo);
    if (scaledColor) glDeleteTextures(1, &scaledColor);
    if (scaledDepth) glDeleteRenderbuffers(1, &scaledDepth);
}

Camera activeCamera(const Engine& engine) {
    Camera c;
    if (const tl::Camera* cam = tl::Camera::active(engine)) {
        const GameObject& o = cam->gameObject();
        c.position = o.position();
        // A kick tips the view about its own right axis (+X), up for a positive pitch.
        c.rotation = o.rotation() * glm::angleAxis(glm::radians(-cam->kickPitch), Vec3{1.0f, 0.0f, 0.0f});
        c.fieldOfView = cam->fieldOfView;
        c.scope = cam->scope;
        if (const auto* list = engine.findService<DrawList>())
            for (const Ref<tl::Camera>& other : list->cameras())
                if (const tl::Camera* o = other.get(); o && o->scope) c.nightSight = true;
    }
    return c;
}

const Terrain* liveTerrain(const Engine& engine) {
    const Terrain* terrain = engine.terrain();
    return terrain && terrain->isActiveAndEnabled() ? terrain : nullptr;
}

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

bool Renderer::init(std::string&) {
    gpu_ = std::make_unique<Gpu>();
    Gpu& g = *gpu_;
    glGenVertexArrays(1, &g.emptyVao);
    g.box.upload(unitBox());
    g.dome.upload(skyDome());
    g.shadowDisc.upload(blobShadow(Vec3{0.0f}, 1.0f, kFigureShadowDarkness, [](float, float) { return 0.0f; }));
    g.stars.upload(starField());
    g.sphere.upload(unitSphere());
    return true;
}

bool Renderer::buildPrograms(std::string& error) {
    Gpu& g = *gpu_;
    for (int k = 0; k < kWorldProgramKinds; ++k)
        if (!g.world[k].build(worldProgramDefines(static_cast<WorldProgramKind>(k)), error)) {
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
    return true;
}

// The world's programs are built when a world is first drawn, or when the
// window has a moment after its first frame (warmUp): a screen of GUI alone,
// as the game's first is, needs none. Without them there is no world to
// draw, and the reason is logged once.
bool Renderer::warmUp() {
    if (!gpu_) return false;
    if (programsBuilt_) return true;
    if (!problem_.empty()) return false;
    std::string error;
    if (!buildPrograms(error)) {
        problem_ = error + "; the world is not drawn";
        log::line(problem_);
        return false;
    }
    programsBuilt_ = true;
    return true;
}

void Renderer::setFieldOfView(float degrees) { fov_ = std::clamp(degrees, 1.0f, 150.0f); }

void Renderer::render(const Engine& engine, int width, int height) {
    const Camera camera = activeCamera(engine);
    setFieldOfView(camera.fieldOfView);
    setScope(camera.scope);
    render(engine, camera, width, height);
}

void Renderer::setRenderScale(float scale) {
    renderScale_ = std::isfinite(scale) ? std::clamp(scale, kMinRenderScale, 1.0f) : 1.0f;
}

bool Renderer::bindScaledTarget(int width, int height) {
    Gpu& g = *gpu_;
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * renderScale_)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * renderScale_)));
    if (!g.scaledFbo) {
        glGenFramebuffers(1, &g.scaledFbo);
        glGenTextures(1, &g.scaledColor);
        glGenRenderbuffers(1, &g.scaledDepth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, g.scaledFbo);
    if (g.scaledWidth != w || g.scaledHeight != h) {
        glBindTexture(GL_TEXTURE_2D, g.scaledColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.scaledColor, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, g.scaledDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.scaledDepth);
        g.scaledWidth = w;
        g.scaledHeight = h;
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    return true;
}

void Renderer::render(const Engine& engine, const Camera& camera, int width, int height) {
    stats_ = {};
    if (!gpu_ || width <= 0 || height <= 0) return;
    // At a render scale under 1 the world is drawn smaller and stretched over the
    // window (filtered); the GUI is drawn after, at the window's own size.
    if (renderScale_ < 1.0f && bindScaledTarget(width, height)) {
        const int w = gpu_->scaledWidth, h = gpu_->scaledHeight;
        drawWorld(engine, camera, w, h);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu_->scaledFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w, h, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        return;
    }
    drawWorld(engine, camera, width, height);
}

void Renderer::drawWorld(const Engine& engine, const Camera& camera, int width, int height) {
    if (!prepareWorld(engine, camera, width, height)) {
        glViewport(0, 0, width, height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    beginFrame(width, height);
    skyPass();
    opaquePass(engine);  // near things first (figures, trees and rocks, then the ground), so less is shaded twice
    terrainPass();
    skirtPass();
    shadowPass(engine);
    nightVisionPass(width, height);
}

void Renderer::viewFrame(const Camera& camera, int width, int height) {
    FrameView& f = gpu_->frame;
    const Vec3 forward = camera.rotation * kForward, up = camera.rotation * kUp;
    // Left-handed: +X to the right of a view along +Z, as the scene files mean it.
    const glm::mat4 view = glm::lookAtLH(camera.position, camera.position + forward, up);
    const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(fov_), static_cast<float>(width) / static_cast<float>(height), kNear, kFar);
    viewProj_ = proj * view;
    f.eye = camera.position;
    f.skyRotation = proj * glm::mat4(glm::mat3(view));
    // What lies outside the view, or past where the fog hides everything, is not sent.
    f.volume.emplace(viewProj_, camera.position, culling_ ? fogReach(look_.fogDensity) : 1e9f);
    f.anyDistance.emplace(viewProj_, camera.position, 1e9f);
    // Distances as a 60 degree view would see them: zoomed in, far things take their near shapes.
    f.zoom = std::tan(glm::radians(fov_) * 0.5f) / std::tan(glm::radians(kDefaultFov) * 0.5f);
    f.pixelsPerMetre = static_cast<float>(height) / (2.0f * std::tan(glm::radians(fov_) * 0.5f));
    f.nightVision = (scope_ || camera.nightSight) && look_.nightVision;
    f.viewLight = f.nightVision ? kScopeLamp : 0.0f;
}

void Renderer::beginFrame(int width, int height) {
    glViewport(0, 0, width, height);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glClearColor(look_.fogColor.r, look_.fogColor.g, look_.fogColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The sky first, with the stars and the sun's light added to it: without a
// depth test its pixels are cheaper, and the world drawn after covers it.
void Renderer::skyPass() {
    Gpu& g = *gpu_;
    const glm::mat4& rotation = g.frame.skyRotation;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(g.sky.id);
    glUniformMatrix4fv(g.sky.viewRotation, 1, GL_FALSE, glm::value_ptr(rotation));
    glUniform3fv(g.sky.top, 1, glm::value_ptr(look_.skyTop));
    glUniform3fv(g.sky.horizon, 1, glm::value_ptr(look_.skyHorizon));
    glUniform3fv(g.sky.fogColor, 1, glm::value_ptr(look_.fogColor));
    glUniform1f(g.sky.points, 0.0f);
    glUniform1f(g.sky.bandLow, skyBandLow(g.frame.eye, groundLo_, groundHi_, kFar, culling_));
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
    glUniformMatrix4fv(g.sun.viewRotation, 1, GL_FALSE, glm::value_ptr(rotation));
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
    // Every mesh of the world is wound to face along its normals; the
    // left-handed view makes those fronts turn clockwise on the screen.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(kFrontFace);
}

// The figures (and collider shapes when asked), then the trees and rocks, each nearest first.
void Renderer::opaquePass(const Engine& engine) {
    Gpu& g = *gpu_;
    g.surfaces.clear();
    g.placements.assign(1, Placement{});
    g.segmentModels.clear();
    g.segmentNormals.clear();
    addModels(engine);
    if (showColliders_) addColliders(engine);
    if (scenery_) addCells(g.scenery, g.sceneryCells, MaterialId::Scenery, kSceneryFarAt, kSceneryFarAt, true);
    drawSurfaces();
}

// The ground's cells nearest first, a cell past the fog at its coarsest.
void Renderer::terrainPass() {
    Gpu& g = *gpu_;
    g.surfaces.clear();
    addCells({&g.ground, 1}, g.groundCells, MaterialId::Ground, kTerrainMidAt, 1e9f, false);
    drawSurfaces();
}

void Renderer::skirtPass() {
    Gpu& g = *gpu_;
    g.surfaces.clear();
    g.surfaces.add(MaterialId::Skirt, 0.0f, g.skirt, 0, static_cast<uint32_t>(g.skirt.indexCount()));
    drawSurfaces();
}

// Blobs of shade multiplied into the ground under the trees, rocks and figures.
void Renderer::shadowPass(const Engine& engine) {
    Gpu& g = *gpu_;
    g.surfaces.clear();
    if (scenery_) addCells({&g.sceneryShadows, 1}, g.sceneryShadowCells, MaterialId::SceneryShadow, kShadowFarAt, kShadowFarAt, true);
    addFigureShadows(engine);
    drawSurfaces();
}

// Night vision through the scope: the frame as drawn so far, read back into a
// texture of its size, its light gathered and shown green.
void Renderer::nightVisionPass(int width, int height) {
    if (!gpu_->frame.nightVision) return;
    Gpu& g = *gpu_;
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

// Cells in view, near, between or far; past the fog they are dropped or drawn
// far, as `dropPastFog` says. A cell not yet built is not drawn (the frame
// waited for those it may show). Without cells each mesh is drawn whole.
void Renderer::addCells(std::span<const gl::GpuMesh> meshes, const std::vector<MeshCell>& cells, MaterialId material,
                        float midAt, float farAt, bool dropPastFog) {
    SurfaceList& list = gpu_->surfaces;
    const FrameView& f = gpu_->frame;
    if (cells.empty()) {
        for (const gl::GpuMesh& mesh : meshes)
            if (!mesh.empty()) list.add(material, 0.0f, mesh, 0, static_cast<uint32_t>(mesh.indexCount()));
        return;
    }
    for (const MeshCell& c : cells) {
        if (c.mesh >= meshes.size() || meshes[c.mesh].empty()) continue;
        const gl::GpuMesh& mesh = meshes[c.mesh];
        if (!culling_) {
            list.add(material, 0.0f, mesh, c.first, c.count);
            continue;
        }
        if (!f.anyDistance->sees(c.lo, c.hi)) continue;
        const float d = f.volume->distanceTo(c.lo, c.hi);
        const bool pastFog = d > f.volume->reach();
        if (pastFog && dropPastFog) continue;
        if (pastFog || d * f.zoom > farAt)
            list.add(material, d, mesh, c.farFirst, c.farCount);
        else if (c.midCount && d * f.zoom > midAt)
            list.add(material, d, mesh, c.midFirst, c.midCount);
        else
            list.add(material, d, mesh, c.first, c.count);
    }
}

namespace {
// A shadow multiplies the colour under it, over the ground and never into the depth buffer.
void multiplyInto(bool on) {
    if (on) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
}

glm::mat3 normalMatrix(const glm::mat4& model) { return glm::transpose(glm::inverse(glm::mat3(model))); }
}  // namespace

uint32_t Renderer::place(const glm::mat4& model) {
    std::vector<Placement>& placements = gpu_->placements;
    placements.push_back({model, normalMatrix(model), glm::determinant(glm::mat3(model)) < 0.0f});
    return static_cast<uint32_t>(placements.size() - 1);
}

uint32_t Renderer::placeSegments(size_t first) {
    Gpu& g = *gpu_;
    const std::vector<glm::mat4>& models = g.segmentModels;
    for (size_t i = first; i < models.size(); ++i)  // a figure standing as built has every segment alike
        g.segmentNormals.push_back(i > first && models[i] == models[i - 1] ? g.segmentNormals.back() : normalMatrix(models[i]));
    // Its parts only turn: the body's matrix says whether it is mirrored.
    const uint32_t at = place(models[first]);
    g.placements[at].firstSegment = static_cast<uint32_t>(first);
    g.placements[at].segments = static_cast<uint32_t>(models.size() - first);
    return at;
}

// The list in key order: a material's program is bound (with the frame's
// light and fog) as its run begins, a placement's matrices and a tint as they
// change, and runs that go on from each other are drawn as one.
void Renderer::drawSurfaces() {
    Gpu& g = *gpu_;
    g.surfaces.sort();
    const std::vector<DrawSurface>& list = g.surfaces.surfaces();
    const WorldProgram* p = nullptr;
    int materialAt = -1;
    const DrawSurface* last = nullptr;  // whose placement and tint are set
    for (size_t i = 0; i < list.size();) {
        const DrawSurface& s = list[i];
        const Material& m = material(materialOf(s.key));
        if (static_cast<int>(materialOf(s.key)) != materialAt) {
            materialAt = static_cast<int>(materialOf(s.key));
            last = nullptr;
            p = &g.program(m.program);
            multiplyInto(m.multiplies);
            glUseProgram(p->id);
            glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj_));
            glUniform3fv(p->sunDir, 1, glm::value_ptr(look_.sunDirection));
            glUniform3fv(p->sunColor, 1, glm::value_ptr(look_.sunColor));
            glUniform3fv(p->ambient, 1, glm::value_ptr(look_.ambient));
            glUniform3fv(p->fogColor, 1, glm::value_ptr(look_.fogColor));
            glUniform1f(p->fogScale, look_.fogDensity * look_.fogDensity);
            glUniform3fv(p->camera, 1, glm::value_ptr(g.frame.eye));
            glUniform1f(p->viewLight, g.frame.viewLight);
            glUniform1f(p->grain, m.grain);
        }
        if (!last || last->placement != s.placement) {
            const Placement& at = g.placements[s.placement];
            if (at.segments) {
                const auto n = static_cast<GLsizei>(at.segments);
                glUniformMatrix4fv(p->segments, n, GL_FALSE, glm::value_ptr(g.segmentModels[at.firstSegment]));
                glUniformMatrix3fv(p->segmentNormals, n, GL_FALSE, glm::value_ptr(g.segmentNormals[at.firstSegment]));
            } else {
                glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(at.model));
                glUniformMatrix3fv(p->normal, 1, GL_FALSE, glm::value_ptr(at.normal));
            }
            glFrontFace(at.mirrored ? (kFrontFace == GL_CW ? GL_CCW : GL_CW) : kFrontFace);
        }
        if (!last || last->tint != s.tint) glUniform3fv(p->tint, 1, glm::value_ptr(s.tint));
        last = &s;
        uint32_t count = s.count;
        for (++i; i < list.size() && SurfaceList::continues(list[i - 1], list[i]); ++i) count += list[i].count;
        s.mesh->draw(s.first, count);
        ++stats_.drawCalls;
        stats_.figureDraws += materialOf(s.key) == MaterialId::Figure;
        const size_t triangles = count / 3;
        stats_.triangles += triangles;
        (m.tally == Tally::Figures ? stats_.figureTriangles
         : m.tally == Tally::Scenery ? stats_.sceneryTriangles
                                     : stats_.terrainTriangles) += triangles;
    }
    glFrontFace(kFrontFace);
    multiplyInto(false);
}

}  // namespace tl::platform
