// Placeholder world until the physics engine is wired in: no shapes, no hits.
#include "engine/physics.hpp"

#include "engine/registry.hpp"

namespace tl {

namespace {
class NullWorld : public PhysicsWorld {
public:
    bool raycast(const Vec3&, const Vec3&, float, RaycastHit&) override { return false; }
    std::vector<RaycastHit> raycastAll(const Vec3&, const Vec3&, float) override { return {}; }
    void step(float) override {}
    void setGravity(const Vec3&) override {}
    size_t shapeCount() const override { return 0; }
    size_t bodyCount() const override { return 0; }
};
}  // namespace

std::unique_ptr<PhysicsWorld> makePhysicsWorld(Engine&) { return std::make_unique<NullWorld>(); }

void Collider::describe(TypeBuilder<Collider>& t) {
    t.field("shape", &Collider::shape).field("center", &Collider::center).field("size", &Collider::size)
        .field("radius", &Collider::radius).field("height", &Collider::height).field("trigger", &Collider::trigger);
}
void Collider::onEnable() {}
void Collider::onDisable() {}
Collider::~Collider() = default;

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass).field("isKinematic", &Rigidbody::isKinematic)
        .field("useGravity", &Rigidbody::useGravity).field("drag", &Rigidbody::drag);
}
void Rigidbody::onEnable() {}
void Rigidbody::onDisable() {}
Rigidbody::~Rigidbody() = default;
Vec3 Rigidbody::velocity() const { return Vec3{0.0f}; }
void Rigidbody::setVelocity(const Vec3&) {}
void Rigidbody::addImpulse(const Vec3&) {}
void Rigidbody::setKinematic(bool k) { isKinematic = k; }

}  // namespace tl
