/*
 * Builds one state per clip from the set-up lists on first use, then moves those states on by each
 * frame's game time. Play (through playAnew), CrossFade and Stop pick which clips run and where
 * their weights head; onUpdate carries that out through advance. A loop started alone on a live
 * component skips that step, and its time is worked out when asked for. Code that hands out times
 * therefore calls syncClock first, and code that changes clips calls unclock first.
 */
#include "engine/animation/animation.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"

namespace tl {

namespace {
// Back to rest: not playing, no weight, time 0.
void stopClip(ClipState& c) {
    c.playing = false;
    // startFrame stays, as poseFor finds the latest started clip by it. With time 0 a stopped
    // death has no pose left, while one that ran out keeps its end time and stays down.
    c.time = c.weight = c.targetWeight = c.fadeRate = 0.0f;
}
}  // namespace

void Animation::describe(TypeBuilder<Animation>& t) {
    t.field("clips", &Animation::clips)
        .field("lengths", &Animation::lengths)
        .field("wraps", &Animation::wraps)
        .field("playOnStart", &Animation::playOnStart)
        .op("Stop", &Animation::Stop);
}

// Writes `out` only on a match, so a caller's default survives an unknown word.
bool Animation::parseWrap(std::string_view word, ClipWrap& out) {
    if (word == "loop") out = ClipWrap::Loop;
    else if (word == "once") out = ClipWrap::Once;
    else if (word == "clamp") out = ClipWrap::Clamp;
    else return false;
    return true;
}

const char* Animation::wrapName(ClipWrap wrap) {
    switch (wrap) {
        case ClipWrap::Once: return "once";
        case ClipWrap::Clamp: return "clamp";
        case ClipWrap::Loop: break;
    }
    return "loop";
}

void Animation::rebuild() {
    // Before the clear, as it releases the frame sum by the current state's startFrame.
    unclock();
    states_.clear();
    states_.reserve(clips.size());
    for (size_t i = 0; i < clips.size(); ++i) {
        ClipState c;
        c.name = clips[i];
        // Lengths stay above 0, which normalizedTime needs to divide by them.
        if (i < lengths.size() && lengths[i] > 0.0f) c.length = lengths[i];
        if (i < wraps.size() && !parseWrap(wraps[i], c.wrap))
            log::line("Animation: unknown wrap \"" + wraps[i] + "\" for clip \"" + c.name + "\" on \"" +
                      gameObject().name() + "\"; it loops");
        states_.push_back(std::move(c));
    }
    built_ = true;
    current_ = -1;
    solo_ = false;
}

void Animation::ensureBuilt() const {
    // Const readers may be the first to ask. Lists changed after this need a call to rebuild.
    if (!built_) const_cast<Animation*>(this)->rebuild();
}

ClipState* Animation::find(std::string_view name) {
    ensureBuilt();
    for (ClipState& c : states_)
        if (c.name == name) return &c;
    if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        warned_.emplace_back(name);
        log::line("Animation: no clip \"" + std::string(name) + "\" on \"" + gameObject().name() + "\"");
    }
    return nullptr;
}

void Animation::start(ClipState& c) {
    c.playing = true;
    c.time = 0.0f;
    c.startFrame = time().frameCount;
}

void Animation::onStart() {
    if (!playOnStart.empty()) Play(playOnStart);
}

// Off, it misses its turns, which a frame sum would not.
void Animation::onDisable() { unclock(); }

void Animation::syncClock() const {
    if (!clocked_) return;
    ClipState& c = states_[static_cast<size_t>(current_)];
    // The whole sum is taken anew rather than added to, so repeated calls in a frame do no harm.
    c.time = engine().frameSums().sum(c.startFrame, engine().pastTurn(*this));
}

void Animation::unclock() {
    if (!clocked_) return;
    // Must run while clocked_ is still set and the sum still held, or the clip would go on from a
    // stale time.
    syncClock();
    engine().frameSums().release(states_[static_cast<size_t>(current_)].startFrame);
    clocked_ = false;
    setResting(false);
}

