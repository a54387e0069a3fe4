#include "game/hunt/dragon_counter.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "engine/store/key_store.hpp"
#include "game/core/keys.hpp"
#include "game/hunt/gui_controller.hpp"

namespace tl::game {

namespace {
constexpr float kWinDelay = 2.0f;     // seconds between the last kill and the mission-complete panel
constexpr int kStartingCash = 600;    // given whenever the balance reads 0
}  // namespace

void DragonCounter::describe(TypeBuilder<DragonCounter>& t) {
    t.shared("killedanimals", &DragonCounter::killedanimals)
        .shared("totalanimals", &DragonCounter::totalanimals)
        .shared("headshoots", &DragonCounter::headshoots)
        .shared("bodyshoots", &DragonCounter::bodyshoots)
        .field("totalkilled", &DragonCounter::totalkilled);
}

void DragonCounter::onStart() {
    totalkilled = 0;
    headshoots = 0;
    bodyshoots = 0;
    killedanimals = 0;
}

void DragonCounter::onUpdate() {
    totalkilled = headshoots + bodyshoots;
    // The two kinds of kill are tested apart, never added up.
    if (totalkilled >= totalanimals) {
        GUI_Controller::timerstop = true;
        startRoutine(waitcomplete());
    }
    // At least, not exactly: two kills in one frame can step past the target,
    // and a met target must still win.
    if (killedanimals >= totalanimals) {
        GUI_Controller::timerstop = true;
        startRoutine(waitcomplete());
    }
}

// One of these starts every frame the target holds; the first to finish wins.
Routine DragonCounter::waitcomplete() {
    co_await wait(kWinDelay);
    GUI_Controller::missionsuccess = true;
    GUI_Controller::missionfailed = false;
}

void Coins::describe(TypeBuilder<Coins>& t) { t.shared("earning", &Coins::earning); }

void Coins::onStart() {
    const int balance = keys().getInt(keys::kEarnings);
    if (balance == 0) {
        keys().setInt(keys::kEarnings, kStartingCash);
        return;  // the mirror catches up on the next frame
    }
    earning = balance;
}

void Coins::onUpdate() { earning = keys().getInt(keys::kEarnings); }

}  // namespace tl::game
