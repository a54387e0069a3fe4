// Sound through SDL's audio device: SDL's "disk" driver stands in for a sound
// card and writes what we mix to a file; without any device the game is silent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "engine/core/log.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/platform/sdl_audio.hpp"
#include "engine/audio/sound_library.hpp"
#include "game/art/art.hpp"
#include "engine/scene/scene_loader.hpp"

namespace tl::platform {
namespace {

// Sets environment variables for one test and restores them after.
class Environment {
public:
    void set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name, value.c_str(), 1);
    }
    ~Environment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

std::vector<float> readFloats(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> out(bytes.size() / sizeof(float));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
    return out;
}

// The disk device writes as a sound card plays: waits (at most a few seconds)
// for a tenth of a second of sound from the first sample above `level` to come out.
void waitForSound(const std::filesystem::path& file, float level) {
    for (int i = 0; i < 500; ++i) {
        const auto samples = readFloats(file);
        const auto loud = std::find_if(samples.begin(), samples.end(), [&](float v) { return std::abs(v) > level; });
        if (loud != samples.end() && samples.end() - loud > 2 * 4800) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TEST(SdlAudio, MixesTheGunshotIntoTheDevice) {
    const auto file = std::filesystem::temp_directory_path() / ("tl_audio_" + std::to_string(::getpid()) + ".raw");
    Environment env;
    env.set("SDL_AUDIODRIVER", "disk");
    env.set("SDL_DISKAUDIOFILE", file.string());
    const FileSceneSource content(TL_CONTENT_DIR);
    SoundLibrary clips;
    game::registerCalls(clips);
    {
        SdlAudio audio;
        ASSERT_TRUE(audio.hasDevice());
        audio.setClips(&clips);
        audio.loadClips(content.assets());
        int source = 0;
        audio.play(&source, SoundRef{"gunshot"}, true, false);
        audio.play(&source, SoundRef{"no_such_clip"}, false, false);
        EXPECT_FALSE(audio.isPlaying(&source)) << "an unknown clip is silent";
        EXPECT_EQ(audio.played(), (std::vector<std::string>{"gunshot", "no_such_clip"})) << "requests are kept";
        waitForSound(file, 0.3f);
    }
    const auto samples = readFloats(file);
    std::filesystem::remove(file);
    float peak = 0;
    for (float v : samples) peak = std::max(peak, std::abs(v));
    // The gunshot peaks at 0.95, at volume 1 from assets.json and the mixer's master 0.8.
    EXPECT_NEAR(peak, 0.95f * 0.8f, 0.02f);
    ASSERT_GE(samples.size(), 2u);
    for (size_t i = 0; i + 1 < samples.size(); i += 2) ASSERT_EQ(samples[i], samples[i + 1]) << "both channels alike";
}

// The player's volumes reach the mix: master scales the mixer's own level, the
// effects volume a one-shot as it starts.
TEST(SdlAudio, ThePlayersVolumesScaleWhatComesOut) {
    struct Row {
        float master, effects;
    };
    const FileSceneSource content(TL_CONTENT_DIR);
    SoundLibrary clips;
    game::registerCalls(clips);
    for (const Row& row : {Row{0.5f, 1.0f}, Row{1.0f, 0.25f}}) {
        const auto file = std::filesystem::temp_directory_path() / ("tl_volume_" + std::to_string(::getpid()) + ".raw");
        Environment env;
        env.set("SDL_AUDIODRIVER", "disk");
        env.set("SDL_DISKAUDIOFILE", file.string());
        const float expected = 0.95f * Mixer::kDefaultMaster * row.master * row.effects;
        {
            SdlAudio audio;
            ASSERT_TRUE(audio.hasDevice());
            audio.setClips(&clips);
            audio.loadClips(content.assets());
            audio.setVolumes(row.master, row.effects, 1.0f);
            int source = 0;
            audio.play(&source, SoundRef{"gunshot"}, true, false);
            waitForSound(file, expected * 0.5f);
        }
        const auto samples = readFloats(file);
        std::filesystem::remove(file);
        float peak = 0;
        for (float v : samples) peak = std::max(peak, std::abs(v));
        EXPECT_NEAR(peak, expected, 0.02f) << "master " << row.master << ", effects " << row.effects;
    }
}

TEST(SdlAudio, WithoutADeviceItIsSilentAndAnswersAsTheRecorder) {
    log::setEcho(false);
    log::clear();
    Environment env;
    env.set("SDL_AUDIODRIVER", "no_such_driver");
    SdlAudio audio;
    EXPECT_FALSE(audio.hasDevice());
    EXPECT_TRUE(log::contains("the game plays silent"));
    audio.loadClips(nlohmann::json::object());
    int source = 0;
    audio.play(&source, SoundRef{"music_loop"}, false, true);
    EXPECT_TRUE(audio.isPlaying(&source));
    audio.stop(&source);
    EXPECT_FALSE(audio.isPlaying(&source));
    EXPECT_EQ(audio.played(), std::vector<std::string>{"music_loop"});
}

}  // namespace
}  // namespace tl::platform
