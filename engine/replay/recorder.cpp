/*
 * Notes a session's frame times and input in a Replay, and drives an engine from one again. Both
 * classes hook the input as its tap: the Recorder rounds and merges the queued events in place, so
 * the live game acts on just what is stored, while the Player feeds stored events, runs the frame
 * and compares hashes from inside it. Both hash at the tap with the clock of the frame before, or
 * equal runs would differ.
 */
#include "engine/replay/recorder.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/gui/gui.hpp"
#include "engine/replay/state_hash.hpp"

namespace tl::replay {

namespace {

// The same value as kExact in replay.cpp, by which decode and frameTime know that a time is in
// exactTimes.
constexpr uint8_t kExactCode = 255;

// 10.3 is 41.2 quarters, rounds to 41 and comes back as 10.25.
Vec2 rounded(Vec2 p) { return glm::round(p * 4.0f) / 4.0f; }

bool positional(const InputEvent& e) { return e.kind == InputEventKind::Touch || e.kind == InputEventKind::Pointer; }

// A move right after a move of the same touch (or pointer) leaves only the later one.
bool supersedes(const InputEvent& later, const InputEvent& earlier) {
    if (later.kind != earlier.kind) return false;
    if (later.kind == InputEventKind::Pointer) return true;
    // Both must be moves, so a touch's other phases are kept even within one frame.
    return later.kind == InputEventKind::Touch && later.id == earlier.id && later.phase == TouchPhase::Moved &&
           earlier.phase == TouchPhase::Moved;
}

// The kept instances, one an engine.
struct Recording {
    std::unique_ptr<Recorder> recorder;
};

}  // namespace

Recorder::Recorder(Engine& engine, Replay header) : engine_(engine), replay_(std::move(header)) {
    replay_.frameTimes.clear();
    replay_.exactTimes.clear();
    replay_.events.clear();
    replay_.checkpoints.clear();
    replay_.fixedDelta = engine.fixedDeltaTime();
    lastClock_ = engine.time();
    engine_.input().setTap(this);
}

Recorder::~Recorder() {
    if (engine_.input().tap() == this) engine_.input().setTap(nullptr);
}

void Recorder::guiPress(Vec2 at) { presses_.push_back(rounded(at)); }

void Recorder::frameEvents(std::vector<InputEvent>& queued) {
    const uint32_t frame = replay_.frames();
    if (!takers_.empty()) {
        Replay sofar = replay_;
        // The engine's clock already stands at the new frame, so the hash takes the clock of the
        // one before.
        sofar.endHash = stateHash(engine_, lastClock_);
        for (auto& take : takers_) take(sofar);
        takers_.clear();
    }
    const float dt = engine_.time().unscaledDeltaTime;
    const float ms = std::round(dt * 1000.0f);
    // Compared exactly, since playback must run the same float: 0.016f is stored as 16, but 1/60
    // rounds to 17 ms, is not 0.017f and, unless it is the fixed step, goes to exactTimes whole.
    if (dt == replay_.fixedDelta) {
        replay_.frameTimes.push_back(0);
    } else if (ms >= 1.0f && ms <= 100.0f && static_cast<float>(static_cast<int>(ms)) / 1000.0f == dt) {
        replay_.frameTimes.push_back(static_cast<uint8_t>(ms));
    } else {
        replay_.frameTimes.push_back(kExactCode);
        replay_.exactTimes.push_back(dt);
    }
    // The hash of the state the last 60 frames left, before this frame's input applies.
    if (frame > 0 && frame % kCheckpointEvery == 0)
        replay_.checkpoints.push_back({frame, stateHash(engine_, lastClock_)});
    lastClock_ = engine_.time();

    for (Vec2 at : presses_) {
        FrameEvent e{frame, true, InputEvent{InputEventKind::Pointer}};
        e.event.position = at;
        replay_.events.push_back(e);
        engine_.gui().press(at);  // the GUI gets the rounded press, as the replay will
    }
    presses_.clear();
    size_t kept = 0;
    // Packs in place: kept never passes i, so no unread event is overwritten. Only neighbours
    // merge, so a key between two moves keeps both and the order stands.
    for (size_t i = 0; i < queued.size(); ++i) {
        InputEvent e = queued[i];
        if (positional(e)) e.position = rounded(e.position);
        if (kept > 0 && supersedes(e, queued[kept - 1]))
            queued[kept - 1] = e;
        else
            queued[kept++] = e;
    }
    queued.resize(kept);
    for (const InputEvent& e : queued) replay_.events.push_back(FrameEvent{frame, false, e});
}

Replay Recorder::replay() const {
    Replay out = replay_;
    out.endHash = stateHash(engine_);
    return out;
}

Recorder* recorder(Engine& engine) {
    const Recording* r = engine.findService<Recording>();
    return r ? r->recorder.get() : nullptr;
}

Recorder& startRecording(Engine& engine, Replay header) {
    Recording& r = engine.service<Recording>();
    r.recorder.reset();
    r.recorder = std::make_unique<Recorder>(engine, std::move(header));
    return *r.recorder;
}

void stopRecording(Engine& engine) {
    if (Recording* r = engine.findService<Recording>()) r->recorder.reset();
}

// --- Playing back ------------------------------------------------------------

Player::Player(Engine& engine, Replay replay) : engine_(engine), replay_(std::move(replay)) {
    engine_.setFixedDeltaTime(replay_.fixedDelta);
    lastClock_ = engine.time();
    engine_.input().setTap(this);
}

Player::~Player() {
    if (engine_.input().tap() == this) engine_.input().setTap(nullptr);
}

void Player::frameEvents(std::vector<InputEvent>&) {
    // step() raises next_ only after the frame, so here it is still the running frame. After the
    // first mismatch no more hashes are computed, though checkpoints still count as checked.
    if (checkpoint_ < replay_.checkpoints.size() && replay_.checkpoints[checkpoint_].frame == next_) {
        const uint64_t recorded = replay_.checkpoints[checkpoint_++].hash;
        ++checked_;
        if (!mismatch_ && stateHash(engine_, lastClock_) != recorded) mismatch_ = next_;
    }
    lastClock_ = engine_.time();
}

void Player::step() {
    if (done()) return;
    // Events must be in frame order: the loop stops at the first one of another frame.
    for (; event_ < replay_.events.size() && replay_.events[event_].frame == next_; ++event_) {
        const FrameEvent& e = replay_.events[event_];
        if (e.guiPress)
            engine_.gui().press(e.event.position);
        else
            engine_.input().feed(e.event);
    }
    const float dt = frameTime(replay_, next_, exact_);
    engine_.frame(dt);
    ++next_;
}

void Player::playToEnd() {
    while (!done()) step();
}

bool Player::endMatches() { return done() && stateHash(engine_) == replay_.endHash; }

}  // namespace tl::replay
