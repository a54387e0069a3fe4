// The physics world's rays: the terrain walked cell by cell, everything else through Bullet.
#include "engine/physics/internal.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tl::detail {

namespace {

// Collects ray hits on solid shapes: the nearest, or all of them.
struct RayCollector : btCollisionWorld::RayResultCallback {
    explicit RayCollector(bool all) : all(all) {}
    bool all;
    std::vector<RayHitRecord> hits;

    // Triggers are not met; terrain is walked apart (see terrainRay).
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (co->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
        const Carrier* c = carrierOf(co);
        return c->isBody || !static_cast<const ShapeSlot*>(c)->terrain;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // A ray that starts inside a solid shape does not meet it, as for a gun inside its holder.
        if (r.m_hitFraction <= 0.0f) return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        m_collisionObject = r.m_collisionObject;
        if (all) {
            hits.push_back({r.m_collisionObject, child, r.m_hitFraction, n});
            return m_closestHitFraction;
        }
        hits.assign(1, {r.m_collisionObject, child, r.m_hitFraction, n});
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

bool hitTriangle(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, const Vec3& c, float& t, Vec3& n) {
    constexpr float kEdge = 1e-5f;  // a ray along a shared edge meets one of the two
    const Vec3 e1 = b - a, e2 = c - a;
    const Vec3 p = glm::cross(d, e2);
    const float det = glm::dot(e1, p);
    if (std::fabs(det) < 1e-12f) return false;
    const float inv = 1.0f / det;
    const Vec3 s = o - a;
    const float u = glm::dot(s, p) * inv;
    if (u < -kEdge || u > 1.0f + kEdge) return false;
    const Vec3 q = glm::cross(s, e1);
    const float v = glm::dot(d, q) * inv;
    if (v < -kEdge || u + v > 1.0f + kEdge) return false;
    t = glm::dot(e2, q) * inv;
    n = glm::cross(e1, e2);
    return true;
}

// The ground under a ray, walked cell by cell: a cell whose corners all lie
// below (or above) the ray's stretch over it is passed over without a
// triangle test, which makes a long shot skimming the ground cheap. The
// triangles are Bullet's (each cell split from (x+1, z) to (x, z+1)), so rays
// meet the same ground bodies stand on. `from` is in the world; t runs 0..tMax.
bool terrainRay(const ShapeSlot& s, const Vec3& from, const Vec3& dir, float tMax, Found& found) {
    const Vec3 o = from - s.lastPos;  // from the field's corner, heights from its base
    float t0 = 0.0f, t1 = tMax;
    const float lo[3] = {0.0f, s.low, 0.0f}, hi[3] = {s.sizeX, s.high, s.sizeZ};
    for (int a = 0; a < 3; ++a) {
        const float l = lo[a] - 1e-3f, h = hi[a] + 1e-3f;
        if (std::fabs(dir[a]) < 1e-12f) {
            if (o[a] < l || o[a] > h) return false;
            continue;
        }
        float ta = (l - o[a]) / dir[a], tb = (h - o[a]) / dir[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    const int n = s.side;
    const float* hs = s.heights.data();
    const Vec3 start = o + dir * t0;
    int ix = std::clamp(static_cast<int>(std::floor(start.x / s.cellX)), 0, n - 2);
    int iz = std::clamp(static_cast<int>(std::floor(start.z / s.cellZ)), 0, n - 2);
    const int stepX = dir.x > 0.0f ? 1 : -1, stepZ = dir.z > 0.0f ? 1 : -1;
    constexpr float kNever = std::numeric_limits<float>::infinity();
    const float deltaX = dir.x != 0.0f ? s.cellX / std::fabs(dir.x) : kNever;
    const float deltaZ = dir.z != 0.0f ? s.cellZ / std::fabs(dir.z) : kNever;
    float nextX = dir.x != 0.0f ? ((ix + (stepX > 0 ? 1 : 0)) * s.cellX - o.x) / dir.x : kNever;
    float nextZ = dir.z != 0.0f ? ((iz + (stepZ > 0 ? 1 : 0)) * s.cellZ - o.z) / dir.z : kNever;
    float t = t0;
    for (;;) {
        const float tExit = std::min({nextX, nextZ, t1});
        const float ya = o.y + dir.y * t, yb = o.y + dir.y * tExit;
        const size_t i = static_cast<size_t>(iz) * n + ix;
        const float h00 = hs[i], h10 = hs[i + 1], h01 = hs[i + n], h11 = hs[i + n + 1];
        const float cellLow = std::min({h00, h10, h01, h11}), cellHigh = std::max({h00, h10, h01, h11});
        if (std::min(ya, yb) <= cellHigh + 1e-4f && std::max(ya, yb) >= cellLow - 1e-4f) {
            const float x0 = ix * s.cellX, x1 = x0 + s.cellX, z0 = iz * s.cellZ, z1 = z0 + s.cellZ;
            const Vec3 v00{x0, h00, z0}, v10{x1, h10, z0}, v01{x0, h01, z1}, v11{x1, h11, z1};
            float best = kNever, th;
            Vec3 nh, bestN{0.0f};
            if (hitTriangle(o, dir, v00, v01, v10, th, nh) && th >= t0 && th <= t1 && th < best) {
                best = th;
                bestN = nh;
            }
            if (hitTriangle(o, dir, v10, v01, v11, th, nh) && th >= t0 && th <= t1 && th < best) {
                best = th;
                bestN = nh;
            }
            // Cells come in order along the ray, so the first cell met holds the nearest hit.
            if (best < kNever) {
                bestN = glm::normalize(bestN);
                found.shape = &s;
                found.distance = best;
                found.normal = glm::dot(bestN, dir) > 0.0f ? -bestN : bestN;  // facing the ray, as Bullet does
                return true;
            }
        }
        if (tExit >= t1) return false;
        if (nextX < nextZ) {
            ix += stepX;
            if (ix < 0 || ix > n - 2) return false;
            t = nextX;
            nextX += deltaX;
        } else {
            iz += stepZ;
            if (iz < 0 || iz > n - 2) return false;
            t = nextZ;
            nextZ += deltaZ;
        }
    }
}

}  // namespace

// --- Rays --------------------------------------------------------------------

// Clips a ray to the bounds of everything in the world: an unlimited ray
// becomes a short one, and the hit point keeps its precision.
bool BulletWorld::clipToWorld(const Vec3& origin, const Vec3& dir, float maxDistance, float& t0, float& t1) const {
    btVector3 lo, hi;
    broadphase_->getBroadphaseAabb(lo, hi);
    t0 = 0.0f;
    t1 = std::min(maxDistance, kRayLimit);
    for (int a = 0; a < 3; ++a) {
        const float l = lo[a] - 1.0f, h = hi[a] + 1.0f;
        if (std::fabs(dir[a]) < 1e-12f) {
            if (origin[a] < l || origin[a] > h) return false;
            continue;
        }
        float ta = (l - origin[a]) / dir[a], tb = (h - origin[a]) / dir[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return t1 > t0;
}

bool BulletWorld::fromBullet(const RayHitRecord& r, float t0, float t1, Found& found) const {
    const Carrier* c = carrierOf(r.object);
    if (c->isBody) {
        const auto* b = static_cast<const BodySlot*>(c);
        if (b->shapes.empty()) return false;
        // A compound names its part by child index; a body of one shape has only that.
        const size_t i = b->compound && r.child >= 0 && static_cast<size_t>(r.child) < b->shapes.size()
                             ? static_cast<size_t>(r.child) : 0;
        found.shape = b->shapes[i];
    } else {
        found.shape = static_cast<const ShapeSlot*>(c);
    }
    found.distance = t0 + r.fraction * (t1 - t0);
    found.normal = r.normal.fuzzyZero() ? kUp : fromBt(r.normal.normalized());
    return true;
}

RaycastHit BulletWorld::toHit(const Found& f, const Vec3& origin, const Vec3& dir) {
    RaycastHit hit;
    hit.distance = f.distance;
    hit.point = origin + dir * f.distance;
    hit.normal = f.normal;
    hit.object = f.shape->object->ref();
    hit.collider = Ref<Collider>{hit.object, f.shape->collider};
    return hit;
}

namespace {
bool usableRay(const Vec3& origin, float length, float maxDistance) {
    return std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(origin.z) && length > 1e-12f &&
           std::isfinite(length) && maxDistance > 0.0f;
}
}  // namespace

bool BulletWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit) {
    flush();
    const float len = glm::length(direction);
    if (shapes_.empty() || !usableRay(origin, len, maxDistance)) return false;
    syncIfMoved();
    const Vec3 dir = direction / len;
    float t0, t1;
    if (!clipToWorld(origin, dir, maxDistance, t0, t1)) return false;
    // The ground first: Bullet then only looks as far as the ground.
    Found best;
    float end = t1;
    for (const ShapeSlot* t : terrains_) {
        Found f;
        if (terrainRay(*t, origin + dir * t0, dir, end - t0, f)) {
            best = f;
            best.distance += t0;
            end = best.distance;
        }
    }
    const float reach = std::min(t1, end + 1e-3f);
    RayCollector rays(false);
    world_->rayTest(bt(origin + dir * t0), bt(origin + dir * reach), rays);
    Found f;
    if (!rays.hits.empty() && fromBullet(rays.hits.front(), t0, reach, f) && (!best.shape || f.distance < best.distance))
        best = f;
    if (!best.shape) return false;
    hit = toHit(best, origin, dir);
    return true;
}

std::vector<RaycastHit> BulletWorld::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance) {
    flush();
    std::vector<RaycastHit> out;
    const float len = glm::length(direction);
    if (shapes_.empty() || !usableRay(origin, len, maxDistance)) return out;
    syncIfMoved();
    const Vec3 dir = direction / len;
    float t0, t1;
    if (!clipToWorld(origin, dir, maxDistance, t0, t1)) return out;
    std::vector<Found> found;
    for (const ShapeSlot* t : terrains_) {
        Found f;
        if (terrainRay(*t, origin + dir * t0, dir, t1 - t0, f)) {
            f.distance += t0;
            found.push_back(f);
        }
    }
    RayCollector rays(true);
    world_->rayTest(bt(origin + dir * t0), bt(origin + dir * t1), rays);
    for (const RayHitRecord& r : rays.hits)
        if (Found f; fromBullet(r, t0, t1, f)) found.push_back(f);
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.distance < b.distance; });
    // One hit per shape: the nearest.
    std::vector<const ShapeSlot*> seen;
    for (const Found& f : found) {
        if (std::find(seen.begin(), seen.end(), f.shape) != seen.end()) continue;
        seen.push_back(f.shape);
        out.push_back(toHit(f, origin, dir));
    }
    return out;
}

}  // namespace tl::detail
