#include "engine/audio/audio.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "engine/audio/sound_library.hpp"

namespace tl {

namespace {
float unit(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

void AudioBackend::setVolumes(float master, float effects, float music) {
    volumes_ = Volumes{unit(master), unit(effects), unit(music)};
    volumesChanged();
}

void AudioBackend::setHushed(bool hushed) {
    hushed_ = hushed;
    volumesChanged();
}

float AudioBackend::kindVolume(bool oneShot, bool loop) const {
    return loop && !oneShot ? volumes_.music : volumes_.effects;
}


void RecordingAudio::play(const void* source, const SoundRef& clip, bool oneShot, bool, float) {
    played_.push_back(clip.name);
    if (!oneShot) std::erase(playing_, source);
    if (clips_ && !clips_->check(clip.name)) return;
    if (!oneShot) playing_.push_back(source);
}

void RecordingAudio::stop(const void* source) { std::erase(playing_, source); }

bool RecordingAudio::isPlaying(const void* source) const {
    return std::find(playing_.begin(), playing_.end(), source) != playing_.end();
}

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume)
        .op("Play", &AudioSource::Play)
        .op("Stop", &AudioSource::Stop);
}

void AudioSource::onEnable() {
    if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::onDisable() { engine().audio().stop(this); }

void AudioSource::Play() {
    if (!enabled() || clip.empty()) return;
    engine().audio().play(this, clip, false, loop, volume);
}

void AudioSource::PlayOneShot(const SoundRef& once) {
    if (!enabled() || once.empty()) return;
    engine().audio().play(this, once, true, false, volume);
}

void AudioSource::Stop() { engine().audio().stop(this); }

bool AudioSource::isPlaying() const { return engine().audio().isPlaying(this); }

}  // namespace tl
