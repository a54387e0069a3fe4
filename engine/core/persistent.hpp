// "One instance kept across scene loads; later copies remove themselves", the
// pattern of managers that every scene places again (the ad manager, the
// video ad service). Call it from the component's onCreate:
//
//   void onCreate() override {
//       if (!keepFirstInstance(*this)) return;  // a duplicate: already removed
//       ...
//   }
//
// The first instance is remembered per engine by handle: once it is removed,
// the next instance to call becomes the first.
#pragma once

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"

namespace tl {

namespace detail {
template <class T>
struct KeptInstance {
    Ref<T> first;
};
}  // namespace detail

// The kept instance of T in `engine`, or nullptr.
template <class T>
T* keptInstance(const Engine& engine) {
    const auto* kept = engine.findService<detail::KeptInstance<T>>();
    return kept ? kept->first.get() : nullptr;
}

// On the first instance of T in its engine: marks its object kept across scene
// loads and returns true (again true when the first asks once more). On a
// later one: removes that one's object and returns false.
template <class T>
bool keepFirstInstance(T& self) {
    Engine& engine = self.engine();
    auto& kept = engine.template service<detail::KeptInstance<T>>();
    if (T* first = kept.first.get(); first && first != &self) {
        engine.remove(self.gameObject());
        return false;
    }
    // Only a root outlives its scene; keepAlive says so when it is not one.
    kept.first = Ref<T>{self.object(), &self};
    engine.keepAlive(self.gameObject());
    return true;
}

}  // namespace tl
