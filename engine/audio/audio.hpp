// Sound: sources on objects, a backend that plays them. Headless runs use the
// recording backend, which keeps every request.
#pragma once

#include <string>
#include <vector>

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

    // The player's volumes (0 … 1 each). A clip looped on a source's main voice
    // is music; every other sound is an effect. Master applies at once,
    // effects and music to the sounds started from then on.
    struct Volumes {
        float master = 1.0f, effects = 1.0f, music = 1.0f;
    };
    void setVolumes(float master, float effects, float music);
    const Volumes& volumes() const { return volumes_; }
    // Silenced while the window is away (the volumes kept for its return).
    void setHushed(bool hushed);
    bool hushed() const { return hushed_; }
    // The volume of a sound's kind: music for a looped main clip, else effects.
    float kindVolume(bool oneShot, bool loop) const;
    // Master as the mix should play it now: 0 while hushed.
    float masterGain() const { return hushed_ ? 0.0f : volumes_.master; }

protected:
    // The volumes or the hush changed: a backend that mixes applies master here.
    virtual void volumesChanged() {}

    const SoundLibrary* clips_ = nullptr;
    Volumes volumes_;
    bool hushed_ = false;
};

// Keeps every request; a played clip counts as playing until stopped. With a
// library, a clip it does not hold is logged once and plays silent.
class RecordingAudio : public AudioBackend {
public:
    void play(const void* source, const SoundRef& clip, bool oneShot, bool loop, float volume = 1.0f) override;
    void stop(const void* source) override;
    bool isPlaying(const void* source) const override;
    // Names of the clips asked for, in order.
    const std::vector<std::string>& played() const { return played_; }

private:
    std::vector<std::string> played_;
    std::vector<const void*> playing_;
};

// A sound source on an object.
class AudioSource : public Component {
public:
    SoundRef clip;
    bool playOnAwake = false;
    bool loop = false;
    float volume = 1.0f;  // 0 … 1, applied to what the source plays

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
