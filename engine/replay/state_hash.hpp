// The state of an engine as one 64-bit number, so a test or a replay can
// prove two runs equal frame for frame: the scene and the clock, every
// object (name, switch, local pose and scale) with its components (type,
// switch and every set-up field of a plain kind), the class-wide fields of
// the types in use, and the random source (where its sequence stands).
// The same state always gives the same number on every platform.
#pragma once

#include <cstdint>
#include <string>

namespace tl {
class Engine;
struct Time;
}

namespace tl::replay {

uint64_t stateHash(Engine& engine);
// The same with the clock's frame count and times from `clock`: at a frame's
// first step, the clock of the frame before, so the number is the one taken
// between those two frames.
uint64_t stateHash(Engine& engine, const Time& clock);
// 16 hexadecimal digits, as the driver and the replay files print it.
std::string hashText(uint64_t hash);

}  // namespace tl::replay
