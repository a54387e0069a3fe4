#include "engine/core/service_context.hpp"

#include <algorithm>
#include <atomic>

namespace tl {

uint32_t ServiceContext::nextId() {
    static std::atomic<uint32_t> next{0};
    return next++;
}

void ServiceContext::clear() {
    // A service's destructor may still ask for another one, so each goes while the rest stay.
    for (;;) {
        auto last = std::max_element(slots_.begin(), slots_.end(),
                                     [](const Slot& a, const Slot& b) { return a.order < b.order; });
        if (last == slots_.end() || !last->ptr) break;
        Slot old = *last;
        *last = Slot{};
        old.destroy(old.ptr);
    }
    slots_.clear();
}

}  // namespace tl
