// Sound through SDL2's audio device: the clips of the engine's SoundLibrary
// made at start, mixed by our mixer. Without a device it stays silent and answers as the
// recording backend does. Every request is also kept, as RecordingAudio keeps it.
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.hpp"
#include "engine/platform/mixer.hpp"
#include "engine/audio/sound_library.hpp"

namespace tl::platform {

class SdlAudio : public RecordingAudio {
public:
    // Opens the default output, paused until the clips are made.
    SdlAudio();
    // Makes the clips of the engine's library (see AudioBackend::setClips), with
    // volumes from assets.json "sounds", and starts the output.
    void loadClips(const nlohmann::json& assets);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void play(const void* source, const SoundRef& clip, bool oneShot, bool loop, float volume = 1.0f) override;
    void stop(const void* source) override;
    bool isPlaying(const void* source) const override;

    // Whether a device is playing our mix.
    bool hasDevice() const { return device_ != 0; }
    Mixer* mixer() { return mixer_.get(); }

protected:
    void volumesChanged() override;

private:
    static void callback(void* self, unsigned char* stream, int bytes);
    std::unique_ptr<Mixer> mixer_;
    unsigned device_ = 0;
    bool sdlAudio_ = false;
};

// Makes every clip of the library into the mixer, at the volume assets.json
// "sounds" gives it, else the library's own.
void loadClips(Mixer& mixer, const SoundLibrary& clips, const nlohmann::json& assets);

}  // namespace tl::platform
