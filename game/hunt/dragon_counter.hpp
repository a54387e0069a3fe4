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
    // Kills without a head or body distinction (walkers, idle animals, birds, chargers).
    static inline int killedanimals = 0;
    // Kills needed to win; set by the launch before the hunt scene loads.
    static inline int totalanimals = 0;
    static inline int headshoots = 0;
    static inline int bodyshoots = 0;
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
    // "Earnings" as last read; the hunt's pay-out adds to it.
    static inline int earning = 0;

    static void describe(TypeBuilder<Coins>& t);
    // Gives a player without cash the starting balance, else fills the mirror.
    void onStart() override;
    void onUpdate() override;
};

}  // namespace tl::game
