// The hunter's health, from 100 down. Charging animals lower it when they
// bite; at 0 or below the hunt is lost. The hunt controller's HUD shows it.
#pragma once

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/refs.hpp"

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
    // Danger shown: a red flash over the screen and a marker at its edge towards the attacker.
    TextureRef flash;
    TextureRef marker;
    float flashSeconds = 0.6f;  // real seconds
    float flashLeft = 0.0f;
    Vec3 attackFrom{0.0f};
    bool attackKnown = false;

    static void describe(TypeBuilder<PlayerHealth>& t);
    // Refills the health for the new hunt.
    void onStart() override;
    // Spent health loses the hunt, every frame it stays spent.
    void onUpdate() override;
    // Recomputes the bar while the hunt runs, under its own GUI matrix.
    void onGUI() override;

    // An animal at `from` is lowering the health now (the flash itself follows the drop).
    void hurtFrom(const Vec3& from);
    // Where the marker stands on a virtual screen of w x h, the attacker seen from the view
    // at `viewPosition` turned by `viewRotation`: ahead is the top edge, behind the bottom.
    static Vec2 markerPlace(const Vec3& viewPosition, const Quat& viewRotation, const Vec3& from, float w, float h);

private:
    float lastHealth_ = 100.0f;
};

}  // namespace tl::game
