/*
 * Holds the hunts as constant tables and answers lookups on them: eight hunts for each of six
 * animals, and 25 hunts of the level map. Launch data goes out through findAnimalHunt and
 * findMapHunt as pointers to rows; after a win, completionRules and lastLevelAfterMapWin tell how
 * far progress moves. Rows reach their flag lists, groups and keys through spans, pointers and
 * views, so a table stands below whatever it refers to. Nothing here touches the key store, and
 * the tables never change, so the pointers and spans handed out stay valid while the program runs.
 */
#include "game/core/hunt_table.hpp"

#include <algorithm>
#include <array>

#include "game/core/scenes.hpp"

namespace tl::game {

namespace {

using keys::flag;
using View = std::string_view;
// These are references to the key arrays, not copies, so flag(kStag, 1) is worked out at compile
// time as "Staglevel1". A hunt number outside 1 to 8 in a table would still compile and leave an
// empty key, because flag() returns an empty view for it.
constexpr const keys::FlagFamily& kStag = keys::kStaglevel;
constexpr const keys::FlagFamily& kWolf = keys::kWolflevel;
constexpr const keys::FlagFamily& kRabbit = keys::kRabbitLevel;
constexpr const keys::FlagFamily& kBoar = keys::kBoarlevel;
constexpr const keys::FlagFamily& kDuck = keys::kDucklevel;
constexpr const keys::FlagFamily& kEagle = keys::kEaglelevel;

// Flags of other families that some launches clear as well, so that a scene's
// set-up is not steered by flags an older launch left at 1.
constexpr std::array<View, 5> kRabbitFlags12467 = {flag(kRabbit, 1), flag(kRabbit, 2), flag(kRabbit, 4),
                                                  flag(kRabbit, 6), flag(kRabbit, 7)};
constexpr std::array<View, 3> kStagFlags127 = {flag(kStag, 1), flag(kStag, 2), flag(kStag, 7)};
constexpr std::array<View, 2> kStagFlags36 = {flag(kStag, 3), flag(kStag, 6)};
// Wolf hunts 1 and 2 are the ones that load kLevel4. The boar hunts in that scene clear them, so
// the list must follow if a wolf row changes scene.
constexpr std::array<View, 2> kWolfFlags12 = {flag(kWolf, 1), flag(kWolf, 2)};
// The same pairing for kLevel1: wolf hunts 3, 4, 6 and 8 load it, and so do boar hunts 3, 5, 6 and
// 7, which clear these flags.
constexpr std::array<View, 4> kWolfFlags3468 = {flag(kWolf, 3), flag(kWolf, 4), flag(kWolf, 6), flag(kWolf, 8)};
// An empty span, so a loop over a row's cleared flags simply runs zero times and needs no special
// case.
constexpr std::span<const View> kNone{};

// number, flag, also cleared, target, time (s), hint, scene, win raises progress to
constexpr std::array<HuntRow, 8> kStagRows = {{
    {1, flag(kStag, 1), kRabbitFlags12467, 2, 15, "Hunt Two Stag's by sniper gun.", scenes::kLevel6, 2},
    {2, flag(kStag, 2), kRabbitFlags12467, 2, 20, "Hunt Two Stag's by sniper gun.", scenes::kLevel3, 3},
    {3, flag(kStag, 3), kNone, 2, 15, "Hunt Two Stag's by sniper gun.", scenes::kLevel5, 4},
    {4, flag(kStag, 4), kNone, 3, 20, "Hunt Three Stag's by sniper gun.", scenes::kLevel5, 5},
    {5, flag(kStag, 5), kNone, 4, 25, "Hunt Four Stag's by sniper gun.", scenes::kLevel3, 6},
    {6, flag(kStag, 6), kNone, 4, 30, "Hunt Four Stag's by sniper gun.", scenes::kLevel6, 7},
    {7, flag(kStag, 7), kRabbitFlags12467, 7, 35, "Hunt Seven Stag's by sniper gun.", scenes::kLevel5, 8},
    {8, flag(kStag, 8), kNone, 7, 40, "Hunt Seven Stag's by sniper gun.", scenes::kLevel3, 9},
}};

// The fields are filled by position, and target and time are both plain ints, so swapping them
// would compile. The hint spells out the target in words and has to be changed along with it. The
// last column is the row's number plus one: winning hunt 3 raises the progress to 4.
constexpr std::array<HuntRow, 8> kWolfRows = {{
    {1, flag(kWolf, 1), kNone, 2, 20, "Hunt Two Wolf's by sniper gun.", scenes::kLevel4, 2},
    {2, flag(kWolf, 2), kNone, 3, 30, "Hunt Three Wolf's by sniper gun.", scenes::kLevel4, 3},
    {3, flag(kWolf, 3), kNone, 2, 30, "Hunt Two Wolf's by sniper gun.", scenes::kLevel1, 4},
    {4, flag(kWolf, 4), kNone, 3, 40, "Hunt Three Wolf's by sniper gun.", scenes::kLevel1, 5},
    {5, flag(kWolf, 5), kStagFlags36, 5, 40, "Hunt Five Wolf's by sniper gun.", scenes::kLevel6, 6},
    {6, flag(kWolf, 6), kNone, 5, 40, "Hunt Five Wolf's by sniper gun.", scenes::kLevel1, 7},
    {7, flag(kWolf, 7), kStagFlags36, 6, 50, "Hunt Six Wolf's by sniper gun.", scenes::kLevel6, 8},
    {8, flag(kWolf, 8), kNone, 7, 50, "Hunt Seven Wolf's by sniper gun.", scenes::kLevel1, 9},
}};

// Row n has to stand at index n-1, since findAnimalHunt picks rows by position and does not look
// at the number field. Dropping a row would also compile, because the array fills its tail with
// zeroed rows.
constexpr std::array<HuntRow, 8> kRabbitRows = {{
    {1, flag(kRabbit, 1), kStagFlags127, 1, 20, "Hunt One Rabbit by sniper gun.", scenes::kLevel5, 2},
    {2, flag(kRabbit, 2), kStagFlags127, 3, 30, "Hunt Three Rabbit by sniper gun.", scenes::kLevel5, 3},
    {3, flag(kRabbit, 3), kNone, 2, 25, "Hunt Two Rabbit by sniper gun.", scenes::kLevel2, 4},
    {4, flag(kRabbit, 4), kStagFlags127, 4, 35, "Hunt Four Rabbit by sniper gun.", scenes::kLevel5, 5},
    {5, flag(kRabbit, 5), kStagFlags127, 4, 35, "Hunt Four Rabbit by sniper gun.", scenes::kLevel2, 6},
    {6, flag(kRabbit, 6), kStagFlags127, 6, 40, "Hunt Six Rabbit by sniper gun.", scenes::kLevel5, 7},
    {7, flag(kRabbit, 7), kStagFlags127, 7, 50, "Hunt Seven Rabbit by sniper gun.", scenes::kLevel5, 8},
    {8, flag(kRabbit, 8), kNone, 8, 60, "Hunt Eight Rabbit by sniper gun.", scenes::kLevel2, 9},
}};

// Hunt 3 shows why the wolf flags are cleared. It loads kLevel1, whose completion rules include
// wolf hunt 4, so a "Wolflevel4" still at 1 would let a boar win raise "WolfLevelCompleted" to 5.
constexpr std::array<HuntRow, 8> kBoarRows = {{
    {1, flag(kBoar, 1), kWolfFlags12, 1, 15, "Hunt One Boar by sniper gun.", scenes::kLevel4, 2},
    {2, flag(kBoar, 2), kWolfFlags12, 2, 20, "Hunt Two Boar's by sniper gun.", scenes::kLevel4, 3},
    {3, flag(kBoar, 3), kWolfFlags3468, 2, 20, "Hunt Two Boar's by sniper gun.", scenes::kLevel1, 4},
    {4, flag(kBoar, 4), kWolfFlags12, 4, 30, "Hunt Four Boar's by sniper gun.", scenes::kLevel4, 5},
    {5, flag(kBoar, 5), kWolfFlags3468, 4, 30, "Hunt Four Boar by sniper gun.", scenes::kLevel1, 6},
    {6, flag(kBoar, 6), kWolfFlags3468, 5, 35, "Hunt Five Boar by sniper gun.", scenes::kLevel1, 7},
    {7, flag(kBoar, 7), kWolfFlags3468, 6, 40, "Hunt Six Boar by sniper gun.", scenes::kLevel1, 8},
    {8, flag(kBoar, 8), kWolfFlags12, 7, 50, "Hunt Seven Boar by sniper gun.", scenes::kLevel4, 9},
}};

// All eight duck hunts share one scene, so the flag alone tells them apart there: completionRules
// lists eight duck rules for kLevel3, after those of stag hunts 2, 5 and 8.
constexpr std::array<HuntRow, 8> kDuckRows = {{
    {1, flag(kDuck, 1), kNone, 2, 20, "Hunt Two Duck's by sniper gun.", scenes::kLevel3, 2},
    {2, flag(kDuck, 2), kNone, 3, 25, "Hunt Three Duck's by sniper gun.", scenes::kLevel3, 3},
    {3, flag(kDuck, 3), kNone, 4, 30, "Hunt Four Duck's by sniper gun.", scenes::kLevel3, 4},
    {4, flag(kDuck, 4), kNone, 4, 35, "Hunt Four Duck's by sniper gun.", scenes::kLevel3, 5},
    {5, flag(kDuck, 5), kNone, 5, 40, "Hunt Five Duck's by sniper gun.", scenes::kLevel3, 6},
    {6, flag(kDuck, 6), kNone, 8, 50, "Hunt Eight Duck's by sniper gun.", scenes::kLevel3, 7},
    {7, flag(kDuck, 7), kNone, 6, 60, "Hunt Six Duck's by sniper gun.", scenes::kLevel3, 8},
    {8, flag(kDuck, 8), kNone, 10, 60, "Hunt Ten Duck's by sniper gun.", scenes::kLevel3, 9},
}};

// A flag does not identify a hunt without its scene. "Eaglelevel2" here means two eagles in
// kLevel4, while map hunt 4 sets the same key for one eagle in kLevel6.
constexpr std::array<HuntRow, 8> kEagleRows = {{
    {1, flag(kEagle, 1), kNone, 1, 15, "Hunt One Eagle by sniper gun.", scenes::kLevel4, 2},
    {2, flag(kEagle, 2), kNone, 2, 20, "Hunt Two Eagle by sniper gun.", scenes::kLevel4, 3},
    {3, flag(kEagle, 3), kNone, 4, 35, "Hunt Four Eagle by sniper gun.", scenes::kLevel4, 4},
    {4, flag(kEagle, 4), kNone, 6, 50, "Hunt Six Eagle by sniper gun.", scenes::kLevel4, 5},
    {5, flag(kEagle, 5), kNone, 4, 40, "Hunt Four Eagle by sniper gun.", scenes::kLevel2, 6},
    {6, flag(kEagle, 6), kNone, 6, 50, "Hunt Six Eagle by sniper gun.", scenes::kLevel2, 7},
    {7, flag(kEagle, 7), kNone, 8, 50, "Hunt Eight Eagle by sniper gun.", scenes::kLevel4, 8},
    {8, flag(kEagle, 8), kNone, 8, 50, "Hunt Eight Eagle by sniper gun.", scenes::kLevel2, 9},
}};

// Catalogue order; the completion rules of a scene follow it.
constexpr std::array<AnimalHunts, 6> kAnimals = {{
    {Animal::Stag, "stag", &keys::kStaglevel, keys::kStagLevelCompleted, kStagRows},
    {Animal::Wolf, "wolf", &keys::kWolflevel, keys::kWolfLevelCompleted, kWolfRows},
    {Animal::Rabbit, "rabbit", &keys::kRabbitLevel, keys::kRabbitLevelCompleted, kRabbitRows},
    {Animal::Boar, "boar", &keys::kBoarlevel, keys::kBoarLevelCompleted, kBoarRows},
    {Animal::Duck, "duck", &keys::kDucklevel, keys::kDuckLevelCompleted, kDuckRows},
    {Animal::Eagle, "eagle", &keys::kEaglelevel, keys::kEagleLevelCompleted, kEagleRows},
}};

// --- Level map -----------------------------------------------------------------

constexpr std::array<View, 4> kLevel1Flags = {keys::kWolflevelNight, keys::kBearLevel1, keys::kBear_NightLevel1,
                                              keys::kLion_NightLevel1};
// Four stag flags and one rabbit flag are shared with the animal screens. No animal row loads
// kLevel8, so completionRules yields nothing for it and these map hunts move no animal's progress
// through those rules.
constexpr std::array<View, 7> kLevel8Flags = {flag(kStag, 1),     flag(kStag, 2),     flag(kStag, 3),
                                              flag(kStag, 4),     keys::kLionlevel1, keys::kLionlevel2,
                                              flag(kRabbit, 1)};
constexpr std::array<View, 3> kLevel3Flags = {keys::kDuckLevel1, keys::kStaglevel1Night, keys::kDucklevel1Night};
constexpr std::array<View, 5> kLevel6Flags = {flag(kWolf, 1), flag(kWolf, 2), keys::kBearlevel2, flag(kEagle, 2),
                                              flag(kEagle, 4)};
constexpr std::array<View, 6> kLevel9Flags = {keys::kStag_Snow_Level1, keys::kStag_Snow_Level2,
                                              keys::kBear_Snow_Level1, keys::kBear_Snow_Level2,
                                              keys::kLion_Snow_Level1, keys::kLion_Snow_Level2};

// Together the groups hold 25 flags, one for each map hunt, and a row's flag is a member of the
// group it points to. A new map hunt needs its flag in both places, and its scene has to match the
// group's.
constexpr std::array<MapGroup, 5> kGroups = {{
    {scenes::kLevel1, kLevel1Flags},
    {scenes::kLevel8, kLevel8Flags},
    {scenes::kLevel3, kLevel3Flags},
    {scenes::kLevel6, kLevel6Flags},
    {scenes::kLevel9, kLevel9Flags},
}};
// These pointers go by position in kGroups, not by scene: kG8 is entry 1. Reordering the groups
// without changing the indices would attach map rows to the wrong flags, and it would still
// compile.
constexpr const MapGroup* kG1 = &kGroups[0];
constexpr const MapGroup* kG8 = &kGroups[1];
constexpr const MapGroup* kG3 = &kGroups[2];
constexpr const MapGroup* kG6 = &kGroups[3];
constexpr const MapGroup* kG9 = &kGroups[4];

// N, shown, reward, price, flag, group, target, hint, scene
constexpr std::array<MapHuntRow, 25> kMapRows = {{
    {1, "Hunt One Bear by Sniper Gun.", 300, 0, keys::kBearLevel1, kG1, 1, "Hunt One Bear by sniper gun.", scenes::kLevel1},
    {2, "Hunt One Rabbit by Sniper Gun.", 400, 1000, flag(kRabbit, 1), kG8, 1, "Hunt One Rabbit by sniper gun.", scenes::kLevel8},
    {3, "Hunt One Flyying Duck by Sniper Gun.", 600, 1200, keys::kDuckLevel1, kG3, 1, "Hunt One Flying Duck by sniper gun.", scenes::kLevel3},
    {4, "Hunt One Golden Eagle by Sniper Gun.", 800, 1400, flag(kEagle, 2), kG6, 1, "Hunt One Eagle by sniper gun.", scenes::kLevel6},
    {5, "Hunt Two Bear by Sniper Gun.", 900, 1600, keys::kBearlevel2, kG6, 2, "Hunt Two Bear by sniper gun.", scenes::kLevel6},
    {6, "Hunt One Wolf by Sniper Gun.", 1000, 1900, flag(kWolf, 1), kG6, 1, "Hunt One Wolf by sniper gun.", scenes::kLevel6},
    {7, "Hunt Two Wolf's by Sniper Gun.", 1200, 2200, keys::kWolflevelNight, kG1, 2, "Hunt Two Wolf's by sniper gun.", scenes::kLevel1},
    {8, "Hunt One Stag by Sniper Gun.", 1100, 2200, flag(kStag, 1), kG8, 1, "Hunt One Stag by sniper gun.", scenes::kLevel8},
    {9, "Hunt Two Stag by Sniper Gun.", 1300, 2500, flag(kStag, 2), kG8, 2, "Hunt Two Stag's by sniper gun.", scenes::kLevel8},
    {10, "Hunt Two Stag by Sniper Gun.", 1400, 2800, flag(kStag, 3), kG8, 2, "Hunt Two Stag's by sniper gun.", scenes::kLevel8},
    {11, "Hunt One Lion by Sniper Gun.", 1500, 3200, keys::kLionlevel1, kG8, 1, "Hunt One Lion by Sniper Gun.", scenes::kLevel8},
    {12, "Hunt Two Lion by Sniper Gun.", 2000, 4000, keys::kLionlevel2, kG8, 2, "Hunt Two Lion by Sniper Gun.", scenes::kLevel8},
    {13, "Hunt Two Wolf's by Sniper Gun.", 2200, 4500, flag(kWolf, 2), kG6, 2, "Hunt Two Wolf's by Sniper Gun.", scenes::kLevel6},
    {14, "Hunt Four Eagle's by Sniper Gun.", 2500, 5500, flag(kEagle, 4), kG6, 4, "Hunt Four Eagle's by Sniper Gun.", scenes::kLevel6},
    {15, "Hunt Three Stag's by Sniper Gun.", 2800, 6500, keys::kStaglevel1Night, kG3, 3, "Hunt Three Stag's by Sniper Gun.", scenes::kLevel3},
    {16, "Hunt One Bear by Sniper Gun.", 2500, 6500, keys::kBear_NightLevel1, kG1, 1, "Hunt One Bear by Sniper Gun.", scenes::kLevel1},
    {17, "Hunt One Lion by Sniper Gun.", 2800, 7500, keys::kLion_NightLevel1, kG1, 1, "Hunt One Lion by Sniper Gun.", scenes::kLevel1},
    {18, "Hunt Four Duck's by Sniper Gun.", 3200, 6500, keys::kDucklevel1Night, kG3, 4, "Hunt Four Duck's by Sniper Gun.", scenes::kLevel3},
    {19, "Hunt Four Stag's by Sniper Gun.", 4000, 7500, flag(kStag, 4), kG8, 4, "Hunt Four Stag's by Sniper Gun.", scenes::kLevel8},
    {20, "Hunt Two Stag by Sniper Gun.", 1500, 8000, keys::kStag_Snow_Level1, kG9, 2, "Hunt Two Stag by Sniper Gun.", scenes::kLevel9},
    {21, "Hunt Two Bear's by Sniper Gun.", 2000, 8500, keys::kBear_Snow_Level1, kG9, 2, "Hunt Two Bear's by Sniper Gun.", scenes::kLevel9},
    {22, "Hunt Two Lion's by Sniper Gun.", 2500, 9500, keys::kLion_Snow_Level1, kG9, 2, "Hunt Two Lion's by Sniper Gun.", scenes::kLevel9},
    {23, "Hunt Four Stag's by Sniper Gun.", 4000, 11000, keys::kStag_Snow_Level2, kG9, 4, "Hunt Four Stag's by Sniper Gun.", scenes::kLevel9},
    {24, "Hunt Four Bear's by Sniper Gun.", 5000, 13000, keys::kBear_Snow_Level2, kG9, 4, "Hunt Four Bear's by Sniper Gun.", scenes::kLevel9},
    {25, "Hunt Four Lion's by Sniper Gun.", 6000, 15000, keys::kLion_Snow_Level2, kG9, 4, "Hunt Four Lion's by Sniper Gun.", scenes::kLevel9},
}};

}  // namespace

std::span<const AnimalHunts> animalHunts() { return kAnimals; }

// Scans by the animal field, so it does not depend on the enum's values matching table positions.
const AnimalHunts& huntsOf(Animal animal) {
    for (const AnimalHunts& a : kAnimals)
        if (a.animal == animal) return a;
    // A reference has to be returned in any case. An enumerator added without a row in kAnimals
    // would end here and silently get the stag hunts.
    return kAnimals[0];  // every enumerator has a row
}

// The comparison is exact and case-sensitive: "stag" is found, "Stag" gives nullptr.
const AnimalHunts* huntsNamed(std::string_view name) {
    for (const AnimalHunts& a : kAnimals)
        if (a.name == name) return &a;
    return nullptr;
}

const HuntRow* findAnimalHunt(Animal animal, int number) {
    const AnimalHunts& a = huntsOf(animal);
    // The range is checked while the number is still signed. Without this, 0 would become a huge
    // index after the subtraction and the cast, and the span's operator[] is not required to check
    // it.
    if (number < 1 || number > static_cast<int>(a.rows.size())) return nullptr;
    return &a.rows[static_cast<size_t>(number - 1)];
}

const HuntRow* findAnimalHunt(std::string_view animal, int number) {
    const AnimalHunts* a = huntsNamed(animal);
    // An unknown name ends here with nullptr; otherwise the enum overload checks the number, so
    // both overloads share one range rule.
    return a ? findAnimalHunt(a->animal, number) : nullptr;
}

std::span<const MapHuntRow> mapHunts() { return kMapRows; }
std::span<const MapGroup> mapGroups() { return kGroups; }

const MapHuntRow* findMapHunt(int number) {
    // The bound comes from the table's size, so it follows when rows are added. As with the animal
    // rows, hunt n must stand at index n-1.
    if (number < 1 || number > static_cast<int>(kMapRows.size())) return nullptr;
    return &kMapRows[static_cast<size_t>(number - 1)];
}

int lastLevelAfterMapWin(int number) {
    const int last = static_cast<int>(kMapRows.size());
    if (number < 1 || number > last) return 0;
    // The min keeps the result from pointing past the last hunt. A win of hunt 1 gives 3, which
    // shows hunt 2; hunt 24 gives 26, and hunt 25 gives 26 as well.
    return lastLevelShowing(std::min(number + 1, last));
}

// Both tables have to be searched: kLevel2, kLevel4 and kLevel5 occur only in the animal rows,
// kLevel8 and kLevel9 only in the map rows.
bool isHuntScene(std::string_view scene) {
    for (const AnimalHunts& a : kAnimals)
        for (const HuntRow& row : a.rows)
            if (row.scene == scene) return true;
    for (const MapHuntRow& row : kMapRows)
        if (row.scene == scene) return true;
    return false;
}

// Walks the animals in catalogue order and their rows by number, which fixes the order of the
// rules. For kLevel2 it gives six: rabbit hunts 3, 5 and 8 with values 4, 6 and 9, then eagle
// hunts 5, 6 and 8 with values 6, 7 and 9.
std::vector<CompletionRule> completionRules(std::string_view scene) {
    std::vector<CompletionRule> rules;
    for (const AnimalHunts& a : kAnimals)
        for (const HuntRow& row : a.rows)
            if (row.scene == scene) rules.push_back({row.flagKey, a.progressKey, row.winRaisesTo});
    return rules;
}

}  // namespace tl::game
