/*
 * Counts a hunt while it runs, turns the count into a stored JSON row and sums stored rows into
 * totals. noteHit and noteKills fill the engine's HuntTally, finishedHunt copies it into a
 * HuntRecord, and keepHunt compares that with the earlier rows before adding it. A kill is
 * credited to the species of the latest hit, so noteHit has to run before the noteKills that
 * reports the kill.
 */
#include "game/records/hunt_record.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/json_read.hpp"
#include "engine/core/registry.hpp"
#include "engine/store/key_store.hpp"
#include "game/core/hunt_state.hpp"
#include "game/core/hunt_table.hpp"
#include "game/core/keys.hpp"
#include "game/core/scenes.hpp"
#include "kit/shot_state.hpp"

namespace tl::game {

namespace {

// The animals' names as their objects are named ("wolfnight3", "Bear_Snow", ...).
constexpr std::array<std::string_view, 9> kSpecies = {"stag", "wolf", "rabbit", "boar", "duck",
                                                      "eagle", "bear", "lion", "deer"};
constexpr JsonLimits kRowLimits{4096, 4};

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A missing key, a fraction or a text gives 0 instead of an error, so a row lacking one of these
// numbers still loads.
int whole(const Json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<int>() : 0;
}

}  // namespace

std::string HuntRecord::row() const {
    // The distance is kept to a tenth of a metre: 212.34 becomes 2123.4, rounds to 2123 and is
    // written as 212.3. The keys have to match those fromRow reads.
    Json j{{"hunt", hunt}, {"gun", gun}, {"won", won}, {"seconds", seconds}, {"shots", shots},
           {"hits", hits}, {"head", headShots}, {"longest", std::round(longest * 10.0f) / 10.0f},
           {"kills", kills}};
    return j.dump();
}

std::optional<HuntRecord> HuntRecord::fromRow(std::string_view row) {
    Json j;
    std::string why;
    // The order of the tests matters: the row has to be an object before it is asked for a key,
    // and "hunt" has to exist before its type is read.
    if (!readJson(row, j, why, kRowLimits) || !j.is_object() || !j.contains("hunt") || !j["hunt"].is_string())
        return std::nullopt;
    HuntRecord r;
    r.hunt = j["hunt"].get<std::string>();
    r.gun = whole(j, "gun");
    r.won = j.value("won", false);
    r.seconds = whole(j, "seconds");
    r.shots = whole(j, "shots");
    r.hits = whole(j, "hits");
    r.headShots = whole(j, "head");
    if (j.contains("longest") && j["longest"].is_number()) r.longest = j["longest"].get<float>();
    if (j.contains("kills") && j["kills"].is_object())
        for (const auto& [species, n] : j["kills"].items())
            if (n.is_number_integer()) r.kills[species] = n.get<int>();
    return r;
}

RecordTotals totalsOf(const std::vector<std::string>& rows) {
    RecordTotals t;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::optional<HuntRecord> r = HuntRecord::fromRow(rows[i]);
        if (!r) continue;
        ++t.hunts;
        t.won += r->won ? 1 : 0;
        t.shots += r->shots;
        t.hits += r->hits;
        t.headShots += r->headShots;
        t.longest = std::max(t.longest, r->longest);
        GunTotals& gun = t.byGun[r->gun];
        ++gun.hunts;
        gun.shots += r->shots;
        gun.hits += r->hits;
        for (const auto& [species, n] : r->kills) {
            t.bySpecies[species] += n;
            t.kills += n;
            gun.kills += n;
        }
        if (r->won) {
            // emplace leaves an existing entry alone and reports it, so the first win sets the
            // time and later ones can only lower it: 90 s, then 75 s gives 75.
            auto [best, fresh] = t.bestSeconds.emplace(r->hunt, r->seconds);
            if (!fresh) best->second = std::min(best->second, r->seconds);
        }
        t.last.push_back(*r);
        // i counts unreadable rows as well, so lastRows holds the store's own row numbers: if row
        // 1 of rows 0 to 2 cannot be read, it ends as 0, 2.
        t.lastRows.push_back(static_cast<int>(i));
        // Both lists are cut together, because last[i] and lastRows[i] describe the same hunt.
        if (t.last.size() > kLastHunts) {
            t.last.erase(t.last.begin());
            t.lastRows.erase(t.lastRows.begin());
        }
    }
    return t;
}

