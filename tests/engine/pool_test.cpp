#include "engine/core/pool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

bool lineAligned(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % 64 == 0; }

// Blocks of every size class and past the largest: aligned, writable to their
// full size, and no two live blocks overlap.
TEST(PoolTest, LiveBlocksAreAlignedAndApart) {
    std::vector<std::pair<char*, std::size_t>> live;
    for (std::size_t size : {1u, 8u, 63u, 64u, 65u, 200u, 512u, 4095u, 4096u, 4097u, 20000u})
        for (int i = 0; i < 40; ++i) {
            auto* b = static_cast<char*>(tl::pool::take(size));
            ASSERT_NE(b, nullptr);
            EXPECT_TRUE(lineAligned(b)) << size;
            std::memset(b, 0x5A, size);
            live.emplace_back(b, size);
        }
    std::vector<std::pair<char*, std::size_t>> sorted = live;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i)
        EXPECT_LE(sorted[i - 1].first + sorted[i - 1].second, sorted[i].first);
    for (auto& [b, size] : live) tl::pool::give(b, size);
}

struct Pooled : tl::Pooled {
    explicit Pooled(int v) : value(v) {}
    virtual ~Pooled() = default;
    int value;
};
struct Bigger : Pooled {
    using Pooled::Pooled;
    char more[300] = {};
};

// Classes deriving from Pooled allocate through it, and a delete through the
// base gives back the derived size (a component deleted as a Component).
TEST(PoolTest, NewAndDeleteOfPooledClasses) {
    std::vector<Pooled*> made;
    for (int i = 0; i < 100; ++i) made.push_back(i % 2 ? new Bigger(i) : new Pooled(i));
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(made[static_cast<size_t>(i)]->value, i);
        EXPECT_TRUE(lineAligned(made[static_cast<size_t>(i)]));
    }
    for (Pooled* p : made) delete p;
}

// Made one after another, blocks of one class follow each other in memory,
// which is what a frame walking them in creation order wants.
TEST(PoolTest, SuccessiveBlocksOfOneClassAreAdjacent) {
    std::vector<char*> run;
    for (int i = 0; i < 8; ++i) run.push_back(static_cast<char*>(tl::pool::take(3000)));
#if !defined(__SANITIZE_ADDRESS__)
    int adjacent = 0;
    for (std::size_t i = 1; i < run.size(); ++i) adjacent += run[i] == run[i - 1] + 3008;
    EXPECT_GE(adjacent, 6);  // a new chunk may start once
#endif
    for (char* b : run) tl::pool::give(b, 3000);
}

}  // namespace
