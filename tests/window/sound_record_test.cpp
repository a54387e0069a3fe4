// A record of how the game sounds: the first ten seconds of a hunt in each
// world and a shot, mixed as the device would get them (no device: the
// mixing backend rendered frame by frame) and kept as stereo WAV files under
// the build folder (sounds/), with their loudness printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/game_app.hpp"
#include "engine/audio/mixing_audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/store/key_store.hpp"
#include "kit/gun_handle.hpp"

namespace tl {
namespace {

// Renders game sound without a device and measures it. The fixture gives the engine a mixing
// backend and keeps a plain pointer to it. Each recorded step runs one engine frame, then asks
// that backend for one frame's worth of samples, which pile up in a shared stereo buffer. The
// buffer is then written as a WAV file and reduced to loudness figures for the tests to compare.
// Clearing it sets where a recording begins, so it must happen before the part to be measured.
constexpr int kRate = 48000;
// Sample pairs in a sixtieth of a second: 48000 / 60 = 800, so a stereo block holds 1600 floats.
constexpr int kPerFrame = kRate / 60;

struct Loudness {
    double rms, peak, balance;  // dBFS, dBFS, left over right in dB
};

// Takes interleaved left and right samples and needs at least one pair, as the sums are divided by
// the number of pairs. The RMS is over both channels together, hence 2 * n.
Loudness loudness(const std::vector<float>& stereo) {
    double l = 0, r = 0, peak = 0;
    for (size_t i = 0; i + 1 < stereo.size(); i += 2) {
        l += stereo[i] * stereo[i];
        r += stereo[i + 1] * stereo[i + 1];
        peak = std::max({peak, static_cast<double>(std::abs(stereo[i])), static_cast<double>(std::abs(stereo[i + 1]))});
    }
    const double n = static_cast<double>(stereo.size() / 2);
    // The floor keeps silence finite: 0 becomes 1e-10, or -200 dB, instead of minus infinity. An
    // amplitude of 0.5 gives about -6 dB.
    auto dB = [](double x) { return 20.0 * std::log10(std::max(x, 1e-10)); };
    return {dB(std::sqrt((l + r) / (2 * n))), dB(peak), dB(std::sqrt(l / n)) - dB(std::sqrt(r / n))};
}

void writeWav(const std::filesystem::path& file, const std::vector<float>& stereo) {
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // Two bytes for each 16-bit sample, both channels counted.
    const auto bytes = static_cast<uint32_t>(stereo.size() * 2);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's header make the 36.
    out.write("RIFF", 4), u32(36 + bytes), out.write("WAVEfmt ", 8), u32(16), u16(1), u16(2);
    u32(kRate), u32(kRate * 4), u16(4), u16(16), out.write("data", 4), u32(bytes);
    // Clamping comes first because a mix may pass full scale: 1.5 is stored as 32767 rather than
    // wrapping to a negative sample.
    for (float v : stereo) u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f))));
}

class SoundRecord : public ::testing::Test {
protected:
    void SetUp() override {
        resetSharedState();
        log::setEcho(false);
        sound.clear();
        EngineConfig config;
        auto audio = std::make_unique<MixingAudio>(kRate);
        // Taken before the move, which leaves audio empty. The pointer does not own the backend.
        mixing = audio.get();
        config.audio = std::move(audio);
        app::AppOptions options;
        options.memoryStore = true;
        engine = app::makeGameEngine(options, std::move(config));
        mixing->makeClips(FileSceneSource(TL_CONTENT_DIR).assets());
        engine->keys().setInt("FX", 1);
        engine->keys().setInt("Music", 1);
    }
    // The frame between launch and start loads the scene. A failed assertion leaves only this
    // helper, not the test that called it.
    void hunt(const char* animal, int number) {
        std::string error;
        ASSERT_TRUE(app::launch(*engine, {animal, number}, error)) << error;
        engine->frame();
        ASSERT_TRUE(app::startHunt(*engine));
    }
    // `seconds` of frames, the mix of each appended.
    void record(float seconds) {
        // One block is reused for all frames. Half a second makes 30 rounds and appends 48000
        // floats.
        std::vector<float> block(2 * kPerFrame);
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            engine->frame();
            mixing->render(block.data(), kPerFrame);
            sound.insert(sound.end(), block.begin(), block.end());
        }
    }
    Loudness keep(const std::string& name) {
        const std::filesystem::path dir = TL_SOUND_DIR;
        std::filesystem::create_directories(dir);
        writeWav(dir / (name + ".wav"), sound);
        const Loudness l = loudness(sound);
        std::printf("sound record %-6s RMS %6.1f dBFS  peak %6.1f dBFS  left-right %+5.2f dB  (%s)\n", name.c_str(),
                    l.rms, l.peak, l.balance, (dir / (name + ".wav")).c_str());
        return l;
    }

    std::unique_ptr<Engine> engine;
    MixingAudio* mixing = nullptr;
    std::vector<float> sound;
};

