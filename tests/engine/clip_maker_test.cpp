// Clips made aside (engine/audio/clip_maker.hpp): what plays is what plays
// when every clip is made first, each clip is made once however many ask for
// it at once, and a maker stopped half-way leaves a sound mixer.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/clip_maker.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/audio/mixing_audio.hpp"
#include "engine/audio/sound_library.hpp"

namespace tl {
namespace {

constexpr int kRate = 8000;

// A few clips of each kind, each counting how often it is made.
struct Clips {
    SoundLibrary library;
    std::vector<std::string> names{"beep", "hum", "tune", "given"};
    std::shared_ptr<std::atomic<int>[]> made{new std::atomic<int>[4]{}};

    Clips() {
        auto tone = [made = made](int index, float freq, float seconds) {
            return [=](int rate) {
                ++made[index];
                std::vector<float> s(static_cast<size_t>(seconds * static_cast<float>(rate)));
                for (size_t i = 0; i < s.size(); ++i)
                    s[i] = 0.5f * std::sin(6.2831853f * freq * static_cast<float>(i) / static_cast<float>(rate));
                return s;
            };
        };
        library.add("beep", tone(0, 880.0f, 0.05f), 0.8f, SoundKind::Interface);
        library.add("hum", tone(1, 110.0f, 0.5f), 1.0f, SoundKind::Ambience);
        library.add("tune", tone(2, 440.0f, 2.0f), 0.35f, SoundKind::Music);
        library.add("given", std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}, 2 * kRate, 0.5f, SoundKind::Call);
    }
    int timesMade(const std::string& name) const {
        for (size_t i = 0; i < 3; ++i)
            if (names[i] == name) return made[i];
        return -1;
    }
};

// Each clip played on its own source and the mix of the first frames.
std::vector<float> playAll(Mixer& mixer, const std::vector<std::string>& names, ClipMaker* maker) {
    static int sources[8];
    for (size_t i = 0; i < names.size(); ++i) {
        if (maker) maker->need(names[i]);
        mixer.play(&sources[i], names[i], false, false);
    }
    std::vector<float> out(2 * 4000);
    mixer.mix(out.data(), 4000);
    return out;
}

TEST(ClipMaker, WhatPlaysIsWhatPlaysWhenEveryClipIsMadeFirst) {
    const nlohmann::json assets = {{"sounds", {{"beep", {{"volume", 0.25f}}}}}};
    Clips first, aside;
    Mixer made(kRate), madeAside(kRate);
    loadClips(made, first.library, assets);
    ClipMaker maker(madeAside, clipJobs(aside.library, assets, kRate));
    // Asked for at once, most before the maker's thread reaches them.
    EXPECT_EQ(playAll(madeAside, aside.names, &maker), playAll(made, first.names, nullptr));
    maker.finish();
    for (const std::string& name : aside.names) {
        EXPECT_TRUE(madeAside.hasClip(name)) << name;
        if (aside.timesMade(name) >= 0) {
            EXPECT_EQ(aside.timesMade(name), 1) << name << " is made once";
        }
    }
    maker.need("no_such_clip");  // not one of its clips: nothing to wait for
}

TEST(ClipMaker, EachClipIsMadeOnceHoweverManyAskAtOnce) {
    Clips clips;
    Mixer mixer(kRate);
    ClipMaker maker(mixer, clipJobs(clips.library, nlohmann::json::object(), kRate));
    std::vector<std::thread> askers;
    for (int t = 0; t < 4; ++t)
        askers.emplace_back([&, t] {
            for (size_t k = 0; k < clips.names.size(); ++k) {
                const std::string& name = clips.names[(k + static_cast<size_t>(t)) % clips.names.size()];
                maker.need(name);
                EXPECT_TRUE(mixer.hasClip(name)) << name << " is in the mixer once need returns";
            }
        });
    for (std::thread& t : askers) t.join();
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(clips.timesMade(clips.names[i]), 1) << clips.names[i];
}

TEST(ClipMaker, StoppedHalfWayItLeavesTheMixerSound) {
    Clips clips;
    Mixer mixer(kRate);
    { ClipMaker maker(mixer, clipJobs(clips.library, nlohmann::json::object(), kRate)); }
    // Whatever it made is whole; the rest is simply not there.
    int source = 0;
    for (const std::string& name : clips.names) mixer.play(&source, name, true, false);
    std::vector<float> out(2 * 64);
    mixer.mix(out.data(), 64);
    for (float v : out) EXPECT_TRUE(std::isfinite(v));
}

TEST(ClipMaker, TheMixingBackendPlaysAClipAsItIsAskedFor) {
    Clips clips;
    MixingAudio audio(kRate);
    audio.setClips(&clips.library);
    audio.makeClipsAside(nlohmann::json::object());
    int source = 0;
    audio.play(&source, SoundRef{"tune"}, false, true);
    EXPECT_TRUE(audio.isPlaying(&source)) << "the music, made last aside, is there when played";
    audio.setAmbience(0, SoundRef{"hum"}, 1.0f);
    audio.playAt(SoundRef{"given"}, Vec3{0.0f}, 1.0f);
    EXPECT_EQ(audio.mixer()->voiceCount(), 3u);
}

}  // namespace
}  // namespace tl
