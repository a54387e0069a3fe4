// Work split over the processors this process may use: for load-time work
// made of parts that need nothing of each other (the cells of the world's
// scenery), so a load does not wait for one processor to do it all.
#pragma once

#include <cstddef>
#include <functional>

namespace tl {

// The processors this process may run on (its affinity, not the machine's count), at least 1.
unsigned usableProcessors();
// Calls body(i) for every i in [0, count), spread over up to usableProcessors()
// threads, the caller's one of them; returns when every call has returned.
// The calls must not touch what another call writes.
void parallelFor(size_t count, const std::function<void(size_t)>& body);
// Puts the calling thread behind the others by `nice` steps (where the system
// allows it): for work done aside that nothing is waiting on yet.
void yieldToOthers(int nice = 10);

}  // namespace tl
