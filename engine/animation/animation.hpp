// Named animation clips on an object: which clips play, how far each has run
// and how much each weighs in the pose. Clips run on game time, so a time
// scale of 0 freezes them. This is clip state only; how a clip looks is the
// renderer's business, which reads the states below.
//
// A clip's time is its frames' game times added one at a time, in each frame
// where its Animation has its turn. A loop started alone on a live Animation
// takes that sum from the engine's FrameSums by its start frame instead, and
// the Animation rests (no step of its own) until a fade, a stop, another clip
// or its switching off gives the clip its own count again, from the same number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.hpp"

namespace tl {

template <class T> class TypeBuilder;

// What a clip does at its end.
enum class ClipWrap {
    Loop,   // starts over; its time keeps counting
    Once,   // stops (no longer playing, no weight)
    Clamp,  // holds its last pose and counts as playing
};

// What a frame's step reads comes first, so it shares one cache line.
struct ClipState {
    bool playing = false;
    ClipWrap wrap = ClipWrap::Loop;
    float length = 1.0f;        // seconds
    float time = 0.0f;          // seconds since it (re)started
    float weight = 0.0f;        // share in the pose, 0..1
    float targetWeight = 0.0f;  // where a cross-fade takes the weight
    float fadeRate = 0.0f;      // weight per second on the way to targetWeight
    uint64_t startFrame = 0;    // frame in which it last started
    std::string name;
};

class Animation : public Component {
    // The frame's step reads these: first, beside the component's own switches.
    // Built from the set-up lists on first use, as code may fill them after creation.
    mutable std::vector<ClipState> states_;
    mutable bool built_ = false;
    bool solo_ = false;  // only the current clip plays, at full weight
    bool clocked_ = false;  // the current clip's time is the frame sum since its start
    int current_ = -1;

public:
    // Set-up, one entry per clip: clips[i] is the name, lengths[i] its length
    // in seconds (1 when missing or not above 0), wraps[i] "loop" (when
    // missing), "once" or "clamp".
    std::vector<std::string> clips;
    std::vector<float> lengths;
    std::vector<std::string> wraps;
    std::string playOnStart;  // a clip played when the scene starts; empty: none

    static void describe(TypeBuilder<Animation>& t);
    void onStart() override;
    void onDisable() override;
    // Advances the playing clips by the frame's game time.
    void onUpdate() override;

    // Plays a clip alone at full weight. A clip already playing keeps its
    // time; a stopped or finished one starts from 0. Unknown names are logged.
    void Play(std::string_view name) {
        // Animals ask for their clip every frame: the clip that already plays alone costs one compare.
        if (solo_ && current_ >= 0) {
            const ClipState& c = states_[static_cast<size_t>(current_)];
            if (c.playing && sameName(c.name, name)) return;
        }
        playAnew(name);
    }
    // Fades a clip in to full weight over `seconds` of game time and every
    // other playing clip out; a clip not playing starts from 0.
    void CrossFade(std::string_view name, float seconds);
    // Stops every clip.
    void Stop();
    // Whether the clip plays (a clip fading out still does).
    bool IsPlaying(std::string_view name) const;

    // The clip most recently asked for, while it plays; empty otherwise.
    std::string_view currentClip() const;
    // Time over length: a looping clip's whole part counts its loops.
    float normalizedTime(std::string_view name) const;
    // The clip's share in the pose, 0..1.
    float weight(std::string_view name) const;
    // The state of one clip, or nullptr for an unknown name. Its time is the
    // time at this call: ask again for a later one.
    const ClipState* state(std::string_view name) const;
    // Every clip, in set-up order, times as at this call.
    const std::vector<ClipState>& states() const;

    // Re-reads the set-up lists (after a change at run time); every clip stops.
    void rebuild();
    // Reads a wrap word; false for an unknown one.
    static bool parseWrap(std::string_view word, ClipWrap& out);
    static const char* wrapName(ClipWrap wrap);

private:
    // Clip names are a few letters: a plain loop beats a call to the library.
    static bool sameName(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    // Play's work when the clip is not already playing alone.
    void playAnew(std::string_view name);
    void ensureBuilt() const;
    ClipState* find(std::string_view name);
    void start(ClipState& c);
    void advance(ClipState& c, float dt);
    // The clocked clip's time brought up to now.
    void syncClock() const;
    // The clocked clip counts on its own again, from where it is; the Animation steps again.
    void unclock();

    std::vector<std::string> warned_;  // unknown names already logged
};

}  // namespace tl
