// Where sounds are heard from, per engine. Each frame (the end of
// Engine::frame) the stage tells the backend where the listener is (the view:
// the active Camera), where every sound source is, plays the footsteps of
// sources that walk, applies the "FX" and "Music" settings, and plays the
// world's ambience (the scene's settings.look) while someone holds it this
// frame: the kit does while a hunt runs, so it fades in and out with the hunt.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/random.hpp"
#include "engine/core/refs.hpp"

namespace tl {

class AudioSource;
class Camera;
class Engine;
struct Ambience;

inline constexpr float kSpeedOfSound = 343.0f;  // metres a second

// One echo of a shot: heard from `at` (on the field's edge), `delay` seconds
// after the shot, at `volume` of it.
struct Echo {
    Vec3 at;
    float delay;
    float volume;
};

// The echoes of a shot fired at `from` inside a field spanning `low` to `high`
// (x and z): off its two nearest edges, the sound going there and back.
// None when `from` lies outside the field.
std::vector<Echo> fieldEchoes(const Vec3& from, Vec2 low, Vec2 high);

class SoundStage {
public:
    static constexpr std::string_view kEffectsKey = "FX";   // 1: effects and ambience play
    static constexpr std::string_view kMusicKey = "Music";  // 1: music plays

    void add(AudioSource& source);
    void remove(AudioSource& source);
    // The hunt runs: the world's ambience plays this frame.
    void holdAmbience() { held_ = true; }
    // What the frame's end does (see above).
    void update(Engine& engine);
    // The ambience playing now, or nullptr.
    const Ambience* ambience() const { return playing_; }

private:
    struct Entry {
        Ref<AudioSource> source;
        const void* key;
        Vec3 last{0.0f};
        float walked = 0.0f;
        bool seen = false;
    };

    void follow(Engine& engine);
    void applySettings(Engine& engine);
    void playAmbience(Engine& engine);
    void callNow(Engine& engine, size_t call);

    std::vector<Entry> sources_;
    bool held_ = false;
    const Ambience* playing_ = nullptr;
    size_t layers_ = 0;               // ambience layers started
    std::vector<double> nextCall_;    // real time of each call's next sounding
    Vec3 listener_{0.0f};
    Random random_;                   // the ambience's draws, from the run's seed
};

// The engine's stage (made on first use).
SoundStage& soundStage(Engine& engine);
// The frame's sound step (Engine::frame calls it after the GUI pass).
void updateSound(Engine& engine);
// Plays the echoes of `clip` shot at `from` off the edges of the engine's
// terrain (a 500 m field round the origin without one). Its echo is the clip
// "<clip>_echo" when the library holds one, else the clip itself.
void echoShot(Engine& engine, const SoundRef& clip, const Vec3& from, float volume);

}  // namespace tl
