#include "kit/gun_tables.hpp"

#include <array>
#include <cmath>

#include "engine/core/math.hpp"

namespace tl::kit {

namespace {
// Row n-1 is "Gun" n.
constexpr std::array<BulletValues, 7> kBulletValues{{
    {200, 300, 1000},
    {250, 400, 1200},
    {300, 500, 1400},
    {350, 800, 1500},
    {400, 1200, 1700},
    {500, 1500, 2000},
    {650, 2000, 2500},
}};

// Row n-1 is "PlayerGuns" n: guns 5 and 7 carry more than their number; the
// kit's eighth gun loads 8.
constexpr std::array<int, 8> kReloadCounts{1, 2, 3, 4, 8, 6, 10, 8};

// Row n-1 is "Gun" n, as the gun shop shows it.
constexpr std::array<float, 7> kZooms{2, 4, 6, 6, 8, 10, 12};
}  // namespace

std::optional<BulletValues> bulletValuesForGun(int gun) {
    if (gun < 1 || gun > static_cast<int>(kBulletValues.size())) return std::nullopt;
    return kBulletValues[gun - 1];
}

std::optional<int> reloadCountForPlayerGuns(int playerGuns) {
    if (playerGuns < 1 || playerGuns > static_cast<int>(kReloadCounts.size())) return std::nullopt;
    return kReloadCounts[playerGuns - 1];
}

std::optional<float> zoomForGun(int gun) {
    if (gun < 1 || gun > static_cast<int>(kZooms.size())) return std::nullopt;
    return kZooms[gun - 1];
}

std::vector<float> zoomSteps(float strongest) {
    std::vector<float> steps{1.0f};
    if (!(strongest > 1.0f)) return steps;
    for (float m = 2.0f; m < strongest - 0.01f; m += 2.0f) steps.push_back(m);
    steps.push_back(strongest);
    return steps;
}

float fieldOfViewFor(float normalFov, float magnification) {
    if (!(magnification > 0.0f)) return normalFov;
    const float half = glm::radians(normalFov) * 0.5f;
    return glm::degrees(2.0f * std::atan(std::tan(half) / magnification));
}

float magnificationOf(float normalFov, float fov) {
    if (!(fov > 0.0f) || !(normalFov > 0.0f)) return 1.0f;
    return std::tan(glm::radians(normalFov) * 0.5f) / std::tan(glm::radians(fov) * 0.5f);
}

}  // namespace tl::kit
