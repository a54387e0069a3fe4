// What a clip is, for how it is heard: whether it sits in the world, how its
// loudness falls with distance, and which setting silences it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tl {

enum class SoundKind : uint8_t {
    Interface,  // clicks, jingles, the clock: in both ears alike, wherever the source is
    Music,      // the menus' pieces: like Interface, but under the "Music" setting
    Ambience,   // wind, birds, crickets: around the listener
    Call,       // animals' calls and growls: carry over the field
    Shot,       // the gunshot: carries farthest
    Echo,       // a shot come back from the field's edge: heard from there, falling gently
    Step,       // footsteps: heard only near
    Strike,     // a bullet's strike on the ground or an animal
    Gun,        // the gun's own works (bolt, reload, the scope's click): at the ear
};

// Loudness over distance: full within `near` metres, then (near / d)^rolloff,
// faded out to silence over the last 40 % before `reach`.
struct Falloff {
    bool placed;    // false: heard flat, whatever the distance
    float near;     // metres
    float rolloff;  // 1 is the inverse distance law
    float reach;    // metres: silent beyond
};

inline constexpr Falloff falloffOf(SoundKind kind) {
    switch (kind) {
        case SoundKind::Interface:
        case SoundKind::Music: return {false, 0.0f, 0.0f, 0.0f};
        case SoundKind::Ambience: return {true, 15.0f, 1.0f, 2000.0f};
        case SoundKind::Call: return {true, 40.0f, 0.9f, 2500.0f};
        case SoundKind::Shot: return {true, 50.0f, 1.0f, 5000.0f};
        case SoundKind::Echo: return {true, 120.0f, 1.0f, 6000.0f};
        case SoundKind::Step: return {true, 2.0f, 1.2f, 60.0f};
        case SoundKind::Strike: return {true, 5.0f, 1.0f, 800.0f};
        case SoundKind::Gun: return {true, 1.0f, 1.0f, 50.0f};
    }
    return {false, 0.0f, 0.0f, 0.0f};
}

// The loudness (0 … 1) of a sound of that kind heard `metres` away.
inline float distanceGain(SoundKind kind, float metres) {
    const Falloff f = falloffOf(kind);
    if (!f.placed || metres <= f.near) return 1.0f;
    if (metres >= f.reach) return 0.0f;
    const float law = std::pow(f.near / metres, f.rolloff);
    const float fade = std::clamp((f.reach - metres) / (0.4f * f.reach), 0.0f, 1.0f);
    return law * fade * fade * (3.0f - 2.0f * fade);
}

// Air takes the top off far sounds: the cutoff (Hz) of the one-pole low-pass
// a sound passes `metres` away, beyond its near distance.
inline float hazeCutoff(SoundKind kind, float metres) {
    const float past = metres - falloffOf(kind).near;
    return past <= 0.0f ? 1.0e9f : 2.4e6f / past;
}

}  // namespace tl
