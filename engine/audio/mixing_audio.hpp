// A backend that mixes: the recording backend's records, plus our mixer made
// at a sample rate with the clips of the engine's library. The SDL backend
// feeds a device from it; without a device, tests and the sound records
// render its output themselves.
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.hpp"
#include "engine/audio/mixer.hpp"

namespace tl {

class ClipMaker;
class SoundLibrary;

class MixingAudio : public RecordingAudio {
public:
    // No mixer until startMixer: until then it answers as the recording backend.
    MixingAudio();
    explicit MixingAudio(int sampleRate);
    ~MixingAudio() override;
    void startMixer(int sampleRate);
    // Makes the clips of the engine's library (see AudioBackend::setClips), at
    // the volumes of assets.json "sounds".
    void makeClips(const nlohmann::json& assets);
    // The same on a thread of its own (clip_maker.hpp): a clip played before
    // its turn is made then, so it sounds as if all had been made first.
    void makeClipsAside(const nlohmann::json& assets);

    void play(const void* source, const SoundRef& clip, bool oneShot, bool loop, float volume = 1.0f) override;
    void stop(const void* source) override;
    bool isPlaying(const void* source) const override;
    void playAt(const SoundRef& clip, const Vec3& at, float volume = 1.0f, float delay = 0.0f) override;
    void setAmbience(int layer, const SoundRef& clip, float volume) override;
    void setListener(const Vec3& position, const Quat& rotation) override;
    void place(const void* source, const Vec3& at) override;
    void forget(const void* source) override;
    void setBusGains(float effects, float music) override;

    // Null until startMixer.
    Mixer* mixer() { return mixer_.get(); }
    // Writes `frames` stereo frames of the mix (silence without a mixer).
    void render(float* out, int frames);

protected:
    void volumesChanged() override { applyGains(); }

private:
    // The mix's gains: the settings' buses times the player's volumes.
    void applyGains();
    // Returns once `clip` is in the mixer when it is being made aside.
    void need(const SoundRef& clip);

    std::unique_ptr<Mixer> mixer_;
    std::unique_ptr<ClipMaker> maker_;  // after the mixer it makes into: it goes first
    float effectsSetting_ = 1.0f, musicSetting_ = 1.0f;
    int layerKeys_[16] = {};  // the ambience layers' voices, one source each
};

// Makes every clip of the library into the mixer, at the volume assets.json
// "sounds" gives it, else the library's own, heard as its kind.
void loadClips(Mixer& mixer, const SoundLibrary& clips, const nlohmann::json& assets);

}  // namespace tl
