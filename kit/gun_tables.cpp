#include "kit/gun_tables.hpp"

#include <array>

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
}  // namespace

std::optional<BulletValues> bulletValuesForGun(int gun) {
    if (gun < 1 || gun > static_cast<int>(kBulletValues.size())) return std::nullopt;
    return kBulletValues[gun - 1];
}

std::optional<int> reloadCountForPlayerGuns(int playerGuns) {
    if (playerGuns < 1 || playerGuns > static_cast<int>(kReloadCounts.size())) return std::nullopt;
    return kReloadCounts[playerGuns - 1];
}

}  // namespace tl::kit
