// The engine's sound stage with a mixing backend, rendered frame by frame: the
// listener is the view, sources are where their objects are, the world's
// ambience plays while it is held, the settings silence their own sounds, steps
// and echoes are placed where they happen.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/audio/mixing_audio.hpp"
#include "engine/audio/sound_library.hpp"
#include "engine/audio/sound_stage.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/store/key_store.hpp"
#include "engine/terrain/terrain.hpp"

namespace tl {
namespace {

// Each pass of the test loop is one engine frame and 800 rendered samples (48000 / 60), so game
// time and audio time advance together by a sixtieth of a second.
constexpr int kRate = 48000;
constexpr int kFrameSamples = kRate / 60;

// A sine that peaks at 0.5, so a full-scale copy has an RMS of about 0.35. The tones given to beds
// and looped sources last a whole number of cycles (300 Hz for 2 s is 600), so the end meets the
// start without a jump.
std::vector<float> tone(float hz, float seconds) {
    std::vector<float> s(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(6.2831853f * hz * static_cast<float>(i) / kRate);
    return s;
}

class SoundStageTest : public ::testing::Test {
protected:
    // Also called from inside tests to start over. The new engine replaces the old one, so the
    // mixer, its record of placed sounds and every object from before are gone, and references to
    // them must not be used afterwards.
    void SetUp() override {
        resetSharedState();
        registerEngineTypes();
        log::setEcho(false);
        EngineConfig config;
        auto audio = std::make_unique<MixingAudio>(kRate);
        // The engine takes ownership of the backend below, so the plain pointer has to be fetched
        // before the move. It is good for as long as this engine lives.
        mixing = audio.get();
        config.audio = std::move(audio);
        engine = std::make_unique<Engine>(std::move(config));
        SoundLibrary& clips = engine->sounds();
        for (const char* look : {"day", "night", "snow"}) {
            const std::string a = std::string(look) + "_bed", b = std::string(look) + "_call";
            clips.add(a, tone(300, 2), kRate, 1.0f, SoundKind::Ambience);
            clips.add(b, tone(900, 0.5f), kRate, 1.0f, SoundKind::Ambience);
            // A bed at half volume and a call. The 40 and 80 are the bounds the ambience test
            // checks for a call's distance.
            clips.setAmbience(look, Ambience{{{a, 0.5f}}, {{b, 1.0f, 1.0f, 2.0f, 40.0f, 80.0f, 5.0f}}});
        }
        clips.add("call", tone(500, 2), kRate, 1.0f, SoundKind::Call);
        clips.add("piece", tone(200, 2), kRate, 1.0f, SoundKind::Music);
        clips.add("step", tone(100, 0.1f), kRate, 1.0f, SoundKind::Step);
        clips.add("shot", tone(150, 0.5f), kRate, 1.0f, SoundKind::Shot);
        clips.add("shot_echo", tone(120, 0.5f), kRate, 1.0f, SoundKind::Shot);
        mixing->makeClips(nlohmann::json::object());
        // Both settings start at 1, the value at which sounds are heard. Only the test of the
        // settings themselves changes them.
        engine->keys().setInt("FX", 1);
        engine->keys().setInt("Music", 1);
        GameObject& view = engine->createObject("view");
        engine->addComponent<Camera>(view, "Camera");
        listener = &view;
    }

    struct Levels {
        // Squares of the samples are summed per ear over the last 60 frames and turned into an
        // RMS. With 4 s there are 240 frames: 0 to 179 are rendered but not counted, which leaves
        // time for sounds to start or fade, and 180 to 239 give 48000 counted samples. A run of 1
        // s counts everything.
        double left = 0, right = 0;
    };
    // Runs `seconds` of frames, holding the ambience in each when `hunt`; the loudness of the last second.
    Levels run(float seconds, bool hunt) {
        const int frames = static_cast<int>(seconds * 60);
        std::vector<float> out(2 * kFrameSamples);
        Levels l;
        int counted = 0;
        for (int i = 0; i < frames; ++i) {
            // The hold is renewed before each frame. A run without it is how the tests let the
            // ambience stop.
            if (hunt) soundStage(*engine).holdAmbience();
            engine->frame();
            mixing->render(out.data(), kFrameSamples);
            // Skips only the measuring. The block is already rendered, so the mixer never falls
            // behind the engine.
            if (i < frames - 60) continue;
            for (int f = 0; f < kFrameSamples; ++f) l.left += out[2 * f] * out[2 * f], l.right += out[2 * f + 1] * out[2 * f + 1];
            counted += kFrameSamples;
        }
        // The floor of 1 keeps a run of no frames from dividing by zero, and its levels are then
        // 0.
        l.left = std::sqrt(l.left / std::max(counted, 1));
        l.right = std::sqrt(l.right / std::max(counted, 1));
        return l;
    }
    // Gives back a source that is placed but silent. The caller names the clip or the steps and
    // starts it.
    AudioSource& source(const char* name, const Vec3& at) {
        GameObject& o = engine->createObject(name);
        o.setPosition(at);
        return engine->addComponent<AudioSource>(o, "AudioSource");
    }

    std::unique_ptr<Engine> engine;
    // This and the listener point at things the engine owns, so both are set anew whenever SetUp
    // replaces it.
    MixingAudio* mixing = nullptr;
    GameObject* listener = nullptr;
};

TEST_F(SoundStageTest, EachWorldsAmbiencePlaysWhileTheHuntRunsAndStopsWithIt) {
    for (const char* look : {"day", "night", "snow"}) {
        // The record of placed sounds grows over all three looks, so each look judges only the
        // entries added since this count.
        const size_t before = mixing->placed().size();
        engine->setSceneSettings(Json{{"look", look}});
        EXPECT_GT(run(4.0f, true).left, 0.05) << look << " plays while held";
        EXPECT_EQ(mixing->ambience(), std::vector<std::string>{std::string(look) + "_bed"});
        const size_t calls = mixing->placed().size();
        EXPECT_GE(calls - before, 2u) << look << ": calls now and then";
        for (size_t i = before; i < calls; ++i) {
            const auto& p = mixing->placed()[i];
            EXPECT_EQ(p.clip, std::string(look) + "_call");
            // Distance on the ground from the world's origin, which is the distance from the
            // listener because the view is never moved here.
            const float d = glm::length(Vec2(p.at.x, p.at.z));
            EXPECT_GE(d, 40.0f);
            EXPECT_LE(d, 80.0f);
        }
        EXPECT_LT(run(4.0f, false).left, 1e-4) << look << " stops with the hunt";
        EXPECT_TRUE(mixing->ambience().empty());
        EXPECT_EQ(mixing->placed().size(), calls) << "no calls once stopped";
        engine->setSceneSettings(Json::object());
    }
    engine->setSceneSettings(Json{{"look", "moon"}});
    EXPECT_LT(run(1.0f, true).left, 1e-4) << "a look without ambience is quiet";
}

// Both runs use the engine's default seed, as the config names none. The places must match
// exactly, not nearly.
TEST_F(SoundStageTest, TheSameSeedDrawsTheSameCalls) {
    engine->setSceneSettings(Json{{"look", "day"}});
    run(6.0f, true);
    // A copy, since SetUp destroys the mixer that holds the list.
    const auto first = mixing->placed();
    SetUp();
    engine->setSceneSettings(Json{{"look", "day"}});
    run(6.0f, true);
    ASSERT_EQ(mixing->placed().size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(mixing->placed()[i].at, first[i].at);
}

TEST_F(SoundStageTest, FxSilencesEffectsAndAmbienceAndMusicTheMusic) {
    const struct {
        int fx, music;
        const char* playing;  // "ambience", or a clip on a source
        bool heard;
    } cases[] = {{0, 1, "ambience", false}, {0, 1, "call", false}, {0, 1, "piece", true},
                 {1, 0, "piece", false},    {1, 0, "ambience", true}, {1, 0, "call", true},
                 {2, 2, "piece", false}};
    // A fresh engine for each case, so no sound or setting carries over. The last case shows that
    // 2 silences music just as 0 does.
    for (const auto& c : cases) {
        SetUp();
        engine->keys().setInt("FX", c.fx);
        engine->keys().setInt("Music", c.music);
        engine->setSceneSettings(Json{{"look", "day"}});
        const bool ambience = std::string(c.playing) == "ambience";
        if (!ambience) {
            AudioSource& s = source("s", {0.0f, 0.0f, 10.0f});
            s.clip.name = c.playing;
            s.loop = true;
            s.Play();
        }
        // The ambience is held only when it is the thing under test. Otherwise the day bed would
        // be heard and hide a silenced source.
        EXPECT_EQ(run(4.0f, ambience).left > 1e-3, c.heard) << c.playing << " FX " << c.fx << " Music " << c.music;
    }
}

TEST_F(SoundStageTest, ASourceIsHeardFromItsObjectAsTheViewTurns) {
    AudioSource& s = source("wolf", {-20.0f, 0.0f, 0.0f});
    s.clip.name = "call";
    s.loop = true;
    s.Play();
    Levels l = run(1.0f, false);
    // 6 dB means the near ear gets about twice the amplitude of the far one (20 * log10(2) =
    // 6.02).
    EXPECT_GT(20 * std::log10(l.left / l.right), 6.0) << "on the left";
    s.gameObject().setPosition({20.0f, 0.0f, 0.0f});
    l = run(1.0f, false);
    EXPECT_GT(20 * std::log10(l.right / l.left), 6.0) << "it moved to the right";
    listener->setRotation(glm::angleAxis(glm::radians(180.0f), kUp));
    l = run(1.0f, false);
    EXPECT_GT(20 * std::log10(l.left / l.right), 6.0) << "the view turned round";
    // Another view comes first (as the bullet camera does), and goes.
    GameObject& other = engine->createObject("other view");
    // The new view stands at the origin unturned, so the source at x = 20 is on its right again,
    // while the first view, still turned round, has it on the left. The side therefore tells which
    // view is listening.
    auto& camera = engine->addComponent<Camera>(other, "Camera");
    camera.priority = 1;
    l = run(1.0f, false);
    EXPECT_GT(20 * std::log10(l.right / l.left), 6.0) << "heard from the other view";
    camera.setEnabled(false);
    l = run(1.0f, false);
    EXPECT_GT(20 * std::log10(l.left / l.right), 6.0) << "back to the first view";
}

// 48 moves of 0.125 m make 6 m, so a stride of 1 m gives a step every eighth frame, six in all.
// Eighths are exact in binary, so no rounding can lose the last one.
TEST_F(SoundStageTest, AWalkingSourceStepsEachStrideAndAJumpIsNoStep) {
    AudioSource& s = source("boar", {0.0f, 0.0f, 0.0f});
    s.steps.name = "step";
    s.stride = 1.0f;
    engine->frame();
    for (int i = 1; i <= 48; ++i) {
        s.gameObject().setPosition({0.0f, 0.0f, 0.125f * static_cast<float>(i)});  // 7.5 m/s
        engine->frame();
    }
    EXPECT_EQ(mixing->placed().size(), 6u);
    // The tolerance is less than one frame's 0.125 m, so a step placed a frame early, at 5.875,
    // would fail.
    EXPECT_NEAR(mixing->placed().back().at.z, 6.0f, 0.11f) << "at its feet";
    // Over 200 m in a single frame, which would be some two hundred strides if it counted as
    // walking.
    s.gameObject().setPosition({200.0f, 0.0f, 0.0f});
    engine->frame();
    EXPECT_EQ(mixing->placed().size(), 6u) << "set down elsewhere, not walked";
}

TEST_F(SoundStageTest, AShotEchoesOffTheTerrainsEdgesAfterTheWayThereAndBack) {
    GameObject& field = engine->createObject("field");
    // The field spans x from -100 to 300 and z from -300 to 200. From the gun at the origin the
    // edges are 100 m (west), 200 m (north, at +z), 300 m and 300 m away, and just the two nearest
    // are expected to answer, nearest first.
    field.setPosition({-100.0f, 0.0f, -300.0f});
    engine->addComponent<Terrain>(field, "Terrain").size = {400.0f, 10.0f, 500.0f};
    AudioSource& gun = source("gun", {0.0f, 0.0f, 0.0f});
    gun.PlayOneShot(SoundRef{"shot"});
    // No frame runs in between: the echoes are placed within PlayOneShot itself, each with its
    // delay.
    ASSERT_EQ(mixing->placed().size(), 2u);
    const auto& near = mixing->placed()[0];
    const auto& next = mixing->placed()[1];
    EXPECT_EQ(near.clip, "shot_echo");
    EXPECT_NEAR(near.delay, 2.0f * 100.0f / kSpeedOfSound, 1e-4f) << "the west edge, 100 m";
    EXPECT_NEAR(near.at.x, -100.0f, 1e-3f);
    EXPECT_NEAR(next.delay, 2.0f * 200.0f / kSpeedOfSound, 1e-4f) << "the north edge, 200 m";
    // The first echo comes out of the mixer on its time, after the half-second shot.
    std::vector<float> out(2 * kFrameSamples);
    int first = -1;
    // Looks through at most 2 s for the first audible sample. The shot fills samples 0 to 23999,
    // so the search begins a little after it. If nothing is found, first stays -1 and the check
    // below fails.
    for (int block = 0, at = 0; block < 120 && first < 0; ++block, at += kFrameSamples) {
        mixing->render(out.data(), kFrameSamples);
        for (int f = 0; f < kFrameSamples && first < 0; ++f)
            if (at + f > kRate / 2 + 10 && std::abs(out[2 * f]) > 1e-3f) first = at + f;
    }
    // Within 48 samples, a millisecond, which leaves room for the sine to rise from zero past the
    // threshold.
    EXPECT_NEAR(first, static_cast<int>(2.0f * 100.0f / kSpeedOfSound * kRate), 48);
}

}  // namespace
}  // namespace tl
