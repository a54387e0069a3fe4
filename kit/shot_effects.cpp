/*
 * Builds the visible parts of a shot as separate objects that animate and remove themselves.
 * showShotEffects works out positions, directions and lifetimes and calls spawn for each part;
 * spawn creates the object with its Model and ShotEffect, and onUpdate then moves and scales it
 * from its age until it ends. Nothing here keeps hold of the effects after they are spawned.
 */
#include "kit/shot_effects.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/render/model.hpp"
#include "engine/core/registry.hpp"
#include "kit/view.hpp"

namespace tl::kit {

namespace {
constexpr float kTracerSpeed = 900.0f;     // units per real second: fast, yet seen for a few frames
constexpr float kMaxTracerSeconds = 0.35f;
constexpr float kFlashSeconds = 0.07f, kHeldFlashScale = 0.4f;
constexpr float kDustSeconds = 0.8f;
constexpr float kMarkSeconds = 1.5f;
// Tints above 1 read as glowing under any light, night included.
constexpr Vec3 kTracerTint{4.0f, 3.2f, 1.6f};
constexpr Vec3 kFlashTint{5.0f, 3.8f, 1.5f};
constexpr Vec3 kDustTint{0.85f, 0.75f, 0.6f};
constexpr Vec3 kMarkTint{1.6f, 0.1f, 0.08f};
}  // namespace

void ShotEffect::describe(TypeBuilder<ShotEffect>& t) {
    t.field("from", &ShotEffect::from)
        .field("to", &ShotEffect::to)
        .field("seconds", &ShotEffect::seconds)
        .field("grow", &ShotEffect::grow)
        .field("age", &ShotEffect::age);
}

// A zero facing leaves the new object's rotation alone. The starting scale is kept in baseScale_
// because onUpdate works out the size from it afresh instead of adding to the last frame's.
ShotEffect& ShotEffect::spawn(Engine& engine, std::string_view mesh, const Vec3& tint, float scale, const Vec3& at,
                              const Vec3& to, const Vec3& facing, float seconds, float grow) {
    GameObject& o = engine.createObject(std::string(mesh));
    o.setPosition(at);
    if (glm::dot(facing, facing) > 0.0f) {
        const YawPitch yp = yawPitchOf(facing);
        o.setRotation(viewRotation(yp.yaw, yp.pitch));
    }
    auto& model = engine.addComponent<Model>(o, "Model");
    model.mesh = MeshRef{std::string(mesh)};
    model.tint = tint;
    model.scale = scale;
    auto& e = engine.addComponent<ShotEffect>(o, "ShotEffect");
    e.from = at;
    e.to = to;
    e.seconds = seconds;
    e.grow = grow;
    e.baseScale_ = scale;
    return e;
}

void ShotEffect::onUpdate() {
    age += time().unscaledDeltaTime;
    // A lifetime of zero or less counts as finished, which also avoids the division; the effect is
    // then removed on its first update.
    const float t = seconds > 0.0f ? std::clamp(age / seconds, 0.0f, 1.0f) : 1.0f;
    GameObject& o = gameObject();
    o.setPosition(from + (to - from) * t);
    if (grow != 0.0f)
        if (auto* model = o.getComponent<Model>()) model->scale = baseScale_ + grow * t;
    if (age >= seconds) engine().remove(o);
}

void showShotEffects(Engine& engine, const Vec3& muzzle, const Vec3& direction, const Vec3& end, bool struck,
                     bool receiver, const Vec3* barrel) {
    const Vec3 dir = glm::dot(direction, direction) > 0.0f ? glm::normalize(direction) : kForward;
    const Vec3 from = barrel ? *barrel : muzzle + dir * 1.5f - kUp * 0.12f;
    // A held gun's muzzle is nearer the eye: its flash is smaller, so it hides less of the view.
    const float flash = barrel ? kHeldFlashScale : 1.0f;
    // Growth shrinks with the flash: a held gun's goes from 0.4 to 0.64, the other from 1 to 1.6.
    ShotEffect::spawn(engine, kMuzzleFlashMesh, kFlashTint, flash, from, from, dir, kFlashSeconds, 0.6f * flash);
    const float length = glm::length(end - from);
    // From a held gun's muzzle the tracer slants in to where the shot ends.
    const Vec3 along = length > 1e-3f ? (end - from) / length : dir;
    // A tracer over 180 units lasts 0.2 seconds. Below 45 units it is held at 0.05 so that it can
    // be seen, and beyond 315 the 0.35 cap makes it fly faster than kTracerSpeed.
    ShotEffect::spawn(engine, kTracerMesh, kTracerTint, 1.0f, from, end, along,
                      std::clamp(length / kTracerSpeed, 0.05f, kMaxTracerSeconds));
    if (!struck) return;
    // The mark sits 0.05 units back along the shot, in front of the point struck, and faces the
    // way the bullet came. Dust starts at the point itself and rises 0.6 units.
    if (receiver)
        ShotEffect::spawn(engine, kHitMarkMesh, kMarkTint, 1.0f, end - dir * 0.05f, end - dir * 0.05f, -dir,
                          kMarkSeconds, 0.3f);
    else
        ShotEffect::spawn(engine, kDustMesh, kDustTint, 1.0f, end, end + kUp * 0.6f, kUp, kDustSeconds, 1.5f);
}

}  // namespace tl::kit
