// Start-up of the game: command-line options and the engine the game runs on.
#pragma once

#include <filesystem>
#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "game/core/player_settings.hpp"

namespace tl {
class FileSceneSource;
}

namespace tl::app {

// A catalogue row to launch at start: an animal's hunt, or a map hunt.
struct LaunchRequest {
    std::string animal;  // "stag", "wolf", ... ; empty for a map hunt
    int number = 0;      // hunt number, or map number
};

struct AppOptions {
    std::filesystem::path store;    // key store file; empty: the default place
    bool memoryStore = false;       // keep nothing between runs
    std::filesystem::path content;  // content folder; empty: found as engine/core/content_dir.hpp says
    bool driver = false;            // take automation commands on standard input
    bool headless = false;          // the built-in hunter plays one hunt without a window, printed
    bool window = false;            // with --driver: draw each step in a window, allow screenshots
    bool showColliders = false;     // the window draws collider shapes of objects without a model
    std::optional<uint64_t> seed;   // the random source's start; none: the fixed default, the clock when playing in the window
    std::optional<LaunchRequest> launch;
    bool simulatedAds = false;      // --test-ads: a simulated ad network; the device reports Android
    bool verbose = false;           // debug lines on standard error too
    bool version = false;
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
// The version, "major.minor.patch" (the project's, from CMake).
const char* version();
// Asks the C library to keep freed memory for the next load (main calls it first).
void keepFreedMemory();
// The content folder (engine/core/content_dir.hpp); empty when none is found.
std::filesystem::path contentDir(const AppOptions& options);
// An engine with the game's components, the key store and the scene files.
std::unique_ptr<Engine> makeGameEngine(const AppOptions& options);
// The same with backends of the caller's (device, sound, screen size) already in `config`.
std::unique_ptr<Engine> makeGameEngine(const AppOptions& options, EngineConfig config);
// What the game's engine is made of that needs no engine: the game's types
// registered, the key store opened, the content's lists read and the first
// scene checked. It touches the registry and the log, and nothing of a
// window, so the play window has it made while the window opens.
struct GameParts {
    GameParts();
    ~GameParts();
    GameParts(GameParts&&) noexcept;
    GameParts& operator=(GameParts&&) noexcept;
    std::unique_ptr<KeyStore> keys;  // none: the engine's own in memory
    std::unique_ptr<FileSceneSource> scenes;
};
GameParts prepareGame(const AppOptions& options);
std::unique_ptr<Engine> makeGameEngine(const AppOptions& options, EngineConfig config, GameParts parts);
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
// What the player's settings ask of the window.
using game::WindowSettings;
using game::windowSettings;
// Switches the kept fullscreen setting (F11, Alt+Enter).
void toggleFullscreenSetting(Engine& engine);
// Hands the player's volumes to the engine's sound backend.
void applyAudioSettings(Engine& engine);
// Boots the game: the command line's launch when it has one, else the scene at build index 0.
bool boot(Engine& engine, const AppOptions& options, std::string& error);
// Presses the running hunt's Start as its button does; false without a hunt.
bool startHunt(Engine& engine);
// Plays one hunt headless to its end with the built-in hunter (app/demo_hunter.hpp)
// and prints the countdown, each kill and the labelled summary.
int runHeadlessHunt(Engine& engine, const LaunchRequest& request);

}  // namespace tl::app
