// A small software mixer: clips by name, voices per sound source, mixed into
// stereo float frames. A placed voice is heard from where its source is, as
// the listener stands and faces: quieter with distance by its clip's kind, the
// far ear quieter, far sounds duller. No device here: the SDL backend calls
// mix() from its callback; tests and the sound records call it directly.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/sound_kind.hpp"
#include "engine/core/math.hpp"

namespace tl {

class Mixer {
public:
    explicit Mixer(int sampleRate) : rate_(sampleRate) {}

    int sampleRate() const { return rate_; }
    // Adds (or replaces) a clip: mono samples at the mixer's rate, played at `volume`.
    void addClip(const std::string& name, std::vector<float> samples, float volume = 1.0f,
                 SoundKind kind = SoundKind::Interface);
    bool hasClip(std::string_view name) const;

    // Starts `clip` as the source's main sound (replacing it), or once over it,
    // at `volume` times the clip's own. Unknown clips are silent. Music and
    // ambience fade in; a piece of music that is fading out is taken up again.
    void play(const void* source, std::string_view clip, bool oneShot, bool loop, float volume = 1.0f);
    // A one-shot at a point of the world, starting `delay` seconds from now.
    void playAt(std::string_view clip, const Vec3& at, float volume = 1.0f, float delay = 0.0f);
    // Stops the source's main sound (music and ambience fade out).
    void stop(const void* source);
    // Whether the source's main sound is still playing.
    bool isPlaying(const void* source) const;
    // Voices sounding now.
    size_t voiceCount() const;
    void setMasterVolume(float v);
    static constexpr float kDefaultMaster = 0.8f;  // the mix's headroom; the player's master scales it

    // Where a source is now; a source never placed is heard at the listener.
    void place(const void* source, const Vec3& at);
    // The source is gone: its voices keep the place they had.
    void forget(const void* source);
    // Where the listener is and faces (+Z forward, +X right, +Y up).
    void setListener(const Vec3& position, const Quat& rotation);
    // The effects' (interface, world sounds, ambience) and the music's loudness, 0 … 1.
    void setBusGains(float effects, float music);

    // Writes `frames` stereo frames (left, right) and advances every voice.
    void mix(float* out, int frames);

    static constexpr size_t kMaxVoices = 48;
    static constexpr float kMusicFade = 1.5f;     // seconds a piece fades in and out over
    static constexpr float kAmbienceFade = 2.5f;  // seconds ambience fades in and out over

private:
    struct Clip {
        std::vector<float> samples;
        float volume;
        SoundKind kind;
    };
    struct Voice {
        const void* source;
        std::shared_ptr<const Clip> clip;
        size_t position = 0;
        bool loop = false;
        bool main = false;
        float volume = 1.0f;
        int delay = 0;          // frames before it starts
        Vec3 at{0.0f};          // where it is heard from
        bool placed = false;    // at `at`; else at the listener
        float fade = 1.0f;      // music and ambience fading in or out
        float fadeStep = 0.0f;  // per frame; negative: fading out, gone at 0
        float gainL = -1.0f, gainR = -1.0f, pole = 1.0f;  // last block's, ramped from; -1: none yet
        float low = 0.0f;       // the low-pass's state
        bool finished() const { return (!loop && position >= clip->samples.size()) || (fadeStep < 0 && fade <= 0); }
    };
    struct Hearing {
        float left, right, pole;
    };

    Hearing hear(const Voice& v) const;
    void mixVoice(Voice& v, float* out, int frames, float bus);
    bool makeRoom();
    void release(Voice& v);
    float fadeSeconds(SoundKind kind) const;

    int rate_;
    float master_ = kDefaultMaster;
    float effects_ = 1.0f, music_ = 1.0f;
    Vec3 listener_{0.0f};
    Quat facing_ = kIdentity;
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const Clip>, std::less<>> clips_;
    std::unordered_map<const void*, Vec3> places_;
    std::vector<Voice> voices_;
};

}  // namespace tl
