#include "game/hunt/dragon_counter.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "engine/store/key_store.hpp"
#include "game/core/hunt_state.hpp"
#include "game/core/keys.hpp"

namespace tl::game {

namespace {
constexpr float kWinDelay = 2.0f;     // seconds between the last kill and the mission-complete panel
constexpr int kStartingCash = 600;    // given whenever the balance reads 0
}  // namespace

void DragonCounter::describe(TypeBuilder<DragonCounter>& t) {
    t.shared("killedanimals", &huntState, &HuntState::killedanimals)
        .shared("totalanimals", &huntState, &HuntState::totalanimals)
        .shared("headshoots", &huntState, &HuntState::headshoots)
        .shared("bodyshoots", &huntState, &HuntState::bodyshoots)
        .field("totalkilled", &DragonCounter::totalkilled);
}

void DragonCounter::onStart() {
    totalkilled = 0;
    HuntState& hunt = huntState(engine());
    hunt.headshoots = 0;
    hunt.bodyshoots = 0;
    hunt.killedanimals = 0;
}

void DragonCounter::onUpdate() {
    HuntState& hunt = huntState(engine());
    totalkilled = hunt.headshoots + hunt.bodyshoots;
    // The two kinds of kill are tested apart, never added up.
    if (totalkilled >= hunt.totalanimals) {
        hunt.timerstop = true;
        startRoutine(waitcomplete());
    }
    // At least, not exactly: two kills in one frame can step past the target,
    // and a met target must still win.
    if (hunt.killedanimals >= hunt.totalanimals) {
        hunt.timerstop = true;
        startRoutine(waitcomplete());
    }
}

// One of these starts every frame the target holds; the first to finish wins.
Routine DragonCounter::waitcomplete() {
    co_await wait(kWinDelay);
    HuntState& hunt = huntState(engine());
    hunt.missionsuccess = true;
    hunt.missionfailed = false;
}

void Coins::describe(TypeBuilder<Coins>& t) { t.shared("earning", &huntState, &HuntState::earning); }

void Coins::onStart() {
    const int balance = keys().getInt(keys::kEarnings);
    if (balance == 0) {
        keys().setInt(keys::kEarnings, kStartingCash);
        return;  // the mirror catches up on the next frame
    }
    huntState(engine()).earning = balance;
}

void Coins::onUpdate() { huntState(engine()).earning = keys().getInt(keys::kEarnings); }

}  // namespace tl::game
