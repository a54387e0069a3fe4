// The hunter's record: one row a hunt played, kept in the key store's record
// table (KeyStore::addRecord), and the totals the Records screen and the end
// panel read from all rows. The totals are never stored: they are the rows
// summed, so they cannot disagree with them.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace tl {
class Engine;
class KeyStore;
}

namespace tl::game {

struct HuntRecord {
    std::string hunt;     // "wolf 1", "map 3", else the scene's name
    int gun = 1;          // 1 to 7
    bool won = false;
    int seconds = 0;      // time taken
    int shots = 0;
    int hits = 0;
    int headShots = 0;    // hits on a head
    float longest = 0.0f; // the longest hit's distance, metres
    std::map<std::string, int> kills;  // by species

    std::string row() const;
    // A row as written by row(); nothing for a row that is not one.
    static std::optional<HuntRecord> fromRow(std::string_view row);
    bool operator==(const HuntRecord&) const = default;
};

struct GunTotals {
    int hunts = 0, shots = 0, hits = 0, kills = 0;
};

struct RecordTotals {
    int hunts = 0, won = 0, shots = 0, hits = 0, headShots = 0, kills = 0;
    float longest = 0.0f;
    std::map<std::string, int> bySpecies;
    std::map<int, GunTotals> byGun;
    std::map<std::string, int> bestSeconds;  // of won hunts, by hunt
    std::vector<HuntRecord> last;            // the last 20 hunts, oldest first
    std::vector<int> lastRows;               // their row numbers in the store
    // Hits per shot, 0 to 1 (0 without shots).
    float accuracy() const { return shots > 0 ? static_cast<float>(hits) / static_cast<float>(shots) : 0.0f; }
};

inline constexpr size_t kLastHunts = 20;

// Sums every row; rows that cannot be read are skipped.
RecordTotals totalsOf(const std::vector<std::string>& rows);

// What a hunt beat, as the end panel says it ("Longest shot: 212 m, a new record").
std::vector<std::string> recordsBeaten(const RecordTotals& before, const HuntRecord& hunt);

// What the running hunt has counted so far (an engine's service): the hits,
// each bullet once, the longest by distance from the hunter, and the kills by
// the species of the animal last hit.
struct HuntTally {
    int hits = 0, headShots = 0;
    float longest = 0.0f;
    std::map<std::string, int> kills;
    int killsSeen = 0;
    std::string lastSpecies;
    ObjectRef lastBullet;
};

HuntTally& huntTally(Engine& engine);
// A bullet struck a receiver of `struck` at `point`; a head when `head`.
void noteHit(Engine& engine, const GameObject* struck, const Vec3& point, const GameObject& bullet, bool head);
// The hunt's kill count now; a rise is put to the species last hit.
void noteKills(Engine& engine, int kills);
// "stag", "wolf", ... from the name of the struck object or its parents; "other".
std::string speciesOf(const GameObject* struck);
// The running hunt's name: "map N", "<animal> N" by the launched flag, else the scene.
std::string currentHuntName(Engine& engine);
// The finished hunt's row from the tally, the kit's shot count and the store's gun.
HuntRecord finishedHunt(Engine& engine, bool won, int seconds);
// Adds the row (inside the caller's batch, when one is open) and says what it beat.
std::vector<std::string> keepHunt(KeyStore& store, const HuntRecord& hunt);

// What the app, which owns the replays and the window, lets the game ask of
// them, by the store's row number of a hunt. Unset: nothing is kept or shown.
struct ReplayHooks {
    std::function<void(int row)> huntEnded;  // keep the session so far as this hunt's replay
    std::function<bool(int row)> kept;       // a replay of that hunt is kept
    std::function<void(int row)> watch;      // play it back
};
ReplayHooks& replayHooks(Engine& engine);

}  // namespace tl::game
