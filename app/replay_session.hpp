// A play session as a replay: what it started from (the seed, the build, the
// content's hash, the boot, the store's keys and record) and, through the
// engine's recorder, every input event with its frame. Played back into a
// fresh engine with a memory store, so a replay never changes the player's
// progress.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/game_app.hpp"
#include "engine/replay/recorder.hpp"

namespace tl::app {

// This build, as replays name it: the program's build id.
const std::string& buildVersion();
// The hash of the content folder the options name (computed once a folder).
const std::string& contentVersion(const AppOptions& options);
// Starts hashing the content folder aside, so contentVersion finds it made
// (the play window asks before it opens, and the hash is ready by the time a
// session records).
void hashContentAside(const AppOptions& options);

// Starts recording the session of `engine`, made from `options` and not yet
// booted, and lets its hunts keep their replays beside the store.
// `boots`: the session boots the game next (as boot() does); else it starts on no scene.
replay::Recorder& recordSession(Engine& engine, const AppOptions& options, bool boots = true);
// The driver's start: records the session, booting when a launch is asked
// for or --record is given (a recorded driver session starts as the game
// does); false with a reason.
bool startDriverSession(Engine& engine, const AppOptions& options, std::string& error);
// Writes the session's replay to --record's file, when given; false with a message printed.
bool finishSession(Engine& engine, const AppOptions& options);
// The options the engine's session was made with (the default ones for an engine of a test).
const AppOptions& sessionOptions(Engine& engine);

// What playing a replay back ended in.
struct Playback {
    bool ok = false;        // it was played
    std::string refusal;    // why not
    uint32_t frames = 0;
    uint64_t hash = 0;      // the state at its end
    bool matched = false;   // every checkpoint and the end as recorded
    int checked = 0;
    std::optional<uint32_t> firstMismatch;
};

// A fresh engine as the session's started, booted; null with a reason when
// this build or content cannot play it.
std::unique_ptr<Engine> replayEngine(const replay::Replay& replay, const AppOptions& options, std::string& why,
                                     EngineConfig config = {});
// Reads, checks and plays a replay file headless to its end.
Playback playReplayFile(const std::filesystem::path& file, const AppOptions& options);
// --replay FILE [--verify]: plays it headless and prints the final hash.
int runReplay(const AppOptions& options);

// The last hunts' replays beside the store: hunt-<record row>.tlr, the last 10 kept.
std::filesystem::path huntReplayFolder(const AppOptions& options);
inline constexpr size_t kKeptHuntReplays = 10;
// Keeps the session so far as the replay of the hunt of record row `row`; drops the oldest past 10.
bool keepHuntReplay(Engine& engine, const AppOptions& options, int row, std::string& why);

}  // namespace tl::app
