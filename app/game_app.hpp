// Start-up of the game: command-line options and the engine the game runs on.
#pragma once

#include <filesystem>
#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"

namespace tl::app {

// A catalogue row to launch at start: an animal's hunt, or a map hunt.
struct LaunchRequest {
    std::string animal;  // "stag", "wolf", ... ; empty for a map hunt
    int number = 0;      // hunt number, or map number
};

struct AppOptions {
    std::filesystem::path store;    // key store file; empty: the default place
    bool memoryStore = false;       // keep nothing between runs
    std::filesystem::path content;  // content folder; empty: the built-in one
    bool driver = false;            // take automation commands on standard input
    bool headless = false;          // play one hunt without a window and print what happened
    bool window = false;            // with --driver: draw each step in a window, allow screenshots
    bool showColliders = false;     // the window draws collider shapes of objects without a model
    std::optional<uint64_t> seed;   // the random source's start; none: the fixed default, the clock when playing in the window
    std::optional<LaunchRequest> launch;
    bool simulatedAds = false;      // --test-ads: a simulated ad network; the device reports Android
    // Replays (app/replay_session.hpp).
    std::filesystem::path record;   // --record FILE: write the session's replay there at its end
    std::filesystem::path replay;   // --replay FILE: play it back
    bool verify = false;            // with --replay: headless, and say whether it reached the recorded state
    bool help = false;
};

// Reads the command line; false with a reason on a bad option.
bool parseOptions(int argc, const char* const* argv, AppOptions& out, std::string& error);
// The usage text.
const char* usage();
// The content folder: the option, else $TIMBERLINE_CONTENT, else the built-in one.
std::filesystem::path contentDir(const AppOptions& options);
// An engine with the game's components, the key store and the scene files.
std::unique_ptr<Engine> makeGameEngine(const AppOptions& options);
// The same with backends of the caller's (device, sound, screen size) already in `config`.
std::unique_ptr<Engine> makeGameEngine(const AppOptions& options, EngineConfig config);
// Launches a catalogue row; false with a reason when there is no such row.
// A map hunt runs for `mapTime` seconds when above 0, else for the time the
// level map's scene gives it.
bool launch(Engine& engine, const LaunchRequest& request, std::string& error, int mapTime = 0);
// The hunt of the headless mode and the render benchmark: the command line's launch, else wolf hunt 1.
LaunchRequest defaultHunt(const AppOptions& options);
// What a launch is of, for printing: the animal, or "map".
std::string huntKind(const LaunchRequest& request);
// The menu scenes of the build order after build index 0 (every scene that is not a hunt), in order.
std::vector<std::string> menuScenes(const Engine& engine);
// Boots the game: the command line's launch when it has one, else the scene at build index 0.
bool boot(Engine& engine, const AppOptions& options, std::string& error);
// Presses the running hunt's Start as its button does; false without a hunt.
bool startHunt(Engine& engine);
// Plays one hunt headless to its end and prints what happened.
int runHeadlessHunt(Engine& engine, const LaunchRequest& request);

}  // namespace tl::app
