/*
 * Splits indexed work over short-lived threads that draw from one shared counter, sized by the
 * processors this process may use.
 */
#include "engine/core/parallel.hpp"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace tl {

unsigned usableProcessors() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
#endif
    // hardware_concurrency() may return 0 when the count is unknown, hence the floor of 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

void parallelFor(size_t count, const std::function<void(size_t)>& body) {
    constexpr unsigned kMostThreads = 8;  // past this, starting them costs more than they save here
    const size_t threads = std::min<size_t>({count, usableProcessors(), kMostThreads});
    std::atomic<size_t> next{0};
    // Each next++ hands out one index, so a thread stuck on a slow item does not hold up a fixed
    // share of the others.
    auto work = [&] {
        for (size_t i = next++; i < count; i = next++) body(i);
    };
    std::vector<std::thread> helpers;
    // Starts at 1 because the caller is a worker too; a count of 0 or 1 starts no thread.
    for (size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& h : helpers) h.join();
}

void yieldToOthers(int nice) {
#if defined(__linux__)
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice);
#else
    (void)nice;
#endif
}

}  // namespace tl
