// The hunt's kill counters and its objective (DragonCounter), and the cash
// mirror with its starting balance (Coins).
#pragma once

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::game {

class DragonCounter : public tl::Component {
public:
    int totalkilled = 0;  // headshoots + bodyshoots as of the last frame

    static void describe(TypeBuilder<DragonCounter>& t);
    // Clears the counters (not the target).
    void onStart() override;
    // Holds the countdown and schedules the win once the target is met.
    void onUpdate() override;

private:
    Routine waitcomplete();
};

class Coins : public tl::Component {
public:

    static void describe(TypeBuilder<Coins>& t);
    // Gives a player without cash the starting balance, else fills the mirror.
    void onStart() override;
    void onUpdate() override;
};

}  // namespace tl::game
