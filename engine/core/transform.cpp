#include "engine/core/transform.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/object.hpp"

namespace tl {

namespace {
constexpr float kTiny = 1e-12f;

// The shortest turn taking +Z onto unit `f`; about Y when f is straight back.
Quat arcFromForward(const Vec3& f) {
    const float c = glm::dot(kForward, f);
    if (c < -1.0f + 1e-6f) return glm::angleAxis(glm::pi<float>(), kUp);
    const Vec3 axis = glm::cross(kForward, f);
    // Half-angle form: q = (1 + c, axis) normalised.
    return glm::normalize(Quat{1.0f + c, axis.x, axis.y, axis.z});
}
}  // namespace

namespace {
// The half-angle pair (cos a/2, sin a/2) of the angle a in -pi..pi whose
// unit (cos a, sin a) is given: each form is used where it does not cancel.
inline __attribute__((always_inline)) void halfAngle(float cosA, float sinA, float& c, float& s) {
    if (cosA >= 0.0f) {
        const float n = 1.0f / std::sqrt(2.0f * (1.0f + cosA));
        c = (1.0f + cosA) * n;
        s = sinA * n;
    } else {
        const float n = 1.0f / std::sqrt(2.0f * (1.0f - cosA));
        c = std::fabs(sinA) * n;
        s = std::copysign(1.0f - cosA, sinA) * n;
    }
}

// The general look rotation, for an `up` other than the world's or a direction along it.
[[gnu::noinline]] Quat lookRotationLeaning(const Vec3& f, const Vec3& up) {
    const Vec3 u = glm::dot(up, up) > kTiny ? glm::normalize(up) : kUp;
    const Vec3 r = glm::cross(u, f);
    const float r2 = glm::dot(r, r);
    // Looking along `up` leaves no side to lean to: take the shortest turn instead.
    if (r2 < 1e-10f) return arcFromForward(f);
    const Vec3 right = r / std::sqrt(r2);
    const Vec3 trueUp = glm::cross(f, right);
    return glm::normalize(glm::quat_cast(glm::mat3{right, trueUp, f}));
}

// lookRotation and slerp, written once and put inline where they are called
// together (a flying bird's every frame): passed in registers, not through memory.
// `length` is sqrt(len2) when len2 is above kTiny, and not read otherwise.
inline __attribute__((always_inline)) Quat look(const Vec3& direction, float len2, float length, const Vec3& up) {
    if (!(len2 > kTiny)) return kIdentity;
    const Vec3 f = direction * (1.0f / length);
    // Leaning to the world's up, as nearly every caller does: a turn about the
    // vertical then a tilt about the side, built from half angles without a
    // matrix (flying birds ask for this every frame).
    const float level = std::sqrt(f.x * f.x + f.z * f.z);
    if (up == kUp && level > 1e-5f) {
        float cy, sy, cx, sx;
        const float toLevel = 1.0f / level;
        halfAngle(f.z * toLevel, f.x * toLevel, cy, sy);
        halfAngle(level, -f.y, cx, sx);
        return Quat{cy * cx, cy * sx, sy * cx, -sy * sx};
    }
    return lookRotationLeaning(f, up);
}

inline __attribute__((always_inline)) Quat interpolate(const Quat& a, const Quat& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Along the great circle from a through e, the unit direction of b's part
    // square to a; b's sign is flipped onto a's side, so the arc is the shorter.
    // Measuring the arc from that part rather than the cosine alone keeps
    // small turns exact.
    const float dot = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    const float sign = dot < 0.0f ? -1.0f : 1.0f, c = dot * sign;
    // side = b' - a c, in components (b' = b on a's side).
    const float sw = b.w * sign - a.w * c, sx = b.x * sign - a.x * c, sy = b.y * sign - a.y * c,
                sz = b.z * sign - a.z * c;
    const float s = std::sqrt(sw * sw + sx * sx + sy * sy + sz * sz);
    float ka, ks;  // the result is a ka + side ks
    if (s < 1e-6f) {
        ka = 1.0f;  // a tiny turn is straight
        ks = t;
    } else {
        const float angle = arcTangent2Positive(s, c) * t;  // s > 0, c >= 0
        ka = std::cos(angle);
        ks = std::sin(angle) / s;
    }
    const float w = a.w * ka + sw * ks, x = a.x * ka + sx * ks, y = a.y * ka + sy * ks, z = a.z * ka + sz * ks;
    const float n = 1.0f / std::sqrt(w * w + x * x + y * y + z * z);
    return Quat{w * n, x * n, y * n, z * n};
}

inline __attribute__((always_inline)) Quat look(const Vec3& direction, const Vec3& up) {
    const float len2 = glm::dot(direction, direction);
    return look(direction, len2, len2 > kTiny ? std::sqrt(len2) : 0.0f, up);
}
}  // namespace

Quat lookRotation(const Vec3& direction, const Vec3& up) { return look(direction, up); }

void lookAt(GameObject& object, const Vec3& point, const Vec3& up) {
    const Vec3 d = point - object.position();
    if (glm::dot(d, d) <= kTiny) return;
    object.setRotation(lookRotation(d, up));
}

Quat slerp(const Quat& a, const Quat& b, float t) { return interpolate(a, b, t); }

Quat turnToLook(const Quat& current, const Vec3& direction, float fraction) {
    return interpolate(current, look(direction, kUp), fraction);
}

Quat turnToLook(const Quat& current, const Vec3& direction, float length, float fraction) {
    return interpolate(current, look(direction, glm::dot(direction, direction), length, kUp), fraction);
}

void turnToLook(std::span<LookTurn* const> turns) {
    // Every look first, then every turn: what the processor has in hand at
    // once is one step of each, not the whole of one.
    constexpr size_t kAtOnce = 4;
    for (size_t first = 0; first < turns.size(); first += kAtOnce) {
        const std::span<LookTurn* const> some = turns.subspan(first, std::min(kAtOnce, turns.size() - first));
        Quat looks[kAtOnce];
        for (size_t i = 0; i < some.size(); ++i) {
            const Vec3& d = some[i]->direction;
            looks[i] = look(d, glm::dot(d, d), some[i]->length, kUp);
        }
        for (size_t i = 0; i < some.size(); ++i)
            some[i]->turned = interpolate(some[i]->current, looks[i], some[i]->fraction);
    }
}

float angleDegrees(const Quat& a, const Quat& b) {
    // atan2 rather than acos: exact near 0, where acos loses half its digits.
    const Quat d = glm::conjugate(a) * b;
    const float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return glm::degrees(2.0f * std::atan2(s, std::fabs(d.w)));
}

float angleDegrees(const Vec3& a, const Vec3& b) {
    if (glm::dot(a, a) <= kTiny || glm::dot(b, b) <= kTiny) return 0.0f;
    return glm::degrees(std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b)));
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float angle = angleDegrees(from, to);
    // Within rounding of the whole turn counts as the whole turn, so it lands on `to` itself.
    if (maxDegrees >= angle - 1e-4f) return to;
    return slerp(from, to, maxDegrees / angle);
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
    const Vec3 d = target - current;
    const float d2 = glm::dot(d, d);
    if (d2 == 0.0f || (maxDistance >= 0.0f && d2 <= maxDistance * maxDistance)) return target;
    return current + d * (maxDistance / std::sqrt(d2));
}

float moveTowards(float current, float target, float maxDelta) {
    const float d = target - current;
    if (d == 0.0f || std::fabs(d) <= maxDelta) return target;
    return current + (d > 0.0f ? maxDelta : -maxDelta);
}

bool positionsEqual(const Vec3& a, const Vec3& b) {
    const Vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

Vec3 flattened(const Vec3& v) { return Vec3{v.x, 0.0f, v.z}; }

Quat turnTowards(const Quat& current, const Vec3& direction, float fraction) {
    const Vec3 h = flattened(direction);
    if (glm::dot(h, h) <= kTiny) return current;
    return turnToLook(current, h, fraction);
}

Vec3 worldScale(const GameObject& object) {
    Vec3 s = object.localScale();
    for (const GameObject* p = object.parent(); p; p = p->parent()) s *= p->localScale();
    return s;
}

}  // namespace tl
