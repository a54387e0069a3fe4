#include "engine/core/pool.hpp"

#include <array>
#include <mutex>
#include <new>
#include <vector>

namespace tl::pool {

namespace {

// Under the address sanitizer every block is the heap's own: its redzones and
// its quarantine of freed memory catch what a reused pool block would hide.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapOnly = true;
#else
constexpr bool kHeapOnly = false;
#endif

constexpr std::size_t kLine = 64;
constexpr std::size_t kClasses = 64;  // up to 4 KiB; larger blocks go to the heap
constexpr std::size_t kChunkBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    char* next = nullptr;  // the untouched rest of the newest chunk
    char* end = nullptr;
};

struct Pools {
    std::mutex lock;
    std::array<SizeClass, kClasses> classes;
    std::vector<void*> chunks;  // kept for the program's life
};

// Never destroyed: objects of static lifetime may give blocks back after exit begins.
Pools& pools() {
    static Pools* p = new Pools;
    return *p;
}

std::size_t classOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kLine; }

}  // namespace

void* take(std::size_t size) {
    const std::size_t c = classOf(size);
    if (kHeapOnly || c >= kClasses) return ::operator new(size, std::align_val_t{kLine});
    const std::size_t bytes = (c + 1) * kLine;
    Pools& p = pools();
    std::lock_guard guard(p.lock);
    SizeClass& s = p.classes[c];
    if (FreeBlock* b = s.free) {
        s.free = b->next;
        return b;
    }
    if (s.next == s.end) {
        const std::size_t chunk = kChunkBytes / bytes * bytes;
        s.next = static_cast<char*>(::operator new(chunk, std::align_val_t{kLine}));
        s.end = s.next + chunk;
        p.chunks.push_back(s.next);
    }
    void* b = s.next;
    s.next += bytes;
    return b;
}

void give(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t c = classOf(size);
    if (kHeapOnly || c >= kClasses) {
        ::operator delete(block, std::align_val_t{kLine});
        return;
    }
    Pools& p = pools();
    std::lock_guard guard(p.lock);
    SizeClass& s = p.classes[c];
    auto* b = static_cast<FreeBlock*>(block);
    b->next = s.free;
    s.free = b;
}

}  // namespace tl::pool
