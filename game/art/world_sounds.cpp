// The sounds of the field made in code: the worlds' ambience (loops and the
// calls drawn around the listener), the gun's works, strikes and footsteps.
#include <cmath>
#include <cstdint>

#include "engine/audio/sound_library.hpp"
#include "engine/audio/synth.hpp"
#include "game/art/art.hpp"

namespace tl::game {

namespace {

using namespace tl::synth;

// Wind: noise through two low-passes at `cutoff`, swelling over `swell` seconds
// by `gust` (0 steady, 1 gusts that nearly die away between).
std::vector<float> wind(int rate, float seconds, float cutoff, float gust, float swell, uint32_t seed) {
    Buffer b(rate, seconds + 1.0f);
    Noise n(seed);
    LowPass a(cutoff, rate), c(cutoff, rate);
    for (size_t i = 0; i < b.s.size(); ++i) {
        const float t = b.t(i);
        const float wave = std::sin(kTwoPi * t / swell) * std::sin(kTwoPi * t / (swell * 0.37f) + 1.0f);
        b.s[i] = c(a(n.next())) * (1.0f - 0.5f * gust + 0.5f * gust * wave);
    }
    b.loopSeam(1.0f);
    b.normalize(0.6f);
    return b.s;
}

// Leaves in the trees: a band of noise shaken by a slow, uneven flutter.
std::vector<float> leaves(int rate) {
    Buffer b(rate, 13.0f);
    Noise n(61), flutter(62);
    LowPass top(3500, rate), bottom(700, rate), slow(2.5f, rate);
    for (size_t i = 0; i < b.s.size(); ++i) {
        const float x = top(n.next());
        const float shake = std::abs(slow(flutter.next())) * 25.0f;
        b.s[i] = (x - bottom(x)) * std::min(1.0f, 0.2f + shake);
    }
    b.loopSeam(1.0f);
    b.normalize(0.5f);
    return b.s;
}

// A far bird: a few quick chirps, up and down.
std::vector<float> birdFar(int rate) {
    Buffer b(rate, 1.3f);
    const float starts[] = {0.0f, 0.16f, 0.3f, 0.62f, 0.78f};
    for (int k = 0; k < 5; ++k) {
        const float top = 3600.0f + 500.0f * static_cast<float>(k % 3);
        glide(
            b, starts[k] + 0.02f, 0.09f, [=](float t) { return top + 1800.0f * std::sin(3.14159f * t / 0.09f); },
            [](float t) { return 0.4f * bell(t, 0.09f, 0.01f); }, {1.0f, 0.15f});
    }
    b.normalize(0.6f);
    b.edges();
    return b.s;
}

// Crickets: three of them, each a train of short pulses at its own pace.
std::vector<float> crickets(int rate) {
    Buffer b(rate, 9.0f);
    const struct {
        float pitch, every, offset, amp;
    } singers[] = {{4600.0f, 0.52f, 0.0f, 0.4f}, {4300.0f, 0.61f, 0.2f, 0.3f}, {4900.0f, 0.47f, 0.35f, 0.22f}};
    for (const auto& c : singers)
        for (float t = c.offset; t < 8.9f; t += c.every)
            for (int pulse = 0; pulse < 3; ++pulse)
                note(b, t + 0.022f * static_cast<float>(pulse), 0.016f, c.pitch, c.amp, {1.0f, 0.1f}, 0.002f, 0.006f);
    b.loopSeam(0.5f);
    b.normalize(0.5f);
    return b.s;
}

// An owl far off: hoo, hoo-hoo.
std::vector<float> owl(int rate) {
    Buffer b(rate, 2.2f);
    const float starts[] = {0.05f, 0.75f, 1.15f};
    for (float s : starts)
        glide(
            b, s, 0.34f, [](float t) { return 390.0f - 60.0f * t; }, [](float t) { return 0.5f * bell(t, 0.34f, 0.06f); },
            {1.0f, 0.12f, 0.05f});
    Noise n(71);
    burst(b, n, 0.05f, 1.5f, 0.03f, 900, 0, 0.05f, 0.6f);
    b.normalize(0.6f);
    b.edges();
    return b.s;
}

// A tree creaking in the cold: a slow rubbing tone, shaken as wood sticks and slips.
std::vector<float> treeCreak(int rate) {
    Buffer b(rate, 1.6f);
    glide(
        b, 0.05f, 1.4f, [](float t) { return 130.0f + 50.0f * std::sin(3.14159f * t / 1.4f); },
        [](float t) {
            const float stick = 0.5f + 0.5f * std::sin(kTwoPi * 23.0f * t) * std::sin(kTwoPi * 3.0f * t);
            return bell(t, 1.4f, 0.2f) * stick;
        },
        {0.6f, 0.8f, 0.7f, 0.5f, 0.4f, 0.3f, 0.2f, 0.15f});
    b.normalize(0.6f);
    b.edges();
    return b.s;
}

// A metal clack: a hard tick with a short ring.
void clack(Buffer& b, Noise& n, float at, float amp, float ring) {
    burst(b, n, at, 0.03f, amp, 9000, 1500, 0.0003f, 0.006f);
    note(b, at, 0.05f, ring, amp * 0.4f, {1.0f, 0.4f}, 0.0005f, 0.012f);
}

// The bolt worked after a shot: up, back, forward, down. It starts late, as the shot dies.
std::vector<float> boltCycle(int rate) {
    Buffer b(rate, 1.0f);
    Noise n(81);
    clack(b, n, 0.45f, 0.8f, 2700);
    burst(b, n, 0.48f, 0.14f, 0.25f, 5000, 1800, 0.02f, 0.05f);
    clack(b, n, 0.64f, 0.9f, 2200);
    burst(b, n, 0.68f, 0.12f, 0.25f, 5000, 1800, 0.02f, 0.04f);
    clack(b, n, 0.82f, 1.0f, 3100);
    b.normalize(0.7f);
    b.edges(0.0005f);
    return b.s;
}

// A reload begun: the bolt opened, two rounds pushed home.
std::vector<float> reloadOpen(int rate) {
    Buffer b(rate, 0.9f);
    Noise n(83);
    clack(b, n, 0.01f, 0.8f, 2500);
    clack(b, n, 0.14f, 0.7f, 2100);
    for (float at : {0.38f, 0.62f}) {
        burst(b, n, at, 0.08f, 0.4f, 4000, 900, 0.01f, 0.03f);
        clack(b, n, at + 0.07f, 0.6f, 1700);
    }
    b.normalize(0.7f);
    b.edges(0.0005f);
    return b.s;
}

// A reload done: the bolt forward and locked.
std::vector<float> reloadClose(int rate) {
    Buffer b(rate, 0.35f);
    Noise n(85);
    burst(b, n, 0.0f, 0.1f, 0.3f, 5000, 1800, 0.02f, 0.04f);
    clack(b, n, 0.11f, 0.9f, 2300);
    clack(b, n, 0.2f, 1.0f, 3000);
    b.normalize(0.7f);
    b.edges(0.0005f);
    return b.s;
}

// The scope's turret stepping one notch.
std::vector<float> scopeClick(int rate) {
    Buffer b(rate, 0.06f);
    Noise n(87);
    burst(b, n, 0.0f, 0.02f, 0.6f, 8000, 2500, 0.0002f, 0.002f);
    burst(b, n, 0.012f, 0.02f, 0.4f, 8000, 2500, 0.0002f, 0.002f);
    note(b, 0.0f, 0.05f, 4200, 0.2f, {1.0f}, 0.0003f, 0.006f);
    b.normalize(0.6f);
    b.edges(0.0005f);
    return b.s;
}

// A bullet in the ground: a thud and a spray of dirt.
std::vector<float> strikeGround(int rate) {
    Buffer b(rate, 0.5f);
    Noise n(89);
    float phase = 0;
    for (size_t i = 0; i < b.s.size(); ++i) {
        const float t = b.t(i);
        phase += kTwoPi * (50.0f + 60.0f * std::exp(-t / 0.02f)) / static_cast<float>(rate);
        b.s[i] = std::sin(phase) * std::exp(-t / 0.05f);
    }
    burst(b, n, 0.0f, 0.01f, 1.0f, 9000, 2000, 0.0002f, 0.002f);
    burst(b, n, 0.005f, 0.45f, 0.8f, 5000, 1200, 0.01f, 0.1f);
    b.normalize(0.8f);
    b.edges(0.0005f);
    return b.s;
}

// A soft step on grass: the heel's thud, the blades' crunch.
std::vector<float> footstep(int rate) {
    Buffer b(rate, 0.25f);
    Noise n(91);
    burst(b, n, 0.0f, 0.1f, 1.0f, 300, 0, 0.004f, 0.025f);
    burst(b, n, 0.02f, 0.2f, 0.5f, 2500, 600, 0.01f, 0.05f);
    b.normalize(0.6f);
    b.edges();
    return b.s;
}

void registerAmbience(SoundLibrary& clips) {
    clips.add("wind_grass", [](int r) { return wind(r, 14.0f, 500, 0.6f, 9.0f, 41); }, 1.0f, SoundKind::Ambience);
    clips.add("leaves", leaves, 1.0f, SoundKind::Ambience);
    clips.add("bird_far", birdFar, 1.0f, SoundKind::Ambience);
    clips.add("crickets", crickets, 1.0f, SoundKind::Ambience);
    clips.add("wind_cold", [](int r) { return wind(r, 15.0f, 320, 0.4f, 11.0f, 43); }, 1.0f, SoundKind::Ambience);
    clips.add("owl", owl, 1.0f, SoundKind::Ambience);
    clips.add("wind_gusts", [](int r) { return wind(r, 16.0f, 900, 1.2f, 7.0f, 47); }, 1.0f, SoundKind::Ambience);
    clips.add("tree_creak", treeCreak, 1.0f, SoundKind::Ambience);
    // Looks as the scene files name them in settings.look.
    clips.setAmbience("day", Ambience{{{"wind_grass", 0.2f}, {"leaves", 0.14f}},
                                      {{"bird_far", 0.8f, 3.0f, 9.0f, 30.0f, 120.0f, 8.0f}}});
    clips.setAmbience("night", Ambience{{{"crickets", 0.18f}, {"wind_cold", 0.2f}},
                                        {{"owl", 0.9f, 12.0f, 30.0f, 60.0f, 200.0f, 10.0f}}});
    clips.setAmbience("snow", Ambience{{{"wind_gusts", 0.28f}},
                                       {{"tree_creak", 0.8f, 6.0f, 16.0f, 20.0f, 80.0f, 3.0f}}});
}

}  // namespace

void registerWorldSounds(SoundLibrary& clips) {
    registerAmbience(clips);
    clips.add("bolt_cycle", boltCycle, 0.8f, SoundKind::Gun);
    clips.add("reload", reloadOpen, 0.8f, SoundKind::Gun);
    clips.add("reload_close", reloadClose, 0.8f, SoundKind::Gun);
    clips.add("scope_click", scopeClick, 0.6f, SoundKind::Gun);
    clips.add("strike_ground", strikeGround, 1.0f, SoundKind::Strike);
    clips.add("footstep", footstep, 0.5f, SoundKind::Step);
}

}  // namespace tl::game