void Animation::playAnew(std::string_view name) {
    ensureBuilt();
    ClipState* c = find(name);
    if (!c) return;
    unclock();  // the clocked clip is another one, as Play passed over it: it stops below
    const bool starts = !c->playing;
    if (starts) start(*c);
    // Clips at rest are passed over, so a finished Once clip keeps its end time.
    for (ClipState& other : states_)
        if (&other != c && (other.playing || other.weight > 0.0f)) stopClip(other);
    c->weight = c->targetWeight = 1.0f;
    c->fadeRate = 0.0f;
    current_ = static_cast<int>(c - states_.data());
    solo_ = true;
    // Live, it has its turn in every frame from the next on, as the sum adds.
    if (starts && c->wrap == ClipWrap::Loop && live()) {
        // Once and Clamp need advance to catch their end. A loop already running may have missed
        // turns while disabled, so its start frame no longer tells its time.
        engine().frameSums().hold(c->startFrame);
        clocked_ = true;
        setResting(true);
    }
}

void Animation::CrossFade(std::string_view name, float seconds) {
    // Written this way round, the test also sends NaN to Play.
    if (!(seconds > 0.0f)) {
        Play(name);
        return;
    }
    ClipState* c = find(name);
    if (!c) return;
    unclock();
    if (!c->playing) {
        start(*c);
        c->weight = 0.0f;
    }
    // The rate is for a full 0 to 1 change: over 0.5 seconds it is 2, so a clip already at weight
    // 0.6 is full after 0.2 seconds.
    const float rate = 1.0f / seconds;
    solo_ = false;
    for (ClipState& other : states_) {
        if (!other.playing) continue;
        other.targetWeight = &other == c ? 1.0f : 0.0f;
        other.fadeRate = rate;
    }
    current_ = static_cast<int>(c - states_.data());
}

void Animation::Stop() {
    ensureBuilt();
    unclock();
    for (ClipState& c : states_) stopClip(c);
    current_ = -1;
    solo_ = false;
}

void Animation::onUpdate() {
    ensureBuilt();
    const float dt = engine().time().deltaTime;
    if (solo_ && current_ >= 0) {
        advance(states_[static_cast<size_t>(current_)], dt);  // the others are at rest
        return;
    }
    for (ClipState& c : states_) advance(c, dt);
}

void Animation::advance(ClipState& c, float dt) {
    // A clip started this frame begins counting next frame, whichever
    // component asked for it and whether that ran before or after us.
    if (!c.playing || c.startFrame == engine().time().frameCount) return;
    c.time += dt;
    if (c.fadeRate > 0.0f) {
        const float step = c.fadeRate * dt;
        // Clamping lands exactly on the target, which the equality test below relies on: from 0.9
        // towards 1 with a step of 0.2 gives 1, not 1.1.
        c.weight = c.weight < c.targetWeight ? std::min(c.targetWeight, c.weight + step)
                                             : std::max(c.targetWeight, c.weight - step);
        if (c.weight == c.targetWeight) c.fadeRate = 0.0f;
        if (c.weight <= 0.0f && c.targetWeight <= 0.0f) {
            stopClip(c);  // faded out
            return;
        }
    }
    if (c.time >= c.length) {
        if (c.wrap == ClipWrap::Once) {
            // Not stopClip, which would zero the time: poseFor reads it to hold a finished death
            // or fall.
            c.playing = false;
            c.weight = c.targetWeight = c.fadeRate = 0.0f;
            c.time = c.length;
        } else if (c.wrap == ClipWrap::Clamp) {
            c.time = c.length;
        }
    }
}

bool Animation::IsPlaying(std::string_view name) const {
    const ClipState* c = state(name);
    return c && c->playing;
}

std::string_view Animation::currentClip() const {
    ensureBuilt();
    if (current_ < 0 || current_ >= static_cast<int>(states_.size())) return {};
    const ClipState& c = states_[static_cast<size_t>(current_)];
    return c.playing ? std::string_view(c.name) : std::string_view{};
}

float Animation::normalizedTime(std::string_view name) const {
    const ClipState* c = state(name);
    return c ? c->time / c->length : 0.0f;
}

float Animation::weight(std::string_view name) const {
    const ClipState* c = state(name);
    return c ? c->weight : 0.0f;
}

// Unlike find, it logs nothing for an unknown name. The pointer is into states_, so a rebuild
// invalidates it.
const ClipState* Animation::state(std::string_view name) const {
    ensureBuilt();
    syncClock();
    for (const ClipState& c : states_)
        if (c.name == name) return &c;
    return nullptr;
}

const std::vector<ClipState>& Animation::states() const {
    ensureBuilt();
    syncClock();
    return states_;
}

}  // namespace tl
