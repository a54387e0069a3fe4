// The 3D view, drawn in passes: the sky of the scene's look; the figures
// (every live Model of the engine's DrawList, collider shapes when asked)
// and scattered trees and rocks, nearest first; the terrain (or a flat
// ground) lit by the sun; the skirt round it; night vision through the scope
// at night. The GUI is drawn over it after (GuiRenderer). Only what may show
// is sent: cells of the ground and scenery outside the view or lost in the
// fog are skipped, and far pieces take simpler shapes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include <glm/mat4x4.hpp>

#include "engine/core/math.hpp"
#include "engine/platform/surfaces.hpp"
#include "engine/platform/terrain_mesh.hpp"
#include "engine/render/look.hpp"

namespace tl {
class Engine;
class Model;
class Terrain;
}

namespace tl::platform {

namespace gl {
class GpuMesh;
}
struct KeptWorld;

// Where the view is, and what it shows.
struct Camera {
    Vec3 position{0.0f, 1.7f, 0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // +Z forward, Y up
    float fieldOfView = 60.0f;              // vertical, degrees
    bool scope = false;                     // seen through a scope
    // A scope is up under this view (a kill camera over the hunter's sight):
    // at night its picture keeps the sight's night vision.
    bool nightSight = false;
};

// The view of the engine's active Camera component (Camera::active), or the default.
Camera activeCamera(const Engine& engine);

struct RenderStats {
    int drawCalls = 0;
    size_t triangles = 0;  // the four below together
    size_t terrainTriangles = 0, sceneryTriangles = 0, figureTriangles = 0, skyTriangles = 0;
    int shapes = 0;  // collider shapes and models drawn
    int figureDraws = 0;  // draws of the models: one a model
};

class ViewVolume;

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Builds the fixed meshes (the GL context must be current); the shaders
    // are compiled when a world is first drawn, or by warmUp.
    bool init(std::string& error);
    // Compiles the shaders now if they are not yet (the window calls it after
    // its first frame, so that frame does not wait for them); false when they
    // cannot be built (problem() says why; no world is drawn).
    bool warmUp();
    // Vertical field of view in degrees (default 60).
    void setFieldOfView(float degrees);
    float fieldOfView() const { return fov_; }
    // Whether the scattered trees and rocks are drawn (default yes).
    void setScenery(bool on) { scenery_ = on; }
    // Whether objects without a model show their collider's shape (default no: for debugging).
    void setShowColliders(bool on) { showColliders_ = on; }
    bool showColliders() const { return showColliders_; }
    // Whether what cannot show is skipped and far pieces are simpler (default yes; off draws everything in full).
    void setCulling(bool on) { culling_ = on; }
    // Whether the scope is up: at night its view is night vision.
    void setScope(bool on) { scope_ = on; }
    // The world's share of the window's size along each side (kMinRenderScale … 1):
    // under 1 it is drawn smaller and scaled up, for slow machines.
    void setRenderScale(float scale);
    float renderScale() const { return renderScale_; }
    static constexpr float kMinRenderScale = 0.5f;
    // Draws the engine's world from the camera into a viewport of that size.
    void render(const Engine& engine, const Camera& camera, int width, int height);
    // The same from the active camera, with its field of view.
    void render(const Engine& engine, int width, int height);
    // Whether trees and rocks of the world drawn are still being built aside
    // (none the frames drawn so far could show).
    bool sceneryPending() const;
    // Waits for them and uploads them: every cell of the world drawn is then built.
    void finishScenery();
    // The look of the last frame drawn.
    const Look& look() const { return look_; }
    const RenderStats& stats() const { return stats_; }
    // The view and projection of the last frame.
    const glm::mat4& viewProjection() const { return viewProj_; }

    static constexpr float kDefaultFov = 60.0f;
    // Worlds kept besides the one drawn: the hunt and the menus a player goes
    // between are found again, not built again. Three, as each holds some 6 MB
    // of meshes (twice that on a software rasteriser, whose buffers are the
    // process's memory), and six took a run of hunts past 200 MB.
    static constexpr size_t kKeptWorlds = 3;
    // How strongly night vision gathers light (1 - exp(-gain * luminance)).
    static constexpr float kNightVisionGain = 7.0f;
    // The night scope's lamp, lighting what faces the view.
    static constexpr float kScopeLamp = 1.0f;

    // Why the world is not drawn (the looks could not be read, a shader not built), or empty.
    const std::string& problem() const { return problem_; }

private:
    struct Gpu;
    // Reads the scene's settings when they change, sets the frame's view and
    // builds the world when its key changes; false when there is no world to draw.
    bool prepareWorld(const Engine& engine, const Camera& camera, int width, int height);
    bool readLooks(const Engine& engine);
    bool buildPrograms(std::string& error);
    void buildWorld(const Engine& engine, const Terrain* terrain);
    // Whether the frame may show a cell of the scenery (by its reach, before it is built).
    bool mayShowScenery(const MeshCell& reach) const;
    // The scenery built aside, uploaded once built, or waited for when the frame may show it.
    void settleScenery();
    void uploadSceneryRest();
    void keepWorld();
    bool takeKeptWorld();
    void tradeWorld(KeptWorld& kept);  // the world drawn (and its bounds) for a kept one
    void viewFrame(const Camera& camera, int width, int height);  // the frame's view, before anything is drawn
    void beginFrame(int width, int height);
    // The world into the bound target; render() chooses the target.
    void drawWorld(const Engine& engine, const Camera& camera, int width, int height);
    // Binds the smaller picture for the render scale; false when the driver refuses it.
    bool bindScaledTarget(int width, int height);
    // The passes, in the order render() runs them.
    void skyPass();
    void opaquePass(const Engine& engine);
    void terrainPass();
    void skirtPass();
    void shadowPass(const Engine& engine);
    void nightVisionPass(int width, int height);
    // Surfaces of the frame (figures.cpp for the models and shapes).
    void addModels(const Engine& engine);
    void addModel(const Engine& engine, const Model& model);
    void addColliders(const Engine& engine);
    void addFigureShadows(const Engine& engine);
    void addCells(std::span<const gl::GpuMesh> meshes, const std::vector<MeshCell>& cells, MaterialId material, float midAt,
                  float farAt, bool dropPastFog);
    uint32_t place(const glm::mat4& model);
    // A figure's placement: its segments' matrices, from `first` on of the frame's.
    uint32_t placeSegments(size_t first);
    void drawSurfaces();

    std::unique_ptr<Gpu> gpu_;
    float fov_ = kDefaultFov;
    bool scenery_ = true;
    bool showColliders_ = false;
    bool culling_ = true;
    bool scope_ = false;
    float renderScale_ = 1.0f;
    uint32_t nightFrames_ = 0;
    bool programsBuilt_ = false;
    std::optional<Looks> looks_;  // read from the content folder on the first world drawn
    std::string problem_;
    Look look_;
    SceneView view_;              // of the engine and settings below
    uint32_t viewEngine_ = 0;     // no engine has serial 0
    uint64_t viewRevision_ = 0;
    bool lookDue_ = true;         // the scene's look is looked up once its settings are read and the looks are
    bool clearingDue_ = true;     // the scenery's clearing is taken where the view stands after a scene load
    Vec2 clearing_{0.0f};
    std::optional<WorldKey> worldKey_;  // what the ground and scenery were built for
    std::string worldContent_;          // and the content folder they came from
    RenderStats stats_;
    glm::mat4 viewProj_{1.0f};
    Vec3 groundLo_{0.0f}, groundHi_{0.0f};  // the bounds of the flat ground or the skirt round the field
};

}  // namespace tl::platform