std::vector<std::string> recordsBeaten(const RecordTotals& before, const HuntRecord& hunt) {
    std::vector<std::string> out;
    const int metres = static_cast<int>(std::lround(hunt.longest));
    // A first hunt sets the records; it beats none.
    if (hunt.hits > 0 && before.longest > 0.0f && hunt.longest > before.longest && metres > 0)
        out.push_back("Longest shot: " + std::to_string(metres) + " m, a new record");
    if (hunt.won) {
        const auto best = before.bestSeconds.find(hunt.hunt);
        if (best != before.bestSeconds.end() && hunt.seconds < best->second)
            out.push_back("Best time: " + std::to_string(hunt.seconds) + " s, a new record");
    }
    return out;
}

HuntTally& huntTally(Engine& engine) { return engine.service<HuntTally>(); }

ReplayHooks& replayHooks(Engine& engine) { return engine.service<ReplayHooks>(); }

std::string speciesOf(const GameObject* struck) {
    // The struck object's own name is tried first, then its parents', so a part named "Head" under
    // "Bear_Snow" gives "bear". Within one name the earlier kSpecies entry wins.
    for (const GameObject* o = struck; o; o = o->parent()) {
        const std::string name = lower(o->name());
        for (std::string_view s : kSpecies)
            if (name.find(s) != std::string::npos) return std::string(s);
    }
    return "other";
}

void noteHit(Engine& engine, const GameObject* struck, const Vec3& point, const GameObject& bullet, bool head) {
    HuntTally& t = huntTally(engine);
    // A shape may carry a body and a head receiver: one bullet is one hit.
    if (t.lastBullet == bullet.ref()) return;
    t.lastBullet = bullet.ref();
    ++t.hits;
    if (head) ++t.headShots;
    if (const GameObject* hunter = engine.findWithTag(tags::kPlayer))
        t.longest = std::max(t.longest, glm::distance(hunter->position(), point));
    t.lastSpecies = speciesOf(struck);
}

void noteKills(Engine& engine, int kills) {
    HuntTally& t = huntTally(engine);
    // kills is the hunt's running count, not an increase: with 2 seen, a 3 adds one. A fall adds
    // nothing, and the next rise counts from the lower number.
    if (kills > t.killsSeen) t.kills[t.lastSpecies.empty() ? "other" : t.lastSpecies] += kills - t.killsSeen;
    t.killsSeen = kills;
}

std::string currentHuntName(Engine& engine) {
    const HuntState& h = huntState(engine);
    if (h.mapHunt > 0) return "map " + std::to_string(h.mapHunt);
    // The first row with this scene and a flag of 1 names the hunt; the scene alone could not tell
    // apart rows that share it.
    for (const AnimalHunts& animal : animalHunts())
        for (const HuntRow& row : animal.rows)
            if (row.scene == engine.sceneName() && engine.keys().getInt(row.flagKey) == 1)
                return std::string(animal.name) + " " + std::to_string(row.number);
    return engine.sceneName();
}

HuntRecord finishedHunt(Engine& engine, bool won, int seconds) {
    const HuntTally& t = huntTally(engine);
    HuntRecord r;
    r.hunt = currentHuntName(engine);
    // A stored 0 becomes gun 1, and a 9 becomes gun 7.
    r.gun = std::clamp(engine.keys().getInt(keys::kGun), 1, 7);
    r.won = won;
    r.seconds = std::max(0, seconds);
    r.shots = kit::shotState(engine).firecount;
    r.hits = t.hits;
    r.headShots = t.headShots;
    r.longest = t.longest;
    r.kills = t.kills;
    return r;
}

std::vector<std::string> keepHunt(KeyStore& store, const HuntRecord& hunt) {
    // The totals are taken before the row is added. Afterwards the hunt would be compared with
    // itself and, as only a strictly better result counts, its own best would not be reported.
    std::vector<std::string> beaten = recordsBeaten(totalsOf(store.records()), hunt);
    store.addRecord(hunt.row());
    return beaten;
}

}  // namespace tl::game
