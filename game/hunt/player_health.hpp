// The hunter's health, from 100 down. Charging animals lower it when they
// bite; at 0 or below the hunt is lost. The hunt controller's HUD shows it.
#pragma once

#include "engine/math.hpp"
#include "engine/object.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::game {

class PlayerHealth : public tl::Component {
public:
    float originalWidth = 1024;
    float originalHeight = 768;
    Vec3 scale{1.0f};
    float healthbarsize = 0;  // bar length in virtual pixels: 2.86 per point, never below 0; drawn by nothing
    // 100 is full; charging animals lower it per bite.
    static inline float playerhealth = 100.0f;

    static void describe(TypeBuilder<PlayerHealth>& t);
    // Refills the health for the new hunt.
    void onStart() override;
    // Spent health loses the hunt, every frame it stays spent.
    void onUpdate() override;
    // Recomputes the bar while the hunt runs, under its own GUI matrix.
    void onGUI() override;
};

}  // namespace tl::game
