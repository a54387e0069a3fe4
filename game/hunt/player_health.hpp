// The hunter's health. Only the class-wide value lives here so far; the
// health rules (refill at scene start, losing at 0) come with their own work.
#pragma once

#include "engine/object.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::game {

class PlayerHealth : public tl::Component {
public:
    // 100 is full; charging animals lower it per bite.
    static inline float playerhealth = 100.0f;

    static void describe(TypeBuilder<PlayerHealth>& t);
};

}  // namespace tl::game
