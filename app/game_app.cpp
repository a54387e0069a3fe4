/*
 * Takes the game from its command line to a running hunt. Parsing fills the options; preparation
 * opens the progress store and the scene source without needing an engine; the engine is then
 * built around those parts and given the game's settings, services and content. Booting comes
 * after that, since it loads a scene into the finished engine, and starting a hunt comes last,
 * since it looks for a player in the loaded scene. Small helpers for menus and settings work on
 * the same engine.
 */
#include "app/game_app.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "engine/core/content_dir.hpp"
#include "engine/core/device.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/gui/ui.hpp"
#include "engine/store/key_store.hpp"
#include "game/core/player_settings.hpp"
#include "game/art/art.hpp"
#include "game/core/hunt_state.hpp"
#include "game/core/scenes.hpp"
#include "game/core/settings.hpp"
#include "game/game.hpp"
#include "game/game_commands.hpp"
#include "game/hunt/gui_controller.hpp"
#include "game/menus/hunt_catalogue.hpp"
#include "services/ad_services.hpp"

namespace tl::app {

// Kept by hand beside the option tables and the parser below: an option added there does not
// appear here by itself.
const char* usage() {
    return "usage: timberline [options]\n"
           "  (no mode)           play in a window\n"
           "  --headless          a built-in hunter plays one hunt without a window; the\n"
           "                      countdown, each kill and the summary are printed\n"
           "  --driver            take automation commands on standard input (docs/protocol.md)\n"
           "  --window            with --driver: draw every step in a window; allows screenshots\n"
           "  --show-colliders    in a window, draw the collider shapes of objects without a model\n"
           "  --hunt ANIMAL N     launch hunt N (1-8) of stag, wolf, rabbit, boar, duck or eagle\n"
           "  --map N             launch map hunt N (1-25)\n"
           "  --store FILE        keep progress in FILE (default: $TIMBERLINE_STORE, else\n"
           "                      $XDG_DATA_HOME/timberline/progress.db)\n"
           "  --memory-store      keep no progress\n"
           "  --seed N            start the random source from N (0 to 18446744073709551615),\n"
           "                      so a run can be repeated (default: a fixed seed; play in\n"
           "                      the window takes the clock, shown with --verbose)\n"
           "  --content DIR       read scenes and assets from DIR (default: $TIMBERLINE_CONTENT,\n"
           "                      else ../share/timberline beside the binary, else, for a\n"
           "                      binary in the build tree, the source tree's content)\n"
           "  --test-ads          a simulated ad network, as on a phone (ads shown in the window)\n"
           "  --verbose           also show the debug lines (ad calls, libraries' start-up)\n"
           "  --version           print the version\n"
           "  --record FILE       write a replay of the session to FILE when it ends\n"
           "  --replay FILE       play a replay back (in the window; headless with --headless)\n"
           "  --verify            with --replay: headless, print the final state's hash and\n"
           "                      whether it matched the one recorded\n"
           "  --help              this text\n";
}

namespace {

// Options that only switch something on, and options that name a file or folder.
struct Switch {
    const char* name;
    // A pointer to member, so that one line in the parser can set whichever flag the matched row
    // names.
    bool AppOptions::*field;
};
// Two rows may share a field, as "--help" and "-h" do.
constexpr Switch kSwitches[] = {
    {"--driver", &AppOptions::driver},         {"--headless", &AppOptions::headless},
    {"--window", &AppOptions::window},         {"--show-colliders", &AppOptions::showColliders},
    {"--test-ads", &AppOptions::simulatedAds}, {"--memory-store", &AppOptions::memoryStore},
    {"--verbose", &AppOptions::verbose},       {"--version", &AppOptions::version},
    {"--verify", &AppOptions::verify},         {"--help", &AppOptions::help},
    {"-h", &AppOptions::help},
};
struct PathOption {
    const char* name;
    // Completes the error for a missing value: "--store" at the end of the line gives "--store
    // needs a file".
    const char* what;
    std::filesystem::path AppOptions::*field;
};
constexpr PathOption kPaths[] = {
    {"--store", "a file", &AppOptions::store},
    {"--content", "a folder", &AppOptions::content},
    {"--record", "a file", &AppOptions::record},
    {"--replay", "a file", &AppOptions::replay},
};

}  // namespace

// Options are written to the result as they are met, so after a false return it may be partly
// filled. A repeated option replaces the earlier value, and "--hunt" and "--map" share one field,
// so the later of the two wins. Whether options make sense together is not checked here.
bool parseOptions(int argc, const char* const* argv, AppOptions& out, std::string& error) {
    // Moves the caller's index onto the value, so the main loop does not read it as an option. The
    // value is taken whatever it looks like: "--store --verbose" names a file called "--verbose".
    auto value = [&](int& i, const char* what) -> const char* {
        if (i + 1 >= argc) {
            error = std::string(argv[i]) + " needs " + what;
            return nullptr;
        }
        return argv[++i];
    };
    auto number = [&](const char* text, int& n) {
        char* end = nullptr;
        const long v = std::strtol(text, &end, 10);
        // Refuses empty text, anything left after the digits ("3x") and values outside 0 to 1000.
        // The bound keeps the cast to int exact; the narrower range of each kind of hunt is not
        // tested here.
        if (!*text || *end || v < 0 || v > 1000) {
            error = std::string("not a hunt number: ") + text;
            return false;
        }
        n = static_cast<int>(v);
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto on = std::find_if(std::begin(kSwitches), std::end(kSwitches), [&](const Switch& o) { return a == o.name; });
        const auto path = std::find_if(std::begin(kPaths), std::end(kPaths), [&](const PathOption& o) { return a == o.name; });
        if (on != std::end(kSwitches)) {
            out.*(on->field) = true;
        } else if (path != std::end(kPaths)) {
            const char* v = value(i, path->what);
            if (!v) return false;
            out.*(path->field) = v;
        } else if (a == "--seed") {
            const char* n = value(i, "a number");
            if (!n) return false;
            // strtoull would take "-1" as a huge number and skip leading blanks: digits only.
            char* end = nullptr;
            // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE
            // would refuse a good seed. With it cleared, 18446744073709551616, one past the
            // largest, is the kind of value that sets it.
            errno = 0;
            const unsigned long long v = std::strtoull(n, &end, 10);
            if (!*n || !std::isdigit(static_cast<unsigned char>(*n)) || *end || errno == ERANGE) {
                error = std::string("not a seed (a whole number from 0 to 18446744073709551615): ") + n;
                return false;
            }
            out.seed = static_cast<uint64_t>(v);
        } else if (a == "--hunt") {
            const char* animal = value(i, "an animal and a number");
            // The number is asked for only once the animal was found, so the first missing value
            // is the one reported.
            const char* n = animal ? value(i, "a number") : nullptr;
            if (!n) return false;
            LaunchRequest r{animal, 0};
            if (!number(n, r.number)) return false;
            out.launch = r;
        } else if (a == "--map") {
            const char* n = value(i, "a number");
            if (!n) return false;
            // The animal is left empty, which is how a map hunt is told from an animal hunt later
            // on.
            LaunchRequest r;
            if (!number(n, r.number)) return false;
            out.launch = r;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

std::filesystem::path contentDir(const AppOptions& options) { return findContentDir(options.content).dir; }

#if defined(__GLIBC__)
namespace {
// The heap's next `blocks` x 16 MB asked to be backed by huge pages, where
// the system makes them when asked (transparent huge pages, "madvise"): what
// is allocated there faults in 2 MB at a time, not 4 kB. Blocks below the
// mapping threshold are the heap's own; freed at once, they are where the next
// allocations are carved from.
void adviseHugePages(int blocks) {
    // 16 MB stays under the 32 MB mapping threshold set before the call, so these blocks are
    // carved from the heap.
    constexpr size_t kBlock = size_t{16} << 20;
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // All blocks are held until the loop ends; freed one by one, the same memory could be handed
    // out again and advised twice. Slots not reached stay null, which free accepts.
    void* held[4] = {};
    for (int i = 0; i < blocks && i < 4; ++i) {
        held[i] = std::malloc(kBlock);
        if (!held[i]) break;
        // madvise needs an address on a page boundary, so this rounds up. With 4096-byte pages,
        // 0x1010 becomes 0x2000, and an address already on a boundary stays put.
        const uintptr_t from = (reinterpret_cast<uintptr_t>(held[i]) + page - 1) & ~(page - 1);
        // Rounding up moved the start by less than a page, so a length two pages short of the
        // block cannot run past its end. The result is ignored because this is a hint: if it is
        // refused, ordinary pages serve.
        madvise(reinterpret_cast<void*>(from), (kBlock - 2 * page) & ~(page - 1), MADV_HUGEPAGE);
    }
    for (void* p : held) std::free(p);
}
}  // namespace
#endif

// Meant for start-up, before the large allocations it is to help. Without glibc it does nothing.
void keepFreedMemory() {
#if defined(__GLIBC__)
    // Blocks up to 32 MB (a world's meshes are some 6 MB) come from the heap,
    // not a mapping of their own, and the heap keeps what is freed: a load
    // reuses the pages the last one touched instead of faulting in new ones
    // (a world's scenery builds in 6 ms rather than 10).
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // Lets up to 256 MB lie free at the top of the heap before it goes back to the system. Both
    // thresholds must be set before the huge-page step, whose freed blocks would otherwise be
    // unmapped or trimmed away.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // Start-up allocates some 40 MB before its first frame, the GL driver's
    // shader compiler and code generator most of it: its first 32 MB in huge
    // pages saved some 5 ms of 80 on two processors (llvmpipe).
    adviseHugePages(2);
#endif
}

const char* version() { return TL_VERSION; }

std::unique_ptr<Engine> makeGameEngine(const AppOptions& options) { return makeGameEngine(options, EngineConfig{}); }

// The shorter overloads only supply the missing arguments; the one that takes the parts does the
// building.
std::unique_ptr<Engine> makeGameEngine(const AppOptions& options, EngineConfig config) {
    return makeGameEngine(options, std::move(config), prepareGame(options));
}

// Defined here, where the types owned by the smart pointers are complete, as destroying them
// requires. The moves are spelled out because a declared destructor stops the compiler from adding
// them.
GameParts::GameParts() = default;
GameParts::~GameParts() = default;
GameParts::GameParts(GameParts&&) noexcept = default;
GameParts& GameParts::operator=(GameParts&&) noexcept = default;

// Touches no engine, so a caller can do this work apart and pass the result on later.
GameParts prepareGame(const AppOptions& options) {
    game::registerAllTypes();
    GameParts parts;
    // "--memory-store" wins over "--store": the store pointer stays null and the engine's
    // configuration keeps what it had.
    if (!options.memoryStore) parts.keys = openFileKeyStore(options.store.empty() ? defaultKeyStorePath() : options.store);
    parts.scenes = std::make_unique<FileSceneSource>(contentDir(options));
    // The first scene checked now, so booting finds it checked.
    const std::vector<std::string>& order = parts.scenes->buildOrder();
    std::string error;
    // Skipped when a hunt was asked for, since booting then does not load the first scene. The
    // error is dropped here; booting loads the same scene and reports its own.
    if (!options.launch && !order.empty()) parts.scenes->prepare(order.front(), error);
    return parts;
}

// Consumes the parts: the store and the scene source move into the configuration, and from there
// into the engine.
std::unique_ptr<Engine> makeGameEngine(const AppOptions& options, EngineConfig config, GameParts parts) {
    // A null store leaves any store the caller put in the configuration, whereas the scene source
    // is replaced in every case.
    if (parts.keys) config.keys = std::move(parts.keys);
    const std::filesystem::path content = contentDir(options);
    config.scenes = std::move(parts.scenes);
    // Tests whether a seed was given, not its value, so "--seed 0" counts.
    if (options.seed) config.seed = *options.seed;
    auto engine = std::make_unique<Engine>(std::move(config));
    std::string error;
    game::loadGameSettings(*engine, content, error);  // a bad file is logged; its defaults stay
    game::installGameServices(*engine);
    game::registerGameContent(*engine);
    if (options.simulatedAds) {
        // Only a headless device is told to act as a phone; another keeps its own platform, and
        // the simulated ads are installed either way.
        if (auto* device = dynamic_cast<HeadlessDevice*>(&engine->device())) device->setPlatform(Platform::Android);
        services::useSimulatedAds(*engine);
    }
    return engine;
}

}  // namespace tl::app

namespace tl::app {

bool launch(Engine& engine, const LaunchRequest& request, std::string& error, int mapTime) {
    return game::launchHunt(engine, request.animal, request.number, error, mapTime);
}

LaunchRequest defaultHunt(const AppOptions& options) { return options.launch.value_or(LaunchRequest{"wolf", 1}); }

void toggleFullscreenSetting(Engine& engine) {
    // The row is used without a test, so the fullscreen key must stay in the table of player
    // settings.
    const auto* row = game::playerSetting(game::keys::kFullscreen);
    // A stored 1 becomes 0 and any other value becomes 1, so an odd value is put right by one
    // toggle.
    game::setSetting(engine, *row, game::settingValue(engine, *row) == 1 ? 0 : 1);
}

void applyAudioSettings(Engine& engine) { game::applyAudioSettings(engine); }

std::string huntKind(const LaunchRequest& request) { return request.animal.empty() ? "map" : request.animal; }

// Leaves out the first scene, the one booting loads, and the hunts. An order of start, menu, hunt
// gives just menu; an empty order gives an empty list.
std::vector<std::string> menuScenes(const Engine& engine) {
    std::vector<std::string> out;
    const std::vector<std::string>& order = engine.buildOrder();
    for (size_t i = 1; i < order.size(); ++i)
        if (!game::isHuntScene(order[i])) out.push_back(order[i]);
    return out;
}

// A requested hunt takes precedence, and the build order is then not looked at here. Otherwise an
// empty order is refused before its first entry is read.
bool boot(Engine& engine, const AppOptions& options, std::string& error) {
    if (options.launch) return launch(engine, *options.launch, error);
    if (engine.buildOrder().empty()) {
        error = "the build order names no scene";
        return false;
    }
    return engine.loadSceneNow(engine.buildOrder().front(), &error);
}

// False means that there is no player, or that neither a button nor a message could start the
// hunt.
bool startHunt(Engine& engine) {
    GameObject* player = engine.findWithTag(game::tags::kPlayer);
    if (!player) return false;
    // As a player starts: by the Start button, so the Ready panel it hides goes too.
    if (player->getComponent<game::GUI_Controller>())
        for (Component* c : engine.components())
            if (auto* button = dynamic_cast<UiButton*>(c);
                button && button->isActiveAndEnabled() && button->operation == "StartBtn" && button->target.get() == player) {
                // Returns right after the press, so one button is pressed at most and the loop
                // does not go on over components that the press may have changed.
                button->Press();
                return true;
            }
    // Also reached when the player has the controller but no usable Start button aims at it; the
    // message then goes to the player directly.
    return player->sendMessage("StartBtn") > 0;
}

}  // namespace tl::app