TEST_F(SoundRecord, EachWorldsFirstTenSeconds) {
    const struct {
        const char* world;
        const char* animal;
        int number;
        const char* firstLoop;
    } worlds[] = {{"day", "wolf", 1, "wind_grass"}, {"night", "wolf", 3, "crickets"}, {"snow", "wolf", 5, "wind_gusts"}};
    for (const auto& w : worlds) {
        // Run again for each world, so that a fresh engine and an empty buffer keep one world's
        // sound out of the next one's file.
        SetUp();
        hunt(w.animal, w.number);
        ASSERT_EQ(engine->sceneSettings().value("look", ""), w.world);
        record(10.0f);
        // Must stop the test when empty, since front() needs an element.
        ASSERT_FALSE(mixing->ambience().empty()) << w.world;
        EXPECT_EQ(mixing->ambience().front(), w.firstLoop);
        const Loudness l = keep(w.world);
        EXPECT_GT(l.rms, -45.0) << w.world << " is heard";
        EXPECT_LT(l.peak, -1.0) << w.world << " stays under full scale";
        EXPECT_LT(std::abs(l.balance), 3.0) << w.world << ": a bed around the listener, not to one side";
    }
}

TEST_F(SoundRecord, AShot) {
    hunt("wolf", 1);
    record(3.0f);  // the ambience fades in
    sound.clear();
    auto* gun = engine->findObjectOfType<kit::GunHandle>();
    ASSERT_NE(gun, nullptr);
    const Loudness bed = loudness([&] { record(0.5f); return sound; }());
    // Emptied again so that index 0 is the moment of the shot and an echo's delay can be used as a
    // position in the recording.
    sound.clear();
    gun->Shoot();
    record(4.0f);
    const Loudness shot = keep("shot");
    // 10 dB is a little over three times the amplitude.
    EXPECT_GT(shot.peak, bed.peak + 10.0) << "the report stands out of the ambience";
    EXPECT_LE(shot.peak, 0.0);
    const auto& placed = mixing->placed();
    const auto echoes = std::count_if(placed.begin(), placed.end(), [](const auto& p) { return p.clip == "gunshot_echo"; });
    EXPECT_GE(echoes, 1) << "off the field's edges";
    // Larger than a real delay, so with no echo found the later assertion on first ends the test
    // before the buffer is sliced.
    float first = 1e9f;
    for (const auto& p : placed)
        if (p.clip == "gunshot_echo") {
            std::printf("sound record shot: an echo from (%.0f, %.0f) after %.2f s\n", p.at.x, p.at.z, p.delay);
            first = std::min(first, p.delay);
        }
    // Heard: the quarter second after the first echo arrives is louder than the one before.
    auto stretch = [&](float from) {
        // Doubled after the cast, so a stretch starts on a left sample: 1.0 s gives index 96000.
        // The kRate / 2 floats that follow are 12000 pairs, a quarter of a second.
        const auto begin = static_cast<size_t>(from * kRate) * 2;
        return std::vector<float>(sound.begin() + static_cast<std::ptrdiff_t>(begin),
                                  sound.begin() + static_cast<std::ptrdiff_t>(begin + kRate / 2));
    };
    // The later stretch ends at first + 0.27 s, which must lie within the 4 seconds recorded.
    ASSERT_LT(first + 0.3f, 4.0f);
    // The 0.02 s left out on either side keeps the moment of arrival out of both stretches.
    EXPECT_GT(loudness(stretch(first + 0.02f)).rms, loudness(stretch(first - 0.27f)).rms + 3.0) << "the echo stands out";
}

}  // namespace
}  // namespace tl
