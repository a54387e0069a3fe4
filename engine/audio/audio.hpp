// Sound: sources on objects, a backend that plays them. Headless runs use the
// recording backend, which keeps every request. Each frame the engine tells the
// backend where the listener (the view) and every source are (sound_stage.hpp).
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/refs.hpp"

namespace tl {

template <class T> class TypeBuilder;

class SoundLibrary;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // The clips it may play: the engine's library, given by the engine that owns the backend.
    void setClips(const SoundLibrary* clips) { clips_ = clips; }
    const SoundLibrary* clips() const { return clips_; }
    // Starts `clip` on the source `source` (replacing what it plays) or once over it,
    // at `volume` (0 silent … 1 the clip's own loudness).
    virtual void play(const void* source, const SoundRef& clip, bool oneShot, bool loop, float volume = 1.0f) = 0;
    // Stops what the source plays.
    virtual void stop(const void* source) = 0;
    // Whether the source still plays its main clip.
    virtual bool isPlaying(const void* source) const = 0;

    // A one-shot at a point of the world, `delay` seconds from now (an echo, a strike, a bird).
    virtual void playAt(const SoundRef& clip, const Vec3& at, float volume = 1.0f, float delay = 0.0f) = 0;
    // Starts (or, with an empty clip, fades out) the ambience layer `layer` of a world: a loop around the listener.
    virtual void setAmbience(int layer, const SoundRef& clip, float volume) = 0;
    // Where the listener is and faces (+Z forward); where a source is now; a source gone.
    virtual void setListener(const Vec3&, const Quat&) {}
    virtual void place(const void*, const Vec3&) {}
    virtual void forget(const void*) {}
    // The "FX" (effects and ambience) and "Music" settings' loudness, 0 … 1.
    virtual void setBusGains(float, float) {}

    // The player's volumes (0 … 1 each), on top of the "FX" and "Music"
    // settings: master scales the whole mix, effects the effects and ambience,
    // music the music, at once.
    struct Volumes {
        float master = 1.0f, effects = 1.0f, music = 1.0f;
    };
    void setVolumes(float master, float effects, float music);
    const Volumes& volumes() const { return volumes_; }
    // Silenced while the window is away (the volumes kept for its return).
    void setHushed(bool hushed);
    bool hushed() const { return hushed_; }
    // Master as the mix should play it now: 0 while hushed.
    float masterGain() const { return hushed_ ? 0.0f : volumes_.master; }

protected:
    // The volumes or the hush changed: a backend that mixes applies them here.
    virtual void volumesChanged() {}

    const SoundLibrary* clips_ = nullptr;
    Volumes volumes_;
    bool hushed_ = false;
};

// Keeps every request; a played clip counts as playing until stopped. With a
// library, a clip it does not hold is logged once and plays silent.
class RecordingAudio : public AudioBackend {
public:
    struct Placed {
        std::string clip;
        Vec3 at;
        float delay;
    };

    void play(const void* source, const SoundRef& clip, bool oneShot, bool loop, float volume = 1.0f) override;
    void stop(const void* source) override;
    bool isPlaying(const void* source) const override;
    void playAt(const SoundRef& clip, const Vec3& at, float volume = 1.0f, float delay = 0.0f) override;
    void setAmbience(int layer, const SoundRef& clip, float volume) override;
    // Names of the clips asked for through sources, in order.
    const std::vector<std::string>& played() const { return played_; }
    // The one-shots asked for at points of the world, in order (the latest
    // kPlacedKept / 2 at least, once there have been more).
    const std::vector<Placed>& placed() const { return placed_; }
    static constexpr size_t kPlacedKept = 8192;
    // The ambience layers sounding now, by layer (empty: none).
    const std::vector<std::string>& ambience() const { return ambience_; }

private:
    std::vector<std::string> played_;
    std::vector<const void*> playing_;
    std::vector<Placed> placed_;
    std::vector<std::string> ambience_;
};

// A sound source on an object.
class AudioSource : public Component {
public:
    SoundRef clip;
    bool playOnAwake = false;
    bool loop = false;
    float volume = 1.0f;  // 0 … 1, applied to what the source plays
    SoundRef steps;       // played at the object's feet each `stride` metres it walks
    float stride = 1.2f;

    static void describe(TypeBuilder<AudioSource>& t);
    void onEnable() override;
    void onDisable() override;

    // Plays `clip` from the start.
    void Play();
    // Plays a clip once over whatever the source plays.
    void PlayOneShot(const SoundRef& once);
    void Stop();
    bool isPlaying() const;
};

}  // namespace tl
