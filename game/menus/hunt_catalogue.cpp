/*
 * Turns a row of the hunt table into a running hunt: it sets the row's flag in the key store,
 * fills the shared HuntState and then asks for the row's scene. Each launch looks its row up first
 * and returns false before writing anything, so an unknown number leaves keys, state and scene as
 * they were. The overload by name just resolves the animal and hands on.
 */
#include "game/menus/hunt_catalogue.hpp"

#include <string>

#include "engine/core/device.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/store/key_store.hpp"
#include "game/core/hunt_state.hpp"

namespace tl::game {

namespace {
using View = std::string_view;
}

bool launchAnimalHunt(Engine& engine, Animal animal, int number) {
    const AnimalHunts& hunts = huntsOf(animal);
    const HuntRow* row = findAnimalHunt(animal, number);
    if (!row) {
        log::line("launch: " + std::string(hunts.name) + " has no hunt " + std::to_string(number));
        return false;
    }
    KeyStore& store = engine.keys();
    for (View key : *hunts.family)
        if (key != row->flagKey) store.setInt(key, 0);
    for (View key : row->cleared) store.setInt(key, 0);
    // Written last, so the flag ends at 1 even if the row's cleared list names it too.
    store.setInt(row->flagKey, 1);

    HuntState& hunt = huntState(engine);
    hunt.totalanimals = row->target;
    hunt.time_Limit = row->timeLimit;
    hunt.hint = std::string(row->hint);
    // 0 marks a hunt that was not started from the level map; launchMapHunt stores the map number
    // here instead.
    hunt.mapHunt = 0;

    engine.device().showBusy(BusyStyle::Small);
    engine.loadScene(row->scene);
    return true;
}

bool launchAnimalHunt(Engine& engine, std::string_view animal, int number) {
    const AnimalHunts* hunts = huntsNamed(animal);
    if (!hunts) {
        log::line("launch: no animal named \"" + std::string(animal) + "\"");
        return false;
    }
    return launchAnimalHunt(engine, hunts->animal, number);
}

bool launchMapHunt(Engine& engine, int number, int timeLimit) {
    const MapHuntRow* row = findMapHunt(number);
    if (!row) {
        log::line("launch: the level map has no hunt " + std::to_string(number));
        return false;
    }
    engine.device().showBusy(BusyStyle::Large);

    KeyStore& store = engine.keys();
    for (View key : row->group->flags)
        if (key != row->flagKey) store.setInt(key, 0);
    store.setInt(row->flagKey, 1);

    HuntState& hunt = huntState(engine);
    hunt.totalanimals = row->target;
    hunt.time_Limit = timeLimit;
    hunt.hint = std::string(row->hint);
    hunt.Reward = row->reward;
    hunt.adcount = 0;
    hunt.mapHunt = row->number;

    engine.loadScene(row->scene);
    return true;
}

}  // namespace tl::game
