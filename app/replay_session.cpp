/*
 * Records a play session so that it can be run again, and plays such recordings back.
 * recordSession snapshots the store, seed and versions into a header before the game boots, and
 * the engine's recorder adds the rest. replayEngine goes the other way: it checks the versions,
 * reads the header, fills a memory store and boots a fresh engine for the player. The options are
 * kept as a service of the engine, where the hunt hooks find them when a hunt ends.
 */
#include "app/replay_session.hpp"

#include <link.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <future>
#include <map>
#include <mutex>
#include <system_error>

#include "engine/core/json_read.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/replay/state_hash.hpp"
#include "engine/store/key_store.hpp"
#include "game/records/hunt_record.hpp"

namespace tl::app {

namespace fs = std::filesystem;

namespace {

// The GNU build id the linker puts in the program: a new one for every build.
int findBuildId(dl_phdr_info* info, size_t, void* out) {
    // Returning 0 makes dl_iterate_phdr go on to the next object; any other value stops it.
    if (info->dlpi_name && info->dlpi_name[0]) return 0;  // the program itself comes first, unnamed
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE) continue;
        const auto* p = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
        const unsigned char* end = p + ph.p_memsz;
        while (p + sizeof(ElfW(Nhdr)) <= end) {
            const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(p);
            const unsigned char* name = p + sizeof(ElfW(Nhdr));
            // Name and data are padded to 4 bytes in a note: a size of 5 takes up 8, a size of 4
            // stays 4.
            const unsigned char* desc = name + ((note->n_namesz + 3) & ~3u);
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                std::string& id = *static_cast<std::string*>(out);
                char hex[3];
                // At most 10 bytes are used, giving up to 20 hex digits.
                for (unsigned k = 0; k < note->n_descsz && k < 10; ++k) {
                    std::snprintf(hex, sizeof hex, "%02x", desc[k]);
                    id += hex;
                }
                return 1;
            }
            p = desc + ((note->n_descsz + 3) & ~3u);
        }
    }
    // Stops even when no id was found, so a shared library's id is not taken for the program's.
    // The string stays empty and buildVersion falls back.
    return 1;
}

constexpr JsonLimits kStartLimits{8u << 20, 8};

// Held by the engine as a service, so the options outlive the call that passed them in.
struct Session {
    AppOptions options;
};

// Declared ahead because recordSession's hook uses it before its definition further down.
fs::path huntReplayFile(const AppOptions& options, int row);

// Each key becomes a triple of name, number and text, with null for a part it lacks: a key k
// holding 120 gives ["k", 120, null]. The "boot" field is added by recordSession, and readStart
// refuses a start without it.
Json startOf(Engine& engine, const AppOptions& options) {
    Json keys = Json::array();
    for (const StoredKey& k : engine.keys().entries())
        keys.push_back({k.key, k.number ? Json(*k.number) : Json(nullptr), k.text ? Json(*k.text) : Json(nullptr)});
    Json launch = nullptr;
    if (options.launch) launch = {{"animal", options.launch->animal}, {"number", options.launch->number}};
    return {{"launch", launch}, {"testAds", options.simulatedAds}, {"keys", keys}, {"records", engine.keys().records()}};
}

// The options and store a replay's session started with.
bool readStart(const std::string& text, AppOptions& options, Json& start, std::string& why) {
    if (!readJson(text, start, why, kStartLimits) || !start.is_object()) return why = "its start does not read", false;
    try {
        // at() and get() throw on a missing field or a wrong type. The values cast to void are
        // read only for that check, so that fillStore and replayEngine can index the start
        // afterwards without checking.
        options.simulatedAds = start.at("testAds").get<bool>();
        (void)start.at("boot").get<bool>();
        // Drops any launch of the caller's, so a session recorded without one is not played with
        // the command line's.
        options.launch.reset();
        if (const Json& l = start.at("launch"); !l.is_null())
            options.launch = LaunchRequest{l.at("animal").get<std::string>(), l.at("number").get<int>()};
        for (const Json& k : start.at("keys")) (void)k.at(0).get<std::string>();
        for (const Json& r : start.at("records")) (void)r.get<std::string>();
    } catch (const Json::exception&) {
        return why = "its start does not read", false;
    }
    return true;
}

