// The 3D view: the sky and fog of the scene's look, the terrain (or a flat
// ground) lit by the sun, scattered trees and rocks, and every active Model as
// its mesh (collider shapes too, when asked). Only what may show is sent: cells
// of the ground and scenery outside the view or lost in the fog are skipped,
// and far pieces take simpler shapes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <glm/mat4x4.hpp>

#include "engine/core/math.hpp"
#include "engine/platform/look.hpp"

namespace tl {
class Engine;
class Terrain;
}

namespace tl::platform {

// Where the view is, and what it shows.
struct Camera {
    Vec3 position{0.0f, 1.7f, 0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // +Z forward, Y up
    float fieldOfView = 60.0f;              // vertical, degrees
    bool scope = false;                     // seen through a scope
};

// The view of the engine's active Camera component (Camera::active), or the default.
Camera activeCamera(const Engine& engine);

struct RenderStats {
    int drawCalls = 0;
    size_t triangles = 0;  // the four below together
    size_t terrainTriangles = 0, sceneryTriangles = 0, figureTriangles = 0, skyTriangles = 0;
    int shapes = 0;  // collider shapes and models drawn
};

class ViewVolume;

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the shaders and builds the fixed meshes (the GL context must be current).
    bool init(std::string& error);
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
    // Draws the engine's world from the camera into a viewport of that size.
    void render(const Engine& engine, const Camera& camera, int width, int height);
    // The same from the active camera, with its field of view.
    void render(const Engine& engine, int width, int height);
    // The look of the last frame drawn.
    const Look& look() const { return look_; }
    const RenderStats& stats() const { return stats_; }
    // The view and projection of the last frame.
    const glm::mat4& viewProjection() const { return viewProj_; }

    static constexpr float kDefaultFov = 60.0f;
    // How strongly night vision gathers light (1 - exp(-gain * luminance)).
    static constexpr float kNightVisionGain = 7.0f;
    // The night scope's lamp, lighting what faces the view.
    static constexpr float kScopeLamp = 1.0f;

private:
    struct Gpu;
    void prepareWorld(const Engine& engine, const Terrain* terrain);
    void drawShapes(const Engine& engine, const ViewVolume& volume, float viewHeight);
    void drawSky(const glm::mat4& viewRotation, const Vec3& eye);
    // The sine of the elevation the sky's band below the horizon reaches down to, seen from `eye`.
    float skyBandLow(const Vec3& eye) const;
    void nightVision(int width, int height);

    std::unique_ptr<Gpu> gpu_;
    float fov_ = kDefaultFov;
    bool scenery_ = true;
    bool showColliders_ = false;
    bool culling_ = true;
    bool scope_ = false;
    uint32_t nightFrames_ = 0;
    Look look_;
    RenderStats stats_;
    glm::mat4 viewProj_{1.0f};
    std::string worldKey_;  // what the ground and scenery were built for
    Vec3 groundLo_{0.0f}, groundHi_{0.0f};  // the bounds of the flat ground or the skirt round the field
};

}  // namespace tl::platform
