// Memory for scene objects and components. Blocks of one size class come from
// the same run of chunks, handed out in order, so what a frame walks in
// creation order (objects, every-frame components) lies side by side in
// memory instead of wherever the general heap put it between other things.
// Blocks are whole cache lines, so a small object never straddles two.
#pragma once

#include <cstddef>

namespace tl::pool {

// A block of at least `size` bytes, aligned to a cache line.
void* take(std::size_t size);
// Returns a block taken with the same size; it is reused for the next take of its class.
void give(void* block, std::size_t size) noexcept;

}  // namespace tl::pool

namespace tl {

// Class-wide allocation through the pool: derive from it (or declare these)
// and every `new` of the class and its subclasses takes a pooled block.
struct Pooled {
    static void* operator new(std::size_t size) { return pool::take(size); }
    static void operator delete(void* block, std::size_t size) noexcept { pool::give(block, size); }
};

}  // namespace tl
