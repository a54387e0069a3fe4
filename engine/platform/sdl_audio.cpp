#include "engine/platform/sdl_audio.hpp"

#include <SDL2/SDL.h>

#include "engine/core/log.hpp"

namespace tl::platform {

SdlAudio::SdlAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::line(std::string("audio: no sound (") + SDL_GetError() + "); the game plays silent");
        return;
    }
    sdlAudio_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &SdlAudio::callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        log::line(std::string("audio: no sound device (") + SDL_GetError() + "); the game plays silent");
        return;
    }
    // The device stays paused until the clips exist.
    startMixer(have.freq);
}

void SdlAudio::loadClips(const nlohmann::json& assets) {
    if (!device_) return;
    // Made aside, so start-up goes on; each clip is there by the time it is played.
    makeClipsAside(assets);
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
    // Closing ends the callbacks while mixer_ still exists; members are destroyed only after this
    // body.
    if (device_) SDL_CloseAudioDevice(device_);
    if (sdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::callback(void* self, unsigned char* stream, int bytes) {
    static_cast<SdlAudio*>(self)->render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace tl::platform
