// The world a scene draws: its looks, its ground and scenery meshes built
// for the scene, and the worlds drawn before kept for a return to them.
#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/parallel.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/render_gpu.hpp"
#include "engine/platform/renderer.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/terrain/terrain.hpp"

namespace tl::platform {

// The looks are content, read once; without them there is no world to draw,
// and the reason is logged once.
bool Renderer::readLooks(const Engine& engine) {
    if (looks_) return true;
    if (!problem_.empty()) return false;
    Looks looks;
    if (!Looks::load(Looks::fileOf(contentDir(engine)), looks, problem_)) {
        problem_ = "looks: " + problem_ + "; the world is not drawn";
        log::line(problem_);
        return false;
    }
    looks_ = std::move(looks);
    return true;
}

bool Renderer::prepareWorld(const Engine& engine, const Camera& camera, int width, int height) {
    // The scene's settings are read when a scene load sets them, not each frame.
    if (engine.serial() != viewEngine_ || engine.sceneSettingsRevision() != viewRevision_) {
        view_ = readSceneView(engine.sceneSettings());
        viewEngine_ = engine.serial();
        viewRevision_ = engine.sceneSettingsRevision();
        clearingDue_ = lookDue_ = true;
    }
    // A screen drawn only by its GUI (the menus) has no world to draw.
    if (!view_.world || !warmUp() || !readLooks(engine)) return false;
    if (lookDue_) {
        look_ = looks_->named(view_.look);
        lookDue_ = false;
    }
    viewFrame(camera, width, height);
    const Terrain* terrain = liveTerrain(engine);
    if (clearingDue_) {
        // A clearing round where the view stands as the scene begins.
        const Vec3 at = activeCamera(engine).position;
        clearing_ = Vec2{at.x, at.z};
        clearingDue_ = false;
    }
    WorldKey key = worldKey(engine.sceneName(), look_, terrain, clearing_);
    if (key != worldKey_) {
        const std::string content = contentDir(engine).string();
        keepWorld();
        worldKey_ = std::move(key);
        worldContent_ = content;
        if (!takeKeptWorld()) {
            buildWorld(engine, terrain);
            return true;  // this frame has what it may show; the rest begins with the next
        }
    }
    settleScenery();
    return true;
}

void Renderer::Gpu::trade(KeptWorld& kept) {
    std::swap(ground, kept.ground);
    std::swap(skirt, kept.skirt);
    std::swap(scenery, kept.scenery);
    std::swap(sceneryRest, kept.sceneryRest);
    std::swap(sceneryShadows, kept.sceneryShadows);
    std::swap(groundCells, kept.groundCells);
    std::swap(sceneryCells, kept.sceneryCells);
    std::swap(sceneryShadowCells, kept.sceneryShadowCells);
}

void Renderer::tradeWorld(KeptWorld& kept) {
    gpu_->trade(kept);
    std::swap(groundLo_, kept.lo);
    std::swap(groundHi_, kept.hi);
}

// The world drawn until now goes to the kept ones, the latest first; the
// oldest beyond kKeptWorlds is let go.
void Renderer::keepWorld() {
    Gpu& g = *gpu_;
    if (!worldKey_) return;
    KeptWorld kept;
    kept.content = worldContent_;
    kept.key = *worldKey_;
    tradeWorld(kept);
    g.keptWorlds.insert(g.keptWorlds.begin(), std::move(kept));
    if (g.keptWorlds.size() > kKeptWorlds) g.keptWorlds.pop_back();
    worldKey_.reset();
}

// The kept world of the present key, when there is one, becomes the one drawn.
bool Renderer::takeKeptWorld() {
    Gpu& g = *gpu_;
    const auto it = std::find_if(g.keptWorlds.begin(), g.keptWorlds.end(),
                                 [&](const KeptWorld& k) { return k.key == *worldKey_ && k.content == worldContent_; });
    if (it == g.keptWorlds.end()) return false;
    tradeWorld(*it);
    g.keptWorlds.erase(it);
    return true;
}

bool Renderer::mayShowScenery(const MeshCell& reach) const {
    const FrameView& f = gpu_->frame;
    if (!scenery_) return false;
    if (!culling_) return true;
    return f.anyDistance->sees(reach.lo, reach.hi) && f.volume->distanceTo(reach.lo, reach.hi) <= f.volume->reach();
}

// The ground, the scenery's shadows and the cells of trees and rocks that
// this frame may show are built side by side and uploaded now; the other
// cells are built aside (SceneryRest) from the next frame on.
void Renderer::buildWorld(const Engine& engine, const Terrain* terrain) {
    Gpu& g = *gpu_;
    g.sceneryRest.reset();
    auto plan = std::make_shared<const SceneryPlan>(planWorldScenery(engine.sceneName(), look_, terrain, clearing_));
    std::vector<uint32_t> now, later;
    for (uint32_t i = 0; i < plan->reach.size(); ++i) (mayShowScenery(plan->reach[i]) ? now : later).push_back(i);
    GroundMesh ground;
    CelledMesh shadows;
    SceneryPieces shapes = roomForCells(*plan, now);
    parallelFor(2 + now.size(), [&](size_t part) {
        if (part == 0)
            ground = buildGround(terrain, look_);
        else if (part == 1)
            shadows = buildSceneryShadows(plan->items, kChunkMetres, sceneryGround(terrain));
        else
            buildPlannedCell(*plan, now[part - 2], shapes.pieces[part - 2], shapes.cells[part - 2]);
    });
    placeRuns(shapes);
    g.ground.upload(ground.field.mesh);
    g.groundCells = std::move(ground.field.cells);
    groundLo_ = ground.lo;
    groundHi_ = ground.hi;
    if (ground.skirt.indices.empty())
        g.skirt.release();
    else
        g.skirt.upload(ground.skirt);
    g.sceneryShadows.upload(shadows.mesh);
    g.sceneryShadowCells = std::move(shadows.cells);
    g.scenery[0].upload(shapes.pieces);
    g.scenery[1].release();
    g.sceneryCells = plan->reach;
    for (size_t k = 0; k < now.size(); ++k) g.sceneryCells[now[k]] = shapes.cells[k];
    if (!later.empty()) g.sceneryRest = std::make_unique<SceneryRest>(std::move(plan), std::move(later));
}

// The rest, once built, is uploaded; a frame that may show one of its cells
// waits for it (or builds it, never begun), and one that may not begins it
// aside. A world kept with its rest unbuilt keeps it, going on aside or not
// yet begun; a kept world let go stops it.
void Renderer::settleScenery() {
    Gpu& g = *gpu_;
    if (!g.sceneryRest) return;
    if (!g.sceneryRest->ready()) {
        const auto& cells = g.sceneryRest->cells();
        if (std::none_of(cells.begin(), cells.end(), [&](uint32_t i) { return mayShowScenery(g.sceneryCells[i]); }))
            return g.sceneryRest->start();
    }
    uploadSceneryRest();
}

void Renderer::uploadSceneryRest() {
    Gpu& g = *gpu_;
    SceneryPieces rest = g.sceneryRest->take();
    g.scenery[1].upload(rest.pieces);
    const auto& cells = g.sceneryRest->cells();
    for (size_t k = 0; k < cells.size(); ++k) {
        g.sceneryCells[cells[k]] = rest.cells[k];
        g.sceneryCells[cells[k]].mesh = 1;
    }
    g.sceneryRest.reset();
}

bool Renderer::sceneryPending() const { return gpu_ && gpu_->sceneryRest; }

void Renderer::finishScenery() {
    if (sceneryPending()) uploadSceneryRest();
}

}  // namespace tl::platform
