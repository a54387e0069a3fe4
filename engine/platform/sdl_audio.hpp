// Sound through SDL2's audio device: the clips of the engine's SoundLibrary
// made aside from start-up, mixed by our mixer (MixingAudio). Without a device it stays
// silent and answers as the recording backend does. Every request is also
// kept, as RecordingAudio keeps it.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/audio/mixing_audio.hpp"

namespace tl::platform {

class SdlAudio : public MixingAudio {
public:
    // Opens the default output, paused until the clips are under way.
    SdlAudio();
    // Starts making the clips of the engine's library (see AudioBackend::setClips),
    // with volumes from assets.json "sounds", aside (MixingAudio::makeClipsAside),
    // and starts the output.
    void loadClips(const nlohmann::json& assets);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Whether a device is playing our mix.
    bool hasDevice() const { return device_ != 0; }

private:
    static void callback(void* self, unsigned char* stream, int bytes);
    unsigned device_ = 0;
    bool sdlAudio_ = false;
};

}  // namespace tl::platform