// Needs a start that readStart accepted: operator[] on a const Json does not check that the field
// exists. Nulls are skipped, so a key gets back just the parts it had.
void fillStore(KeyStore& store, const Json& start) {
    KeyStore::Batch all(store);
    for (const Json& k : start["keys"]) {
        const std::string key = k[0].get<std::string>();
        if (k[1].is_number_integer()) store.setInt(key, k[1].get<int>());
        if (k[2].is_string()) store.setString(key, k[2].get<std::string>());
    }
    for (const Json& r : start["records"]) store.addRecord(r.get<std::string>());
}

}  // namespace

const std::string& buildVersion() {
    // Made on the first call and kept. Without a build id the compile date and time of this source
    // stand in.
    static const std::string version = [] {
        std::string id;
        dl_iterate_phdr(findBuildId, &id);
        return "timberline-" + (id.empty() ? std::string(__DATE__ " " __TIME__) : id);
    }();
    return version;
}

namespace {
// Each content folder's hash, made once, on a thread of its own from the first ask.
std::shared_future<std::string> contentHashOf(const fs::path& folder) {
    static std::mutex mutex;
    static std::map<fs::path, std::shared_future<std::string>> known;
    // Held over both the search and the insert, so two threads asking for one folder start one
    // hash. The hashing itself runs outside the lock.
    std::lock_guard lock(mutex);
    auto it = known.find(folder);
    if (it == known.end())
        it = known.emplace(folder, std::async(std::launch::async, [folder] { return replay::contentHash(folder); }).share())
                 .first;
    return it->second;
}
}  // namespace

// Dropping the returned future does not wait for the hash: the map holds another copy, and only
// the last one to go would block.
void hashContentAside(const AppOptions& options) { contentHashOf(contentDir(options)); }

// Blocks until the hash is ready, whether it was started earlier or by this call.
const std::string& contentVersion(const AppOptions& options) {
    // The future's state is kept by the map, so what it holds outlives this copy.
    return contentHashOf(contentDir(options)).get();
}

// Call it before the boot: the store is copied into the header here, and whatever the boot writes
// must not be part of the start.
replay::Recorder& recordSession(Engine& engine, const AppOptions& options, bool boots) {
    engine.service<Session>().options = options;
    game::ReplayHooks& hooks = game::replayHooks(engine);
    // The hooks keep this pointer and read the options through it when called, so they must not
    // outlive the engine.
    Engine* e = &engine;
    hooks.huntEnded = [e](int row) {
        std::string why;
        keepHuntReplay(*e, sessionOptions(*e), row, why);
    };
    hooks.kept = [e](int row) {
        std::error_code ec;
        return !sessionOptions(*e).memoryStore && fs::is_regular_file(huntReplayFile(sessionOptions(*e), row), ec);
    };
    replay::Replay header;
    header.build = buildVersion();
    header.content = contentVersion(options);
    // Taken from the engine, not from options.seed, which may be empty.
    header.seed = engine.random().seedValue();
    Json start = startOf(engine, options);
    start["boot"] = boots;
    header.start = start.dump();
    return replay::startRecording(engine, std::move(header));
}

bool startDriverSession(Engine& engine, const AppOptions& options, std::string& error) {
    const bool boots = options.launch || !options.record.empty();
    // Recording starts before the boot and the frame below, so a replay covers both from the same
    // starting point.
    recordSession(engine, options, boots);
    if (!boots) return true;
    if (!boot(engine, options, error)) return false;
    if (options.launch) engine.frame();
    return true;
}

bool finishSession(Engine& engine, const AppOptions& options) {
    replay::Recorder* rec = replay::recorder(engine);
    // Having nothing to write counts as success; only a failed write gives false.
    if (options.record.empty() || !rec) return true;
    std::string why;
    if (replay::writeReplayFile(options.record, rec->replay(), why)) return true;
    std::fprintf(stderr, "timberline: cannot write the replay %s: %s\n", options.record.c_str(), why.c_str());
    return false;
}

const AppOptions& sessionOptions(Engine& engine) { return engine.service<Session>().options; }

