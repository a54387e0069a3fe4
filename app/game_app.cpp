#include "app/game_app.hpp"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/device.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/gui/ui.hpp"
#include "engine/store/key_store.hpp"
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

const char* usage() {
    return "usage: timberline [options]\n"
           "  (no mode)           play in a window\n"
           "  --headless          play one hunt without a window and print what happened\n"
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
           "                      the window takes the clock and logs it)\n"
           "  --content DIR       read scenes and assets from DIR (default: $TIMBERLINE_CONTENT,\n"
           "                      else the content folder of the source tree)\n"
           "  --test-ads          a simulated ad network, as on a phone (ads shown in the window)\n"
           "  --record FILE       write a replay of the session to FILE when it ends\n"
           "  --replay FILE       play a replay back (in the window; headless with --headless)\n"
           "  --verify            with --replay: headless, print the final state's hash and\n"
           "                      whether it matched the one recorded\n"
           "  --help              this text\n";
}

bool parseOptions(int argc, const char* const* argv, AppOptions& out, std::string& error) {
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
        if (!*text || *end || v < 0 || v > 1000) {
            error = std::string("not a hunt number: ") + text;
            return false;
        }
        n = static_cast<int>(v);
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--driver") {
            out.driver = true;
        } else if (a == "--headless") {
            out.headless = true;
        } else if (a == "--window") {
            out.window = true;
        } else if (a == "--show-colliders") {
            out.showColliders = true;
        } else if (a == "--seed") {
            const char* n = value(i, "a number");
            if (!n) return false;
            // strtoull would take "-1" as a huge number and skip leading blanks: digits only.
            char* end = nullptr;
            errno = 0;
            const unsigned long long v = std::strtoull(n, &end, 10);
            if (!*n || !std::isdigit(static_cast<unsigned char>(*n)) || *end || errno == ERANGE) {
                error = std::string("not a seed (a whole number from 0 to 18446744073709551615): ") + n;
                return false;
            }
            out.seed = static_cast<uint64_t>(v);
        } else if (a == "--test-ads") {
            out.simulatedAds = true;
        } else if (a == "--memory-store") {
            out.memoryStore = true;
        } else if (a == "--store") {
            const char* v = value(i, "a file");
            if (!v) return false;
            out.store = v;
        } else if (a == "--content") {
            const char* v = value(i, "a folder");
            if (!v) return false;
            out.content = v;
        } else if (a == "--hunt") {
            const char* animal = value(i, "an animal and a number");
            const char* n = animal ? value(i, "a number") : nullptr;
            if (!n) return false;
            LaunchRequest r{animal, 0};
            if (!number(n, r.number)) return false;
            out.launch = r;
        } else if (a == "--map") {
            const char* n = value(i, "a number");
            if (!n) return false;
            LaunchRequest r;
            if (!number(n, r.number)) return false;
            out.launch = r;
        } else if (a == "--record" || a == "--replay") {
            const char* v = value(i, "a file");
            if (!v) return false;
            (a == "--record" ? out.record : out.replay) = v;
        } else if (a == "--verify") {
            out.verify = true;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

std::filesystem::path contentDir(const AppOptions& options) {
    if (!options.content.empty()) return options.content;
    if (const char* env = std::getenv("TIMBERLINE_CONTENT"); env && *env) return env;
    return TL_CONTENT_DIR;
}

std::unique_ptr<Engine> makeGameEngine(const AppOptions& options) { return makeGameEngine(options, EngineConfig{}); }

std::unique_ptr<Engine> makeGameEngine(const AppOptions& options, EngineConfig config) {
    game::registerAllTypes();
    if (!options.memoryStore) config.keys = openFileKeyStore(options.store.empty() ? defaultKeyStorePath() : options.store);
    config.scenes = std::make_unique<FileSceneSource>(contentDir(options));
    if (options.seed) config.seed = *options.seed;
    auto engine = std::make_unique<Engine>(std::move(config));
    std::string error;
    game::loadGameSettings(*engine, contentDir(options), error);  // a bad file is logged; its defaults stay
    game::installGameServices(*engine);
    game::registerGameContent(*engine);
    if (options.simulatedAds) {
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

std::string huntKind(const LaunchRequest& request) { return request.animal.empty() ? "map" : request.animal; }

std::vector<std::string> menuScenes(const Engine& engine) {
    std::vector<std::string> out;
    const std::vector<std::string>& order = engine.buildOrder();
    for (size_t i = 1; i < order.size(); ++i)
        if (!game::isHuntScene(order[i])) out.push_back(order[i]);
    return out;
}

bool boot(Engine& engine, const AppOptions& options, std::string& error) {
    if (options.launch) return launch(engine, *options.launch, error);
    if (engine.buildOrder().empty()) {
        error = "the build order names no scene";
        return false;
    }
    return engine.loadSceneNow(engine.buildOrder().front(), &error);
}

bool startHunt(Engine& engine) {
    GameObject* player = engine.findWithTag(game::tags::kPlayer);
    if (!player) return false;
    // As a player starts: by the Start button, so the Ready panel it hides goes too.
    if (player->getComponent<game::GUI_Controller>())
        for (Component* c : engine.components())
            if (auto* button = dynamic_cast<UiButton*>(c);
                button && button->isActiveAndEnabled() && button->operation == "StartBtn" && button->target.get() == player) {
                button->Press();
                return true;
            }
    return player->sendMessage("StartBtn") > 0;
}

namespace {
void printSummary(Engine& engine) {
    for (const DrawCall& c : engine.gui().lastPass())
        if (c.kind == DrawKind::Label && c.text.find(": ") != std::string::npos) std::printf("  %s\n", c.text.c_str());
}
}  // namespace

int runHeadlessHunt(Engine& engine, const LaunchRequest& request) {
    using game::GUI_Controller;
    const game::HuntState& state = game::huntState(engine);
    std::string error;
    if (!launch(engine, request, error)) {
        std::fprintf(stderr, "timberline: %s\n", error.c_str());
        return 2;
    }
    engine.frame();
    if (engine.sceneName().empty()) {
        std::fprintf(stderr, "timberline: the hunt's scene did not load\n");
        return 1;
    }
    std::printf("Hunt: %s in %s, %d to kill in %d s. \"%s\"\n", huntKind(request).c_str(), engine.sceneName().c_str(),
                state.totalanimals, state.time_Limit, state.hint.c_str());
    if (!startHunt(engine)) {
        std::fprintf(stderr, "timberline: the scene has no hunt controller\n");
        return 1;
    }
    std::printf("Start pressed. Nobody shoots in a printed hunt, so the clock runs out.\n");
    int lastShown = -1;
    const int maxFrames = 60 * 60 * 10;
    for (int f = 0; f < maxFrames && !state.missionfailed && !state.missionsuccess; ++f) {
        engine.frame();
        const auto* hunt = engine.findObjectOfType<GUI_Controller>();
        if (hunt && !hunt->start && hunt->timeCount > 0 && hunt->timeCount != lastShown && hunt->timeCount % 5 == 0) {
            lastShown = hunt->timeCount;
            std::printf("  %d s left\n", lastShown);
        }
    }
    engine.frame();  // the end panel's pass
    std::printf("%s\n", state.missionsuccess ? "Mission complete." : "Mission failed.");
    printSummary(engine);
    std::printf("Cash: %d\n", engine.keys().getInt(game::keys::kEarnings));
    return 0;
}

}  // namespace tl::app
