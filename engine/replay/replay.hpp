// A replay: what a play session started from and every input event with its
// frame, so the same build with the same content plays it back to the same
// state, frame for frame. The engine keeps the frames; what the session
// started from (boot, store, options) is the app's, kept here as its text.
//
// Frame times: a frame took the engine's fixed frame time (headless, the
// driver) or whole milliseconds (the window's loop rounds its real frame
// times through FrameClock, carrying the rest, so a recorded frame's time
// is exactly what the frame ran with). Any other time is kept whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.hpp"

namespace tl::replay {

// What a frame of the session got besides the time: an input event, or a
// press straight to the GUI (the driver's "press"), at `event.position`.
struct FrameEvent {
    uint32_t frame = 0;
    bool guiPress = false;
    InputEvent event{InputEventKind::Pointer};
};

struct Checkpoint {
    uint32_t frame = 0;  // frames played before it
    uint64_t hash = 0;
};

struct Replay {
    std::string build;    // the build's version
    std::string content;  // the content's hash
    uint64_t seed = 0;
    float fixedDelta = 1.0f / 60.0f;
    std::string start;    // the app's: how the session began
    std::vector<uint8_t> frameTimes;  // a frame each: 0 fixed, 1-100 milliseconds, 255 the next of `exactTimes`
    std::vector<float> exactTimes;
    std::vector<FrameEvent> events;   // in frame order
    std::vector<Checkpoint> checkpoints;
    uint64_t endHash = 0;             // the state once the last frame ran

    uint32_t frames() const { return static_cast<uint32_t>(frameTimes.size()); }
};

// Every this many frames (5 s headless) the state's hash is kept, so a
// replay that goes astray is caught within that much play; a hash of a
// hunt costs about 8 us, which every 60th frame would be 6 % of a headless frame.
inline constexpr uint32_t kCheckpointEvery = 300;
// A replay file is refused beyond this size.
inline constexpr size_t kMaxReplayBytes = 16u << 20;

std::vector<uint8_t> encode(const Replay& replay);
// False with the reason ("not a replay file", "damaged", "cut short", ...).
bool decode(std::span<const uint8_t> bytes, Replay& out, std::string& why);
bool writeReplayFile(const std::filesystem::path& file, const Replay& replay, std::string& why);
bool readReplayFile(const std::filesystem::path& file, Replay& out, std::string& why);
// Why this build cannot play it back; empty when it can.
std::string refusal(const Replay& replay, std::string_view build, std::string_view content);

// The frame time of a frame's code.
float frameTime(const Replay& replay, uint32_t frame, size_t& exactIndex);

// Rounds real frame times to whole milliseconds (1 to 100), carrying what
// was rounded off into the next frame, so game time keeps up with the clock.
class FrameClock {
public:
    float next(float realSeconds);

private:
    double carry_ = 0.0;
};

// A hash of a file tree's names and bytes (the content folder), in 16 hex digits.
std::string contentHash(const std::filesystem::path& folder);

}  // namespace tl::replay
