// The hunt table: every hunt the game offers as one constant row (the
// per-animal level screens and the level map). It sits below the hunt and the
// menus, so the hunt reads its completion rules here and the menus launch from it.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "game/core/keys.hpp"

namespace tl::game {

enum class Animal { Stag, Wolf, Rabbit, Boar, Duck, Eagle };

// One hunt of an animal's level screen.
struct HuntRow {
    int number;                                // 1 to 8
    std::string_view flagKey;                  // set to 1 at launch
    std::span<const std::string_view> cleared; // other families' flags set to 0 at launch
    int target;                                // HuntState::totalanimals
    int timeLimit;                             // HuntState::time_Limit, seconds
    std::string_view hint;                     // HuntState::hint
    std::string_view scene;
    int winRaisesTo;                           // the progress key's value after a win
};

// An animal's eight hunts with its flag family and progress key.
struct AnimalHunts {
    Animal animal;
    std::string_view name;             // "stag", "wolf", ... (command line, driver, logs)
    const keys::FlagFamily* family;    // all eight flags, cleared but for the launched one
    std::string_view progressKey;      // highest hunt number that may be entered
    std::span<const HuntRow> rows;     // hunts 1 to 8, in order
};

// A flag group of the level map: one hunt scene and every map flag it reads.
struct MapGroup {
    std::string_view scene;
    std::span<const std::string_view> flags;
};

// One hunt of the level map. Its time limit comes from the map's LevelTime list.
struct MapHuntRow {
    int number;                // 1 to 25
    std::string_view shown;    // the description text
    int reward;                // shown only; the hunt pays by its shots
    int price;                 // 0 for hunt 1, which needs no purchase
    std::string_view flagKey;
    const MapGroup* group;
    int target;
    std::string_view hint;
    std::string_view scene;
};

// A completion rule of a hunt scene: when `flagKey` holds 1 on a win, raise
// `progressKey` to `value` if it holds less.
struct CompletionRule {
    std::string_view flagKey;
    std::string_view progressKey;
    int value;
    bool operator==(const CompletionRule&) const = default;
};

// The six animals in catalogue order: stag, wolf, rabbit, boar, duck, eagle.
std::span<const AnimalHunts> animalHunts();
// An animal's hunts, by enum or by name ("stag", ...); nullptr for an unknown name.
const AnimalHunts& huntsOf(Animal animal);
const AnimalHunts* huntsNamed(std::string_view name);
// Row `number` of an animal; nullptr outside 1 to 8 or for an unknown animal.
const HuntRow* findAnimalHunt(std::string_view animal, int number);
const HuntRow* findAnimalHunt(Animal animal, int number);

// The 25 map hunts in order, and the five flag groups.
std::span<const MapHuntRow> mapHunts();
std::span<const MapGroup> mapGroups();
// Map hunt `number`; nullptr outside 1 to 25.
const MapHuntRow* findMapHunt(int number);
// The "LastLevel" from which the map shows hunt `number` (hunt 1 always shows).
constexpr int lastLevelShowing(int number) { return number + 1; }
// The "LastLevel" that a win of map hunt `number` calls for: the next hunt
// shows, and after the last one every hunt. 0 outside 1 to 25.
int lastLevelAfterMapWin(int number);

// The completion rules of a hunt scene, in the order they apply, taken from
// the per-animal rows that load it. Map-only scenes have none.
std::vector<CompletionRule> completionRules(std::string_view scene);

// Whether a scene hosts hunts of the table (the other scenes are menus).
bool isHuntScene(std::string_view scene);

}  // namespace tl::game
