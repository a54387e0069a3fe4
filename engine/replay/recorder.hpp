// Recording a session and playing it back. The Recorder sits on the
// engine's input as its tap: each frame it notes the frame time and the
// events the frame takes (positions rounded to the quarter pixel the file
// keeps, a touch's moves within one frame merged into its last), and every
// kCheckpointEvery frames the state's hash. The Player feeds a replay's
// events back frame by frame and checks the hashes at the same points.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/core/time.hpp"

#include "engine/replay/replay.hpp"

namespace tl {
class Engine;
}

namespace tl::replay {

class Recorder : public InputTap {
public:
    // Starts at the engine's next frame; `header` holds all but the frames.
    Recorder(Engine& engine, Replay header);
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // A press straight to the GUI (the driver's), taken by the next frame.
    void guiPress(Vec2 at);
    // The replay so far, its end hash the state now (between frames).
    Replay replay() const;
    // At the next frame's first step, hands over the replay of the frames
    // before it (for a hunt that ends inside a frame).
    void atNextFrame(std::function<void(Replay)> take) { takers_.push_back(std::move(take)); }
    uint32_t frames() const { return replay_.frames(); }
    size_t events() const { return replay_.events.size(); }

    void frameEvents(std::vector<InputEvent>& queued) override;

private:
    Engine& engine_;
    Replay replay_;
    std::vector<Vec2> presses_;
    std::vector<std::function<void(Replay)>> takers_;
    Time lastClock_;  // the clock of the frame before
};

// The engine's recorder, or none.
Recorder* recorder(Engine& engine);
Recorder& startRecording(Engine& engine, Replay header);
void stopRecording(Engine& engine);

class Player : public InputTap {
public:
    // Plays `replay` into `engine`, which must start as the recorded one did.
    Player(Engine& engine, Replay replay);
    ~Player() override;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    bool done() const { return next_ >= replay_.frames(); }
    uint32_t frame() const { return next_; }
    // Feeds the next frame's events and runs it.
    void step();
    // Plays to the end.
    void playToEnd();
    // The state now against the recorded end (once done).
    bool endMatches();
    // Checkpoints compared so far, and the first frame whose hash differed.
    int checked() const { return checked_; }
    std::optional<uint32_t> firstMismatch() const { return mismatch_; }
    const Replay& replay() const { return replay_; }

    void frameEvents(std::vector<InputEvent>& queued) override;

private:
    Engine& engine_;
    Replay replay_;
    uint32_t next_ = 0;
    size_t event_ = 0, exact_ = 0, checkpoint_ = 0;
    int checked_ = 0;
    std::optional<uint32_t> mismatch_;
    Time lastClock_;
};

}  // namespace tl::replay
