// The mixer rendered into a buffer, no device: flat sounds as they were, and
// placed ones heard from where they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/mixer.hpp"
#include "engine/audio/sound_stage.hpp"

namespace tl {
namespace {

// The clips are built so that a sample tells where it came from: "ramp" has four different values,
// and "half" gives 0.5 * 0.5 = 0.25 once its clip volume is applied. Sources are known to the
// mixer by address, so the values of `a` and `b` do not matter.
class MixerTest : public ::testing::Test {
protected:
    Mixer mixer{1000};
    int a = 0, b = 0;  // two sound sources
    // Room for 16 stereo frames; a test that mixes more than that into it would write past the
    // end.
    std::vector<float> out = std::vector<float>(2 * 16);

    void SetUp() override {
        mixer.setMasterVolume(1.0f);
        mixer.addClip("ramp", {0.1f, 0.2f, 0.3f, 0.4f}, 1.0f);
        mixer.addClip("half", {0.5f, 0.5f}, 0.5f);
    }
    // Channels are interleaved: frame 2 has its left sample at index 4 and its right one at 5.
    float left(int frame) const { return out[static_cast<size_t>(2 * frame)]; }
};

TEST_F(MixerTest, PlaysClipsOnBothChannelsAndEndsThem) {
    // The first flag asks for a one-shot laid over the source's main sound, the second for a loop.
    // With both false this is a main sound that plays once.
    mixer.play(&a, "ramp", false, false);
    EXPECT_TRUE(mixer.isPlaying(&a));
    mixer.mix(out.data(), 3);
    EXPECT_FLOAT_EQ(left(0), 0.1f);
    EXPECT_FLOAT_EQ(out[1], 0.1f);
    EXPECT_FLOAT_EQ(left(2), 0.3f);
    EXPECT_TRUE(mixer.isPlaying(&a));
    // One sample of the four is left. The block holds 0.4 and then silence, which also shows that
    // `mix` overwrites the buffer, and the finished voice is dropped within the same call.
    mixer.mix(out.data(), 3);
    EXPECT_FLOAT_EQ(left(0), 0.4f);
    EXPECT_FLOAT_EQ(left(1), 0.0f);
    EXPECT_FALSE(mixer.isPlaying(&a));
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST_F(MixerTest, LoopsWrapAndOneShotsAddOverTheMainSound) {
    mixer.play(&a, "ramp", false, true);
    mixer.play(&a, "half", true, false);
    // Six frames of a four-frame loop: frame 4 is the first sample again. The one-shot lasts two
    // frames, so 0.25 is added to frames 0 and 1 and is gone by frame 2.
    mixer.mix(out.data(), 6);
    EXPECT_FLOAT_EQ(left(0), 0.1f + 0.25f);
    EXPECT_FLOAT_EQ(left(1), 0.2f + 0.25f);
    EXPECT_FLOAT_EQ(left(2), 0.3f);
    EXPECT_FLOAT_EQ(left(4), 0.1f) << "the loop starts again";
    EXPECT_TRUE(mixer.isPlaying(&a));
}

TEST_F(MixerTest, ASourcesVolumeScalesItsClipAndIsKeptInRange) {
    // The volume is held to 0..1, so 2.0 plays the first sample at 0.1 and not 0.2. NaN has to be
    // handled apart, since it fails ordinary comparisons; it must come out as silence.
    const struct {
        float volume, expected;
    } cases[] = {{0.5f, 0.05f}, {0.0f, 0.0f}, {2.0f, 0.1f}, {-1.0f, 0.0f}, {std::nanf(""), 0.0f}};
    for (const auto& c : cases) {
        // A new mixer for each case, or the one-shots of earlier cases would still be sounding and
        // add to this one.
        Mixer m(48000);
        m.setMasterVolume(1.0f);
        m.addClip("ramp", {0.1f, 0.2f}, 1.0f);
        m.play(&a, "ramp", true, false, c.volume);
        m.mix(out.data(), 1);
        EXPECT_FLOAT_EQ(left(0), c.expected) << c.volume;
    }
}

TEST_F(MixerTest, StopEndsTheMainSoundOnlyAndPlayReplacesIt) {
    mixer.play(&a, "ramp", false, true);
    mixer.play(&a, "half", true, false);
    mixer.stop(&a);
    EXPECT_FALSE(mixer.isPlaying(&a));
    // Two frames use up the whole one-shot, so the next block holds the sounds of `b` alone. Had
    // "ramp" not been replaced there, that block would start at 0.1 + 0.25 = 0.35.
    mixer.mix(out.data(), 2);
    EXPECT_FLOAT_EQ(left(0), 0.25f) << "the one-shot goes on";
    mixer.play(&b, "ramp", false, true);
    mixer.play(&b, "half", false, false);
    mixer.mix(out.data(), 1);
    EXPECT_FLOAT_EQ(left(0), 0.25f) << "the second clip replaced the first";
}

TEST_F(MixerTest, UnknownClipsAreSilentAndLoudMixesAreSqueezed) {
    mixer.play(&a, "ramp", false, true);
    mixer.play(&a, "nothing", false, false);
    EXPECT_FALSE(mixer.isPlaying(&a)) << "an unknown clip replaces the main sound with silence";
    mixer.mix(out.data(), 4);
    EXPECT_FLOAT_EQ(left(0), 0.0f);
    mixer.addClip("loud", {1.0f, 1.0f}, 1.0f);
    // Five full-scale sounds add up to 5.0. The output has to stay within 1.0 and still be loud,
    // so turning the mix down to a whisper would fail too.
    for (int i = 0; i < 5; ++i) mixer.play(&b, "loud", true, false);
    mixer.mix(out.data(), 1);
    EXPECT_LE(left(0), 1.0f);
    EXPECT_GT(left(0), 0.8f);
}

TEST_F(MixerTest, VoicesAreBoundedAndMainSoundsKeepTheirPlace) {
    mixer.play(&a, "ramp", false, true);
    // Asks for ten more one-shots than there are voices. The main sound was started first, so it
    // would be lost if the mixer simply gave up its oldest voice.
    for (size_t i = 0; i < Mixer::kMaxVoices + 10; ++i) mixer.play(&b, "half", true, false);
    EXPECT_EQ(mixer.voiceCount(), Mixer::kMaxVoices);
    EXPECT_TRUE(mixer.isPlaying(&a));
}

// --- Placed sounds -----------------------------------------------------------

constexpr int kRate = 48000;

// A steady tone of a kind, rendered for a listener at the origin facing +Z.
class PlacedTest : public ::testing::Test {
protected:
    // Held by pointer so that a test can call `SetUp` again in the middle and go on with a mixer
    // that has no history.
    std::unique_ptr<Mixer> mixer;
    int source = 0;

    // A new mixer holding the tones.
    void SetUp() override {
        mixer = std::make_unique<Mixer>(kRate);
        std::vector<float> tone(kRate);
        // One second of 440 Hz is a whole number of cycles, so the loop joins without a click.
        // With a peak of 0.5 its RMS is 0.5 / sqrt(2), about 0.354.
        for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(6.2831853f * 440.0f * static_cast<float>(i) / kRate);
        for (SoundKind kind : {SoundKind::Step, SoundKind::Call, SoundKind::Interface, SoundKind::Music, SoundKind::Ambience})
            mixer->addClip(name(kind), tone, 1.0f, kind);
        mixer->setMasterVolume(1.0f);
    }
    static std::string name(SoundKind kind) { return "tone" + std::to_string(static_cast<int>(kind)); }

    struct Levels {
        double left, right;  // RMS
    };
    // The loudness of the clip heard from `at`, over a tenth of a second after the first.
    Levels heard(SoundKind kind, const Vec3& at, bool placed = true) {
        // The place is set before the sound starts, so the first block is already heard from
        // there. The sound loops and cannot run out while it is measured.
        if (placed) mixer->place(&source, at);
        mixer->play(&source, name(kind), false, true);
        return render(kRate / 10);
    }
    // Mixes twice and measures the second pass, so a call moves the mixer on by twice `frames`:
    // `render(kRate)` takes two seconds of sound, not one.
    Levels render(int frames) {
        std::vector<float> out(2 * static_cast<size_t>(frames));
        mixer->mix(out.data(), frames);  // the ramps and filters settle
        mixer->mix(out.data(), frames);
        double l = 0, r = 0;
        for (int f = 0; f < frames; ++f) l += out[2 * f] * out[2 * f], r += out[2 * f + 1] * out[2 * f + 1];
        return {std::sqrt(l / frames), std::sqrt(r / frames)};
    }
    // Compares amplitudes, hence the factor 20: twice the level is about 6 dB.
    static double dB(double a, double b) { return 20.0 * std::log10(a / b); }
};

TEST_F(PlacedTest, TheSideASourceIsOnIsLouderAsTheListenerTurns) {
    const struct {
        const char* what;
        Vec3 at;
        float listenerYaw;  // degrees about +Y
        bool leftLouder;
    } cases[] = {
        {"90 degrees to the left", {-20.0f, 0.0f, 0.0f}, 0.0f, true},
        {"90 degrees to the right", {20.0f, 0.0f, 0.0f}, 0.0f, false},
        {"ahead, listener turned right", {0.0f, 0.0f, 20.0f}, 90.0f, true},
        {"ahead, listener turned left", {0.0f, 0.0f, 20.0f}, -90.0f, false},
    };
    for (const auto& c : cases) {
        // With yaw 0 the listener faces +Z and has +X on the right. A yaw of 90 turns the face to
        // +X, which leaves a source at +Z on the left.
        mixer->setListener(Vec3(0.0f), glm::angleAxis(glm::radians(c.listenerYaw), kUp));
        const Levels l = heard(SoundKind::Call, c.at);
        const double louder = c.leftLouder ? dB(l.left, l.right) : dB(l.right, l.left);
        EXPECT_GE(louder, 6.0) << c.what;
    }
}

TEST_F(PlacedTest, AheadBothEarsAlikeAndAnUnplacedSourceIsHeardFlat) {
    const Levels ahead = heard(SoundKind::Call, {0.0f, 0.0f, 30.0f});
    EXPECT_NEAR(dB(ahead.left, ahead.right), 0.0, 0.1);
    mixer->stop(&source);
    mixer->forget(&source);
    // `heard` does place the source, 50 m to the left. Both channels still carry the tone's full
    // RMS, so it is the clip's kind that makes it flat.
    const Levels flat = heard(SoundKind::Interface, {-50.0f, 0.0f, 0.0f});
    EXPECT_NEAR(flat.left, 0.5 / std::sqrt(2.0), 1e-3) << "an interface sound is not placed";
    EXPECT_NEAR(flat.right, flat.left, 1e-6);
}

TEST_F(PlacedTest, LoudnessFallsWithDistanceByTheClipsKind) {
    const struct {
        SoundKind kind;
        double minDrop, maxDrop;  // dB from 5 m to 100 m
    } cases[] = {{SoundKind::Step, 20.0, 1000.0}, {SoundKind::Call, 0.0, 10.0}, {SoundKind::Interface, -0.01, 0.01}};
    for (const auto& c : cases) {
        double level[2];
        int i = 0;
        for (float metres : {5.0f, 100.0f}) {
            // Rebuilds the mixer so that neither the voice nor the smoothing from the nearer
            // distance leaks into the farther one.
            SetUp();
            const Levels l = heard(c.kind, {0.0f, 0.0f, metres});
            // The floor keeps the logarithm finite when a sound is silent at 100 m. From a level
            // of 1 down to 1e-12 is 240 dB, still below the upper bound given for steps.
            level[i++] = std::max(l.left + l.right, 1e-12);
        }
        const double drop = dB(level[0], level[1]);
        EXPECT_GE(drop, c.minDrop) << static_cast<int>(c.kind);
        EXPECT_LE(drop, c.maxDrop) << static_cast<int>(c.kind);
    }
}

TEST_F(PlacedTest, FarSourcesAreDuller) {
    // White noise at 20 m and 800 m, its loudness made up: the far one keeps less of its top.
    std::vector<float> noise(kRate);
    uint32_t s = 1;
    // A linear congruential generator with a fixed start, so each run gets the same noise. It
    // relies on unsigned wrap-around; the upper 24 bits fit a float exactly and are scaled to
    // -1..1, with 1 left out.
    for (float& v : noise) s = s * 1664525u + 1013904223u, v = static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
    double top[2];
    int i = 0;
    for (float metres : {20.0f, 800.0f}) {
        Mixer m(kRate);
        m.setMasterVolume(1.0f);
        m.addClip("noise", noise, 1.0f, SoundKind::Shot);
        m.place(&source, {0.0f, 0.0f, metres});
        m.play(&source, "noise", false, true);
        std::vector<float> out(2 * 4800);
        m.mix(out.data(), 4800);
        m.mix(out.data(), 4800);
        double all = 0, diff = 0;
        // The change from one sample to the next is largest for high frequencies. Dividing its
        // energy by the total cancels the plain loss of loudness with distance, leaving a measure
        // of brightness. Starts at 1 because the frame before is read.
        for (size_t f = 1; f < 4800; ++f) all += out[2 * f] * out[2 * f], diff += std::pow(out[2 * f] - out[2 * f - 2], 2);
        top[i++] = diff / all;  // the share of the top in the loudness
    }
    EXPECT_LT(top[1], 0.5 * top[0]);
}

TEST_F(PlacedTest, TheSettingsSilenceTheirOwnSoundsOnly) {
    // Ambience and interface sounds follow the effects gain; of the kinds tried here, music alone
    // follows the music gain.
    const struct {
        float effects, music;
        SoundKind kind;
        bool heard;
    } cases[] = {{0, 1, SoundKind::Call, false},     {0, 1, SoundKind::Ambience, false},
                 {0, 1, SoundKind::Interface, false}, {0, 1, SoundKind::Music, true},
                 {1, 0, SoundKind::Music, false},     {1, 0, SoundKind::Ambience, true},
                 {1, 0, SoundKind::Call, true}};
    for (const auto& c : cases) {
        SetUp();
        mixer->setBusGains(c.effects, c.music);
        mixer->play(&source, name(c.kind), false, true);
        // Four seconds pass in these two calls, so a sound that is still quiet afterwards is
        // silenced and not just fading in.
        render(kRate);  // music and ambience fade in over seconds
        render(kRate);
        const Levels l = render(kRate / 10);
        EXPECT_EQ(l.left > 1e-4, c.heard) << "FX " << c.effects << " Music " << c.music << " kind "
                                          << static_cast<int>(c.kind);
    }
}

TEST_F(PlacedTest, MusicFadesOutAndTheSamePieceIsTakenUpAgain) {
    mixer->play(&source, name(SoundKind::Music), false, true);
    render(kRate);
    render(kRate);
    const double full = render(kRate / 10).left;
    // The source counts as stopped at once while its voice fades on. The level taken next covers
    // 0.1 to 0.2 s after the stop.
    mixer->stop(&source);
    EXPECT_FALSE(mixer->isPlaying(&source));
    const double fading = render(kRate / 10).left;
    EXPECT_GT(fading, 0.2 * full) << "a crossfade, not a cut";
    EXPECT_LT(fading, full);
    // The next screen's source plays the same piece: it goes on, not from the start.
    int next = 0;
    mixer->play(&next, name(SoundKind::Music), false, true);
    // One voice, not two: the fading one was handed to the new source. A second voice would double
    // the piece against itself.
    EXPECT_EQ(mixer->voiceCount(), 1u);
    EXPECT_TRUE(mixer->isPlaying(&next));
    render(2 * kRate);
    EXPECT_NEAR(render(kRate / 10).left, full, 0.01 * full) << "back at its full loudness";
    // Another piece: the two cross, the old one gone once faded.
    mixer->addClip("other", std::vector<float>(kRate, 0.1f), 1.0f, SoundKind::Music);
    mixer->play(&next, "other", false, true);
    EXPECT_EQ(mixer->voiceCount(), 2u);
    render(2 * kRate);
    EXPECT_EQ(mixer->voiceCount(), 1u);
}

// --- Echoes ------------------------------------------------------------------

TEST(Echoes, ComeBackFromTheTwoNearestEdgesAfterTheWayThereAndBack) {
    const Vec2 low{0.0f, 0.0f}, high{500.0f, 500.0f};
    // Distances run along x and z; the height is ignored. From (480, 30) in a 500 by 500 field the
    // edges are 480, 20, 30 and 470 away, so the two echoes belong to 20 and 30, nearest first.
    const struct {
        Vec3 from;
        float first, second;  // metres to the nearest edges
    } cases[] = {{{100.0f, 0.0f, 250.0f}, 100.0f, 250.0f}, {{250.0f, 0.0f, 450.0f}, 50.0f, 250.0f},
                 {{480.0f, 0.0f, 30.0f}, 20.0f, 30.0f}};
    for (const auto& c : cases) {
        const std::vector<Echo> echoes = fieldEchoes(c.from, low, high);
        ASSERT_EQ(echoes.size(), 2u);
        EXPECT_NEAR(echoes[0].delay, 2.0f * c.first / kSpeedOfSound, 1e-4f);
        EXPECT_NEAR(echoes[1].delay, 2.0f * c.second / kSpeedOfSound, 1e-4f);
        // The echo sounds from a point as far off as the edge itself, while its delay counts the
        // way twice: an edge at 100 m means 200 m of travel.
        EXPECT_NEAR(glm::length(echoes[0].at - c.from), c.first, 1e-3f);
        EXPECT_GT(echoes[0].volume, 0.0f);
        EXPECT_LE(echoes[0].volume, 1.0f);
    }
    EXPECT_TRUE(fieldEchoes({-5.0f, 0.0f, 10.0f}, low, high).empty()) << "outside the field";
}

TEST(Echoes, TheMixerStartsADelayedSoundOnItsTime) {
    for (float delay : {0.1f, 0.35f, 1.2f}) {
        Mixer m(kRate);
        m.addClip("click", std::vector<float>(100, 1.0f), 1.0f, SoundKind::Shot);
        // The 10 m to the listener add no delay of their own; the start is set by the `delay`
        // argument alone.
        m.playAt("click", {0.0f, 0.0f, 10.0f}, 1.0f, delay);
        std::vector<float> out(2 * 2 * kRate);
        int first = -1;
        // Blocks of 512 make these sounds start inside a block: 0.1 s is frame 4800, which is
        // frame 192 of block 9. Rounding to block starts would fail. `first` stays -1 if nothing
        // is heard.
        for (int block = 0; block < 2 * kRate / 512 && first < 0; ++block) {
            m.mix(out.data(), 512);
            for (int f = 0; f < 512 && first < 0; ++f)
                if (out[2 * f] > 0.01f) first = block * 512 + f;
        }
        EXPECT_EQ(first, static_cast<int>(delay * kRate)) << delay;
    }
}

}  // namespace
}  // namespace tl
