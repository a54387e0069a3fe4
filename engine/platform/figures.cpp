// The renderer's figures: every live Model of the engine's draw list as the
// mesh of that name (uploaded on first use), posed by its object's clips,
// and, when asked, the collider shapes of objects without one.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/animation/animation.hpp"
#include "engine/animation/pose.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/physics.hpp"
#include "engine/platform/render_gpu.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/model.hpp"
#include "engine/terrain/terrain.hpp"

namespace tl::platform {

namespace {

constexpr float kFigureFarPixels = 50.0f;  // a figure shorter than this on the screen takes its far shape
constexpr float kFigureShadowReach = 0.75f;  // a figure's shadow, as a share of its bounds' radius
constexpr float kShadowTilt = 0.5f;          // of its radius, where the ground's slope under a shadow is read
constexpr float kShadowFadeHeight = 6.0f;    // metres over the ground where a figure's shadow has faded out (a bird)

Vec3 worldScaleOf(const GameObject& o) {
    Vec3 s = o.localScale();
    for (const GameObject* p = o.parent(); p; p = p->parent()) s *= p->localScale();
    return s;
}

glm::mat4 placed(const GameObject& o) {
    return glm::scale(glm::translate(glm::mat4(1.0f), o.position()) * glm::mat4_cast(o.rotation()), worldScaleOf(o));
}

// Colours for shapes without a model, by tag: earthy, told apart.
Vec3 shapeColor(const std::string& tag) {
    static const Vec3 palette[] = {{0.55f, 0.4f, 0.26f}, {0.42f, 0.36f, 0.3f}, {0.6f, 0.52f, 0.38f},
                                   {0.35f, 0.3f, 0.25f}, {0.5f, 0.45f, 0.42f}, {0.46f, 0.33f, 0.22f}};
    return palette[hashText(tag) % (sizeof palette / sizeof palette[0])];
}

// The figure of that name, uploaded the first time it is asked for.
const Figure& figureFor(std::map<std::string, Figure, std::less<>>& figures, const MeshLibrary& library,
                        const std::string& name) {
    auto it = figures.find(name);
    if (it != figures.end()) return it->second;
    Figure entry;
    if (const MeshData* data = library.find(name)) {
        entry.known = true;
        if (data->parts.size() >= kMaxSegments)
            log::line("mesh: \"" + name + "\" has " + std::to_string(data->parts.size()) + " parts; the first " +
                      std::to_string(kMaxSegments - 1) + " move, the rest stay with its body");
        entry.near.upload(*data);
        if (const MeshData* far = library.findFar(name); far && far != data) entry.far.upload(*far);
        Vec3 lo, hi;
        data->bounds(lo, hi);
        entry.height = std::max(hi.y - lo.y, 0.1f);
        entry.center = (lo + hi) * 0.5f;
        entry.radius = std::max(glm::length(hi - lo) * 0.5f, 0.05f);
    }
    return figures.emplace(name, std::move(entry)).first->second;
}

}  // namespace

void FigureShape::upload(const MeshData& data) {
    MeshData split = data;
    const std::vector<uint8_t> segments = vertexSegments(split);
    mesh.upload(split, segments);
    parts = std::move(split.parts);
}

void Renderer::addModels(const Engine& engine) {
    Gpu& g = *gpu_;
    // Uploaded from another engine's library, or before a mesh was replaced: upload again.
    if (g.figuresRevision != engine.meshes().revision()) {
        g.figures.clear();
        g.figuresRevision = engine.meshes().revision();
    }
    g.figureSpots.clear();
    const auto* list = engine.findService<DrawList>();
    if (!list) return;
    for (const Ref<Model>& ref : list->models())
        if (const Model* model = ref.get(); model && !model->mesh.empty()) addModel(engine, *model);
}

void Renderer::addModel(const Engine& engine, const Model& model) {
    Gpu& g = *gpu_;
    const FrameView& f = g.frame;
    const Figure& figure = figureFor(g.figures, engine.meshes(), model.mesh.name);
    if (!figure.known) return;
    const GameObject& o = model.gameObject();
    const glm::mat4 at = glm::scale(glm::translate(placed(o), model.offset), Vec3{model.scale});
    const Vec3 center = Vec3(at * glm::vec4(figure.center, 1.0f));
    const glm::mat3 basis(at);
    const float grow = std::max({glm::length(basis[0]), glm::length(basis[1]), glm::length(basis[2])});
    // Posed, a figure leaves its standing bounds by up to its height (lifted, toppled).
    const float radius = figure.radius * grow + figure.height * grow * 0.5f;
    if (culling_ && !f.volume->seesSphere(center, radius)) return;
    const float distance = std::max(glm::length(center - f.eye), 0.1f);
    const bool far = culling_ && !figure.far.mesh.empty() &&
                     figure.height * grow / distance * f.pixelsPerMetre < kFigureFarPixels;
    const FigureShape& shape = far ? figure.far : figure.near;
    if (shape.mesh.empty()) return;
    glm::mat4 m = at;
    Pose pose;
    // Clips of an Animation on the object (or its parent) move the whole figure and swing its parts.
    const Animation* anim = o.getComponent<Animation>();
    if (!anim && o.parent()) anim = o.parent()->getComponent<Animation>();
    if (anim && anim->isActiveAndEnabled()) {
        pose = poseFor(anim->states(), figure.height, engine.poses(), model.mesh.name);
        m *= poseMatrix(pose, figure.height);
    }
    ++stats_.shapes;
    if (model.shadow) g.figureSpots.push_back({center.x, center.z, figure.radius * grow * kFigureShadowReach, at[3].y});
    // One draw: the shader places each vertex by its segment, the body or a part as the pose turns it.
    const size_t first = g.segmentModels.size();
    appendSegments(pose, shape.parts, m, g.segmentModels);
    g.surfaces.add(MaterialId::Figure, distance, shape.mesh, 0, static_cast<uint32_t>(shape.mesh.indexCount()),
                   placeSegments(first), model.tint);
}

// Each figure drawn this frame gets the disc of shade on the ground under it,
// laid along the ground's slope there.
void Renderer::addFigureShadows(const Engine& engine) {
    Gpu& g = *gpu_;
    const Terrain* terrain = liveTerrain(engine);
    auto ground = [terrain](float x, float z) { return terrain ? terrain->sampleHeight(Vec3{x, 0.0f, z}) : 0.0f; };
    const auto count = static_cast<uint32_t>(g.shadowDisc.indexCount());
    for (const glm::vec4& spot : g.figureSpots) {
        const float x = spot.x, z = spot.y, r = spot.z, d = r * kShadowTilt;
        const float y = ground(x, z);
        const float strength = std::clamp(1.0f - (spot.w - y) / kShadowFadeHeight, 0.0f, 1.0f);
        if (strength <= 0.0f) continue;
        // The disc's x and z axes run along the ground; its y stays up, so the blob's corners ride on the slope.
        glm::mat4 m(1.0f);
        m[0] = glm::vec4(r, (ground(x + d, z) - ground(x - d, z)) * r / (2.0f * d), 0.0f, 0.0f);
        m[2] = glm::vec4(0.0f, (ground(x, z + d) - ground(x, z - d)) * r / (2.0f * d), r, 0.0f);
        m[3] = glm::vec4(x, y, z, 1.0f);
        g.surfaces.add(MaterialId::FigureShadow, glm::length(Vec3{x, y, z} - g.frame.eye), g.shadowDisc, 0, count, place(m),
                       Vec3{strength});
    }
}

// Objects without a model show their collider's shape only when asked (to see
// what a shot can hit). For debugging only: this walks every component.
void Renderer::addColliders(const Engine& engine) {
    Gpu& g = *gpu_;
    const ComponentType* type = registry().find("Collider");
    if (!type) return;
    for (const Component* c : engine.components()) {
        if (&c->type() != type || !c->isActiveAndEnabled()) continue;
        const auto* col = static_cast<const Collider*>(c);
        if (col->trigger || col->shape == "terrain") continue;
        const GameObject& o = col->gameObject();
        if (auto* model = o.getComponent<Model>(); model && model->isActiveAndEnabled() && !model->mesh.empty() &&
                                                  figureFor(g.figures, engine.meshes(), model->mesh.name).known)
            continue;
        const glm::mat4 base = glm::translate(placed(o), col->center);
        const gl::GpuMesh* mesh = &g.box;
        glm::mat4 at = glm::scale(base, col->size);
        if (col->shape == "sphere") {
            mesh = &g.sphere;
            at = glm::scale(base, Vec3{col->radius});
        } else if (col->shape == "capsule") {
            const std::string key = std::to_string(col->radius) + "x" + std::to_string(col->height);
            auto it = g.capsules.find(key);
            if (it == g.capsules.end()) {
                gl::GpuMesh uploaded;
                uploaded.upload(capsuleMesh(col->radius, col->height));
                it = g.capsules.emplace(key, std::move(uploaded)).first;
            }
            mesh = &it->second;
            at = base;
        }
        if (mesh->empty()) continue;
        ++stats_.shapes;
        g.surfaces.add(MaterialId::Shape, 0.0f, *mesh, 0, static_cast<uint32_t>(mesh->indexCount()), place(at),
                       shapeColor(o.tag()));
    }
}

}  // namespace tl::platform
