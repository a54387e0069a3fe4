#include "engine/terrain/terrain.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>

#include "engine/core/engine.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/parallel.hpp"
#include "engine/physics/physics.hpp"
#include "engine/core/registry.hpp"
#include "engine/scene/scene_loader.hpp"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_PNM
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace tl {

namespace {

constexpr int kMinSide = 2;
constexpr int kMaxSide = 4097;

// A well-mixed 32-bit hash of a lattice point and the seed.
uint32_t hash(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B9u;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float lattice(int32_t x, int32_t y, uint32_t seed) { return static_cast<float>(hash(x, y, seed) >> 8) / 16777216.0f; }

float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Value noise in 0..1 at (x, y) in lattice units.
float valueNoise(float x, float y, uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
    const float tx = smooth(x - fx), ty = smooth(y - fy);
    const float a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
    const float c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// fBm over the unit square, so the same seed gives the same ground at any resolution.
std::vector<float> generate(int side, int seed, float roughness, float flatten) {
    constexpr int kOctaves = 6;
    constexpr float kBaseCells = 3.0f;  // the largest hills span about a third of the field
    const float persistence = 0.25f + 0.45f * std::clamp(roughness, 0.0f, 1.0f);
    std::vector<float> h(static_cast<size_t>(side) * side);
    const float step = 1.0f / static_cast<float>(side - 1);
    // Rows apart on the processors there are (a new scene's load waits for them).
    parallelFor(static_cast<size_t>(side), [&](size_t row) {
        const int z = static_cast<int>(row);
        for (int x = 0; x < side; ++x) {
            float sum = 0.0f, amp = 1.0f, freq = kBaseCells;
            for (int o = 0; o < kOctaves; ++o) {
                sum += amp * valueNoise(x * step * freq, z * step * freq, static_cast<uint32_t>(seed) + 7919u * o);
                amp *= persistence;
                freq *= 2.0f;
            }
            h[static_cast<size_t>(z) * side + x] = sum;
        }
    });
    // Stretch to the full 0..1 so size.y means what it says, then pull towards the middle.
    const auto [lo, hi] = std::minmax_element(h.begin(), h.end());
    const float low = *lo, span = *hi - *lo;
    const float keep = 1.0f - std::clamp(flatten, 0.0f, 1.0f);
    for (float& v : h) v = 0.5f + ((span > 1e-6f ? (v - low) / span : 0.5f) - 0.5f) * keep;
    return h;
}

// Greyscale heights resampled bilinearly to side x side; empty with a reason when unreadable.
// A heightmap is content: bounded in bytes and in pixels before anything is decoded.
constexpr size_t kMaxImageBytes = size_t{64} << 20;
constexpr int kMaxImageSide = kMaxSide;  // never sampled finer

// A generated field follows from its four numbers alone: the last few made
// are kept, so a hunt loaded again does not make its ground again.
std::vector<float> generatedField(int side, int seed, float roughness, float flatten) {
    struct Kept {
        int side, seed;
        float roughness, flatten;
        std::vector<float> heights;
    };
    constexpr size_t kKept = 16;
    constexpr int kLargestKept = 1025;  // samples a side: at most 4 MB each
    static std::mutex mutex;
    static std::deque<Kept> kept;  // the latest first
    std::lock_guard lock(mutex);
    for (const Kept& k : kept)
        if (k.side == side && k.seed == seed && k.roughness == roughness && k.flatten == flatten) return k.heights;
    std::vector<float> heights = generate(side, seed, roughness, flatten);
    if (side > kLargestKept) return heights;
    kept.push_front(Kept{side, seed, roughness, flatten, heights});
    if (kept.size() > kKept) kept.pop_back();
    return heights;
}

std::vector<float> readImage(const std::filesystem::path& path, int side, std::string& why) {
    std::string bytes;
    if (!readRegularFile(path, kMaxImageBytes, bytes, why)) return {};
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, size, &w, &h, &channels)) {
        const char* reason = stbi_failure_reason();
        why = reason ? reason : "not an image";
        return {};
    }
    if (w < 1 || h < 1 || w > kMaxImageSide || h > kMaxImageSide) {
        why = "the image is " + std::to_string(w) + " x " + std::to_string(h) + " pixels; at most " +
              std::to_string(kMaxImageSide) + " a side";
        return {};
    }
    std::vector<float> grey;
    if (stbi_is_16_bit_from_memory(data, size)) {
        if (stbi_us* px = stbi_load_16_from_memory(data, size, &w, &h, &channels, 1)) {
            grey.assign(px, px + static_cast<size_t>(w) * h);
            for (float& g : grey) g /= 65535.0f;
            stbi_image_free(px);
        }
    } else if (stbi_uc* px = stbi_load_from_memory(data, size, &w, &h, &channels, 1)) {
        grey.assign(px, px + static_cast<size_t>(w) * h);
        for (float& g : grey) g /= 255.0f;
        stbi_image_free(px);
    }
    if (grey.empty()) {
        const char* reason = stbi_failure_reason();
        why = reason ? reason : "unreadable";
        return {};
    }
    std::vector<float> out(static_cast<size_t>(side) * side);
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x) {
            const float u = static_cast<float>(x) / (side - 1) * (w - 1);
            const float v = static_cast<float>(z) / (side - 1) * (h - 1);
            const int x0 = std::min(static_cast<int>(u), std::max(w - 2, 0)), y0 = std::min(static_cast<int>(v), std::max(h - 2, 0));
            const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
            const float tx = u - x0, ty = v - y0;
            auto at = [&](int px, int py) { return grey[static_cast<size_t>(py) * w + px]; };
            const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * tx;
            const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * tx;
            out[static_cast<size_t>(z) * side + x] = top + (bottom - top) * ty;
        }
    return out;
}

// An engine's terrains in the order they were enabled; handles, so an entry can never dangle.
struct EnabledTerrains {
    std::vector<Ref<Terrain>> list;
    // The last of the list, kept so the animals' every-frame ask costs a load.
    // The list changes only in the enable and disable hooks, and removal and
    // switching off both pass through the disable hook.
    Terrain* active = nullptr;

    void settle() {
        std::erase_if(list, [](const Ref<Terrain>& r) { return !r; });
        active = list.empty() ? nullptr : list.back().get();
    }
};

}  // namespace

