/*
 * Synthesizes the game's calls, jingles, effects and a music loop as sample buffers, then
 * registers them by name. Each generator takes a sample rate, fills a buffer by layering filtered
 * noise and decaying or gliding tones, and returns its samples. Most scale the finished mix with
 * normalize() and then treat its ends with edges(), so the levels inside such a generator matter
 * only relative to each other. The registration function also pulls in the longer music and the
 * world sounds, so one call fills the library.
 */
#include "game/art/art.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/audio/synth.hpp"

namespace tl::game {

namespace {

using namespace tl::synth;

// A sharp report: a crack of a few milliseconds, the muzzle's body and thump,
// and a long tail rolling away.
std::vector<float> gunshot(int rate) {
    Buffer b(rate, 2.2f);
    Noise n(7);
    LowPass body(2500, rate), tail(800, rate), roll(250, rate), thumpFilter(400, rate), crackLow(6000, rate);
    float phase = 0;
    for (size_t i = 0; i < b.s.size(); ++i) {
        const float t = b.t(i), w = n.next();
        // Taking away half of the low-passed noise leaves the highs dominant, which makes the
        // crack sharp.
        const float c = w - crackLow(w) * 0.5f;
        const float crack = c * 1.6f * std::exp(-t / 0.0035f);
        const float mid = body(w) * 2.4f * std::exp(-t / 0.06f);
        // The phase is summed sample by sample because the pitch falls, from 135 Hz at the start
        // towards 45 Hz. Computing sin(2 pi f t) from the current pitch would bend the sweep
        // wrongly.
        phase += kTwoPi * (45.0f + 90.0f * std::exp(-t / 0.03f)) / static_cast<float>(rate);
        const float thump = thumpFilter(std::sin(phase)) * 1.8f * std::exp(-t / 0.08f);
        // Holds the rolling tail back over the first 40 ms so that it does not blur the crack: at
        // 10 ms it has a quarter of its level.
        const float rise = std::min(1.0f, t / 0.04f);
        const float rolling = (tail(w) * 1.2f * std::exp(-t / 0.35f) + roll(w) * 3.0f * std::exp(-t / 0.7f)) * rise;
        b.s[i] = crack + mid + thump + rolling;
    }
    b.normalize(0.95f);
    b.edges(0.0005f);
    return b.s;
}

// The shot come back from a far edge: no crack left, a dull smeared boom.
std::vector<float> gunshotEcho(int rate) {
    Buffer b(rate, 1.8f);
    Noise n(9);
    burst(b, n, 0.0f, 1.8f, 1.0f, 700, 60, 0.03f, 0.3f);
    burst(b, n, 0.0f, 1.8f, 1.5f, 220, 0, 0.08f, 0.5f);
    b.normalize(0.8f);
    b.edges();
    return b.s;
}

// Not normalized, so the levels given to the two notes decide how loud the click is.
std::vector<float> click(int rate) {
    Buffer b(rate, 0.06f);
    note(b, 0, 0.06f, 2300, 0.7f, {1.0f}, 0.0005f, 0.006f);
    note(b, 0, 0.06f, 900, 0.4f, {1.0f, 0.3f}, 0.0005f, 0.012f);
    b.edges(0.0005f);
    return b.s;
}

std::vector<float> clockTick(int rate) {
    // One second long, the tick at its start: looped, it ticks once a second.
    Buffer b(rate, 1.0f);
    Noise n(3);
    LowPass lp(3000, rate);
    // Stopping at 40 ms is inaudible, since the decay has by then reached exp(-6.7), about 0.001.
    // The rest of the second must stay in the buffer as silence to keep the beat.
    for (size_t i = 0; i < b.at(0.04f); ++i) b.s[i] += lp(n.next()) * 0.8f * std::exp(-b.t(i) / 0.006f);
    note(b, 0, 0.05f, 1500, 0.5f, {1.0f, 0.2f}, 0.0005f, 0.01f);
    b.edges(0.0005f);
    return b.s;
}

// A bullet in an animal: duller than in the ground, a thump and no spray.
std::vector<float> impact(int rate) {
    Buffer b(rate, 0.4f);
    Noise n(11);
    LowPass lp(450, rate);
    float phase = 0;
    for (size_t i = 0; i < b.s.size(); ++i) {
        const float t = b.t(i);
        // The thump drops from 150 Hz towards 70 Hz, with the phase accumulated as in gunshot().
        phase += kTwoPi * (70.0f + 80.0f * std::exp(-t / 0.04f)) / static_cast<float>(rate);
        b.s[i] = lp(n.next()) * 2.0f * std::exp(-t / 0.05f) + std::sin(phase) * 0.7f * std::exp(-t / 0.08f);
    }
    b.normalize(0.9f);
    b.edges(0.0005f);
    return b.s;
}

// Winning climbs C, E, G into a C major chord; losing steps down G, E flat, C onto a low C minor
// pair. The last notes end at 1.75 s and 1.76 s, just inside the 1.8 s buffer, so longer notes
// need a longer buffer.
std::vector<float> jingle(int rate, bool won) {
    Buffer b(rate, 1.8f);
    if (won) {
        const float f[] = {523.25f, 659.25f, 783.99f};
        for (int k = 0; k < 3; ++k) note(b, 0.14f * k, 0.3f, f[k], 0.3f, {1.0f, 0.35f, 0.12f}, 0.005f, 0.2f);
        for (float chord : {523.25f, 659.25f, 783.99f, 1046.5f})
            note(b, 0.45f, 1.3f, chord, 0.18f, {1.0f, 0.3f, 0.1f}, 0.01f, 0.5f);
    } else {
        const float f[] = {392.0f, 311.13f, 261.63f};
        for (int k = 0; k < 3; ++k) note(b, 0.22f * k, 0.34f, f[k], 0.3f, {1.0f, 0.0f, 0.15f}, 0.01f, 0.25f);
        note(b, 0.66f, 1.1f, 130.81f, 0.35f, {1.0f, 0.25f, 0.12f}, 0.02f, 0.45f);
        note(b, 0.66f, 1.1f, 155.56f, 0.2f, {1.0f, 0.2f}, 0.02f, 0.45f);
    }
    b.normalize(0.8f);
    b.edges();
    return b.s;
}

std::vector<float> wolfCall(int rate) {
    Buffer b(rate, 3.0f);
    glide(
        b, 0.05f, 2.8f,
        [](float t) {
            // The howl climbs from 380 to 620 Hz in 0.6 s, holds until 2 s, then sinks by 170 Hz
            // to 450 Hz at 2.8 s, with a 7 Hz vibrato five times a second.
            const float rise = 380.0f + 240.0f * std::min(1.0f, t / 0.6f);
            const float fall = t > 2.0f ? (t - 2.0f) / 0.8f * 170.0f : 0.0f;
            return rise - fall + 7.0f * std::sin(kTwoPi * 5.0f * t);
        },
        [](float t) { return 0.5f * bell(t, 2.8f, 0.3f); }, {1.0f, 0.25f, 0.08f});
    b.normalize(0.8f);
    b.edges();
    return b.s;
}

// A low rough voice: harmonics of a growl, shaken by a fast tremble, with breath.
std::vector<float> growl(int rate, float seconds, float base, float rise, float tremble, uint32_t seed) {
    Buffer b(rate, seconds);
    // The pitch arches up and back over the whole length: the stag's 95 and 60 give 95 Hz at the
    // ends and 155 Hz in the middle. The tremble swings the loudness between 0.4 and 1.0 of the
    // bell, so the voice never cuts out entirely between shakes.
    glide(
        b, 0.0f, seconds,
        [=](float t) { return base + rise * std::sin(3.14159f * t / seconds); },
        [=](float t) { return bell(t, seconds, 0.15f) * (0.7f + 0.3f * std::sin(kTwoPi * tremble * t)); },
        {1.0f, 0.8f, 0.6f, 0.5f, 0.35f, 0.25f, 0.15f, 0.1f});
    Noise n(seed);
    LowPass lp(1200, rate);
    for (size_t i = 0; i < b.s.size(); ++i) b.s[i] += lp(n.next()) * 0.8f * bell(b.t(i), seconds, 0.1f);
    b.normalize(0.8f);
    b.edges();
    return b.s;
}

// Two squeaks 0.2 s apart, each sliding from 1800 to 2400 Hz in 0.12 s.
std::vector<float> rabbitCall(int rate) {
    Buffer b(rate, 0.45f);
    for (int k = 0; k < 2; ++k)
        glide(
            b, 0.2f * k, 0.12f, [](float t) { return 1800.0f + 5000.0f * t; },
            [](float t) { return 0.4f * bell(t, 0.12f, 0.01f); }, {1.0f, 0.2f});
    b.normalize(0.6f);
    b.edges();
    return b.s;
}

std::vector<float> boarCall(int rate) {
    Buffer b(rate, 1.0f);
    Noise n(5);
    LowPass lp(500, rate);
    for (size_t i = 0; i < b.s.size(); ++i) {
        const float t = b.t(i);
        // Time within the current grunt: 0.2 s of sound, then 0.12 s of silence. At t = 0.42 s, k
        // is 0.10, the loudest point of the second grunt.
        const float k = std::fmod(t, 0.32f);
        const float env = k < 0.2f ? std::sin(3.14159f * k / 0.2f) : 0.0f;
        // A lopsided pulse 85 times a second, high for about 30% of each cycle, gives the grunt
        // its rasp; the low-pass then rounds its corners.
        const float pulse = std::sin(kTwoPi * 85.0f * t) > 0.6f ? 1.0f : -0.2f;
        b.s[i] = lp(n.next() * 0.6f + pulse) * env;
    }
    b.normalize(0.8f);
    b.edges();
    return b.s;
}

// Three quacks, each falling from 520 to 470 Hz. The third harmonic is the strongest, which gives
// the nasal tone.
std::vector<float> duckCall(int rate) {
    Buffer b(rate, 1.0f);
    for (int k = 0; k < 3; ++k)
        glide(
            b, 0.3f * k, 0.2f, [](float t) { return 520.0f - 250.0f * t; },
            [](float t) { return 0.4f * bell(t, 0.2f, 0.01f); }, {0.5f, 0.6f, 0.9f, 0.7f, 0.4f, 0.25f});
    b.normalize(0.7f);
    b.edges();
    return b.s;
}

// Each of the three screams arches from 2200 to 3200 Hz and back, roughened by a 60 Hz wobble at
// 40 times a second.
std::vector<float> eagleCall(int rate) {
    Buffer b(rate, 1.3f);
    for (int k = 0; k < 3; ++k)
        glide(
            b, 0.38f * k, 0.3f,
            [](float t) { return 2200.0f + 1000.0f * std::sin(3.14159f * t / 0.3f) + 60.0f * std::sin(kTwoPi * 40.0f * t); },
            [](float t) { return 0.35f * bell(t, 0.3f, 0.02f); }, {1.0f, 0.3f, 0.1f});
    b.normalize(0.6f);
    b.edges();
    return b.s;
}

std::vector<float> musicLoop(int rate) {
    // Two layers of soft chords, each chord swelling over 4 s, the layers 2 s
    // apart: their loudness adds to a constant, and the 16 s wrap without a seam.
    constexpr float kLoop = 16.0f, kChord = 4.0f;
    const float chords[4][3] = {{220.0f, 261.63f, 329.63f},   // A minor
                                {174.61f, 220.0f, 261.63f},   // F
                                {196.0f, 261.63f, 329.63f},   // C
                                {196.0f, 246.94f, 293.66f}};  // G
    Buffer b(rate, kLoop);
    for (size_t i = 0; i < b.s.size(); ++i) {
        const float t = b.t(i);
        float v = 0;
        for (int layer = 0; layer < 2; ++layer) {
            // Adding kLoop keeps the fmod argument positive: at t = 0 the second layer gets 14,
            // the middle of its last slot, instead of -2.
            const float shifted = std::fmod(t + kLoop - 2.0f * static_cast<float>(layer), kLoop);
            const int chord = static_cast<int>(shifted / kChord);
            const float local = shifted - static_cast<float>(chord) * kChord;
            // Squared sines half a chord apart sum to one: at t = 1 s both layers are at 0.5. Each
            // layer is silent when its chord changes, so the switch makes no click.
            const float env = std::pow(std::sin(3.14159265f * local / kChord), 2.0f);
            // Time since the chord began, counted on the loop, keeps each tone's phase whole.
            const float since = local;
            for (int k = 0; k < 3; ++k) {
                // The second layer is one chord ahead in the table and an octave higher, so it
                // brings in each new chord 2 s before the lower layer follows.
                const float f = chords[(chord + layer) % 4][k] * (layer ? 1.0f : 0.5f);
                v += env * (std::sin(kTwoPi * f * since) + 0.2f * std::sin(2.0f * kTwoPi * f * since));
            }
        }
        b.s[i] = v;
    }
    // The ends are left unfaded because the upper layer is at full swell where the loop wraps; a
    // fade there would be heard as a dip every 16 s.
    b.normalize(0.22f);
    return b.s;
}

}  // namespace

// Entries are generators called with a rate, so those needing more arguments, jingle() and
// growl(), are wrapped in lambdas that fix them.
void registerCalls(SoundLibrary& clips) {
    clips.add("gunshot", gunshot, 1.0f, SoundKind::Shot);
    clips.add("gunshot_echo", gunshotEcho, 1.0f, SoundKind::Echo);
    // Entries without a level and kind take the defaults of SoundLibrary::add.
    clips.add("click", click);
    clips.add("clock_tick", clockTick);
    clips.add("impact", impact, 1.0f, SoundKind::Strike);
    clips.add("mission_complete", [](int r) { return jingle(r, true); });
    clips.add("mission_failed", [](int r) { return jingle(r, false); });
    clips.add("wolf_call", wolfCall, 1.0f, SoundKind::Call);
    clips.add("stag_call", [](int r) { return growl(r, 2.0f, 95.0f, 60.0f, 9.0f, 21); }, 1.0f, SoundKind::Call);
    clips.add("rabbit_call", rabbitCall, 1.0f, SoundKind::Call);
    clips.add("boar_call", boarCall, 1.0f, SoundKind::Call);
    clips.add("duck_call", duckCall, 1.0f, SoundKind::Call);
    clips.add("eagle_call", eagleCall, 1.0f, SoundKind::Call);
    clips.add("lion_call", [](int r) { return growl(r, 2.2f, 70.0f, 70.0f, 14.0f, 31); }, 1.0f, SoundKind::Call);
    clips.add("bear_call", [](int r) { return growl(r, 1.6f, 62.0f, 20.0f, 25.0f, 41); }, 1.0f, SoundKind::Call);
    // A charge starting: short, low and rising.
    clips.add("growl", [](int r) { return growl(r, 1.1f, 55.0f, 45.0f, 22.0f, 51); }, 1.0f, SoundKind::Call);
    // Under everything else, at half loudness unless assets.json says otherwise.
    clips.add("music_loop", musicLoop, 0.5f, SoundKind::Music);
    registerMusic(clips);
    registerWorldSounds(clips);
}

}  // namespace tl::game
