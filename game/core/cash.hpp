// Sums of cash: a balance, a pay-out, a shown total. They stop at the
// largest int instead of wrapping, so a full purse stays full and a panel
// never shows a negative sum.
#pragma once

#include <climits>

namespace tl::game {

constexpr int addCash(int a, int b) {
    if (b > 0 && a > INT_MAX - b) return INT_MAX;
    if (b < 0 && a < INT_MIN - b) return INT_MIN;
    return a + b;
}

}  // namespace tl::game