std::unique_ptr<Engine> replayEngine(const replay::Replay& replay, const AppOptions& base, std::string& why,
                                     EngineConfig config) {
    if (why = replay::refusal(replay, buildVersion(), contentVersion(base)); !why.empty()) return nullptr;
    AppOptions options = base;
    Json start;
    if (!readStart(replay.start, options, start, why)) return nullptr;
    // These three come after readStart and override the caller's options: the recorded seed, and a
    // store in memory with no path, so the player's own file is left alone.
    options.memoryStore = true;
    options.seed = replay.seed;
    options.store.clear();
    auto engine = makeGameEngine(options, std::move(config));
    // Filled before the boot, so the boot finds the keys and records the session began with.
    fillStore(engine->keys(), start);
    if (start["boot"].get<bool>() && !boot(*engine, options, why)) return nullptr;
    return engine;
}

Playback playReplayFile(const fs::path& file, const AppOptions& options) {
    Playback out;
    replay::Replay replay;
    if (!replay::readReplayFile(file, replay, out.refusal)) return out;
    auto engine = replayEngine(replay, options, out.refusal);
    if (!engine) return out;
    replay::Player player(*engine, std::move(replay));
    player.playToEnd();
    out.ok = true;
    out.frames = player.frame();
    out.hash = replay::stateHash(*engine);
    out.checked = player.checked();
    out.firstMismatch = player.firstMismatch();
    // Both are required: a run may drift at a checkpoint and still end in the recorded state.
    out.matched = player.endMatches() && !out.firstMismatch;
    return out;
}

// Returns 2 when the file cannot be played, 1 when --verify finds a difference, and 0 otherwise.
// Without --verify a mismatch does not change the code.
int runReplay(const AppOptions& options) {
    const Playback p = playReplayFile(options.replay, options);
    if (!p.ok) {
        std::fprintf(stderr, "timberline: cannot play %s: %s\n", options.replay.c_str(), p.refusal.c_str());
        return 2;
    }
    std::printf("Replayed %u frames. Final state %s.\n", p.frames, replay::hashText(p.hash).c_str());
    if (!options.verify) return 0;
    std::printf("%s (%d checkpoints checked%s).\n", p.matched ? "Matched the recorded state" : "Did NOT match the recorded state",
                p.checked,
                p.firstMismatch ? (", first difference by frame " + std::to_string(*p.firstMismatch)).c_str() : "");
    return p.matched ? 0 : 1;
}

// The folder sits next to the store file: saves/keys gives saves/replays.
fs::path huntReplayFolder(const AppOptions& options) {
    const fs::path store = options.store.empty() ? defaultKeyStorePath() : options.store;
    return store.parent_path() / "replays";
}

namespace {
fs::path huntReplayFile(const AppOptions& options, int row) {
    return huntReplayFolder(options) / ("hunt-" + std::to_string(row) + ".tlr");
}
}  // namespace

// True means the replay is queued, not written: the work waits for the recorder's next frame, and
// a failed write then goes to the log.
bool keepHuntReplay(Engine& engine, const AppOptions& options, int row, std::string& why) {
    replay::Recorder* rec = replay::recorder(engine);
    if (!rec || options.memoryStore) return why = "nothing is recorded", false;
    const fs::path folder = huntReplayFolder(options), file = huntReplayFile(options, row);
    // Folder and file are captured by value, since the lambda runs after this function has
    // returned.
    rec->atNextFrame([folder, file](replay::Replay r) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        std::string problem;
        if (!replay::writeReplayFile(file, r, problem))
            log::line("replay: cannot keep the hunt's replay: " + problem);
        std::vector<fs::path> kept;
        for (const auto& e : fs::directory_iterator(folder, ec))
            if (e.path().extension() == ".tlr" && e.path().stem().string().rfind("hunt-", 0) == 0) kept.push_back(e.path());
        // Skips the 5 characters of "hunt-", which the filter above guarantees, and compares
        // numbers: by text, hunt-10 would sort before hunt-9 and be dropped too early.
        auto rowOf = [](const fs::path& p) { return std::atoi(p.stem().string().c_str() + 5); };
        std::sort(kept.begin(), kept.end(), [&](const fs::path& a, const fs::path& b) { return rowOf(a) < rowOf(b); });
        // With 12 files, i = 0 and 1 are removed, the two lowest rows. Adding to i avoids size() -
        // 10, which would wrap around when fewer than 10 are kept.
        for (size_t i = 0; i + kKeptHuntReplays < kept.size(); ++i) fs::remove(kept[i], ec);
    });
    return true;
}

}  // namespace tl::app