void Terrain::describe(TypeBuilder<Terrain>& t) {
    t.field("size", &Terrain::size).field("resolution", &Terrain::resolution).field("heightmap", &Terrain::heightmap)
        .field("seed", &Terrain::seed).field("roughness", &Terrain::roughness).field("flatten", &Terrain::flatten);
}

void Terrain::onStart() { build(); }

void Terrain::onEnable() {
    auto& enabled = engine().service<EnabledTerrains>();
    std::erase_if(enabled.list, [this](const Ref<Terrain>& r) { return r.get() == this; });
    enabled.list.push_back(Ref<Terrain>{object(), this});
    enabled.settle();
}

void Terrain::onDisable() {
    auto& enabled = engine().service<EnabledTerrains>();
    std::erase_if(enabled.list, [this](const Ref<Terrain>& r) { return r.get() == this; });
    enabled.settle();
}

Terrain* Engine::terrain() const {
    const auto* enabled = findService<EnabledTerrains>();
    return enabled ? enabled->active : nullptr;
}

const std::vector<float>& Terrain::heights() const {
    build();
    return heights_;
}

int Terrain::samplesPerSide() const {
    build();
    return side_;
}

void Terrain::rebuild() {
    built_ = false;
    build();
    if (engine().hasPhysics())
        for (auto& c : gameObject().components())
            if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->shape == "terrain") col->refresh();
}

void Terrain::build() const {
    if (built_) return;
    built_ = true;
    static uint64_t builds = 0;
    build_ = ++builds;
    side_ = std::clamp(resolution, kMinSide, kMaxSide);
    heights_.clear();
    if (!heightmap.empty()) {
        const std::filesystem::path folder = contentDir(engine());
        std::filesystem::path path = folder / heightmap;
        std::string why;
        if (pathInside(folder, heightmap, path, why)) heights_ = readImage(path, side_, why);
        if (heights_.empty())
            log::line("Terrain: cannot read heightmap \"" + heightmap + "\" (" + path.string() + "): " + why +
                      "; generating the ground instead");
    }
    if (heights_.empty()) heights_ = generatedField(side_, seed, roughness, flatten);
}

namespace {
// Grid coordinates of a world point, for a built field of `side` samples a
// side whose object stands at `origin`; false outside the field.
inline __attribute__((always_inline)) bool cellOf(const Terrain& t, int side, const Vec3& origin, const Vec3& p, int& x0, int& z0, float& tx, float& tz,
            float& cellX, float& cellZ) {
    if (side < kMinSide || t.size.x <= 0.0f || t.size.z <= 0.0f) return false;
    const float lx = p.x - origin.x, lz = p.z - origin.z;
    if (!(lx >= 0.0f && lx <= t.size.x && lz >= 0.0f && lz <= t.size.z)) return false;
    cellX = t.size.x / (side - 1);
    cellZ = t.size.z / (side - 1);
    const float gx = lx / cellX, gz = lz / cellZ;
    // The far edge belongs to the last cell.
    x0 = std::min(static_cast<int>(gx), side - 2);
    z0 = std::min(static_cast<int>(gz), side - 2);
    tx = gx - x0;
    tz = gz - z0;
    return true;
}
}  // namespace

float Terrain::sampleHeight(const Vec3& worldPoint) const {
    TerrainCell once;
    return sampleHeight(worldPoint, once);
}

float Terrain::sampleHeight(const Vec3& worldPoint, TerrainCell& cell) const {
    build();
    int x0, z0;
    float tx, tz, cx, cz;
    const Vec3 origin = gameObject().position();
    const float base = origin.y;
    if (!cellOf(*this, side_, origin, worldPoint, x0, z0, tx, tz, cx, cz)) return base;
    if (cell.build != build_ || cell.x0 != x0 || cell.z0 != z0) {
        const size_t i = static_cast<size_t>(z0) * side_ + x0;
        cell = TerrainCell{build_, x0, z0, heights_[i], heights_[i + 1], heights_[i + side_], heights_[i + side_ + 1]};
    }
    const float near = cell.a + (cell.b - cell.a) * tx, far = cell.c + (cell.d - cell.c) * tx;
    return base + (near + (far - near) * tz) * size.y;
}

Vec3 Terrain::normalAt(const Vec3& worldPoint) const {
    build();
    int x0, z0;
    float tx, tz, cx, cz;
    if (!cellOf(*this, side_, gameObject().position(), worldPoint, x0, z0, tx, tz, cx, cz)) return kUp;
    const size_t i = static_cast<size_t>(z0) * side_ + x0;
    const float a = heights_[i], b = heights_[i + 1], c = heights_[i + side_], d = heights_[i + side_ + 1];
    // The slopes of the bilinear patch, the same surface sampleHeight answers.
    const float dx = ((b - a) + ((d - c) - (b - a)) * tz) * size.y / cx;
    const float dz = ((c - a) + ((d - b) - (c - a)) * tx) * size.y / cz;
    return glm::normalize(Vec3{-dx, 1.0f, -dz});
}

}  // namespace tl
