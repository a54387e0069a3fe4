#include "engine/platform/sdl_audio.hpp"

#include <SDL2/SDL.h>

#include "engine/core/log.hpp"

namespace tl::platform {

void loadClips(Mixer& mixer, const SoundLibrary& clips, const nlohmann::json& assets) {
    const nlohmann::json* sounds = nullptr;
    if (assets.is_object() && assets.contains("sounds") && assets["sounds"].is_object()) sounds = &assets["sounds"];
    for (const std::string& name : clips.names()) {
        float volume = clips.volume(name);
        if (sounds && sounds->contains(name)) {
            const auto& entry = (*sounds)[name];
            if (entry.is_object() && entry.contains("volume") && entry["volume"].is_number())
                volume = entry["volume"].get<float>();
        }
        mixer.addClip(name, clips.samples(name, mixer.sampleRate()), volume);
    }
}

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
    mixer_ = std::make_unique<Mixer>(have.freq);
}

void SdlAudio::loadClips(const nlohmann::json& assets) {
    if (!device_ || !mixer_) return;
    if (clips_) platform::loadClips(*mixer_, *clips_, assets);
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (sdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::callback(void* self, unsigned char* stream, int bytes) {
    auto* audio = static_cast<SdlAudio*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    if (audio->mixer_)
        audio->mixer_->mix(out, frames);
    else
        SDL_memset(stream, 0, static_cast<size_t>(bytes));
}

void SdlAudio::play(const void* source, const SoundRef& clip, bool oneShot, bool loop, float volume) {
    RecordingAudio::play(source, clip, oneShot, loop, volume);
    if (device_ && mixer_) mixer_->play(source, clip.name, oneShot, loop, volume * kindVolume(oneShot, loop));
}

void SdlAudio::volumesChanged() {
    if (mixer_) mixer_->setMasterVolume(Mixer::kDefaultMaster * masterGain());
}

void SdlAudio::stop(const void* source) {
    RecordingAudio::stop(source);
    if (device_ && mixer_) mixer_->stop(source);
}

bool SdlAudio::isPlaying(const void* source) const {
    if (device_ && mixer_) return mixer_->isPlaying(source);
    return RecordingAudio::isPlaying(source);
}

}  // namespace tl::platform
