// Turns its object slowly about the vertical (its parent's up), at a steady
// rate of real time, so a menu keeps turning whatever time scale a hunt left
// behind: the locker's and the shop's rifle on its stand. Each time it is
// shown again it starts from its own placing (a rifle side on), and its
// object's Model is moved so the turn goes round the middle of the mesh, not
// the mesh's origin (a rifle's receiver).
#pragma once

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::game {

class Turntable : public tl::Component {
public:
    float degreesPerSecond = 15.0f;
    float angle = 0.0f;  // degrees turned from the placing, in [0, 360)

    static void describe(TypeBuilder<Turntable>& t);
    void onEnable() override;
    void onStart() override;
    void onUpdate() override;

private:
    void turn();
    Quat placing_{1.0f, 0.0f, 0.0f, 0.0f};
    bool placed_ = false;
};

}  // namespace tl::game
