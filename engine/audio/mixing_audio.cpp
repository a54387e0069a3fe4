/*
 * Sends each request two ways: to the recording base class, which keeps it, and to the mixer, if
 * there is one, which sounds it. Clips reach the mixer either all at once on the caller's thread
 * or through a maker working alongside. Both need the library and the mixer set beforehand, and
 * otherwise do nothing. Gains are kept here as settings and multiplied with the player's volumes
 * whenever either changes.
 */
#include "engine/audio/mixing_audio.hpp"

#include <algorithm>

#include "engine/audio/clip_maker.hpp"
#include "engine/audio/sound_library.hpp"

namespace tl {

void loadClips(Mixer& mixer, const SoundLibrary& clips, const nlohmann::json& assets) {
    for (ClipJob& job : clipJobs(clips, assets, mixer.sampleRate()))
        mixer.addClip(job.name, job.make(), job.volume, job.kind);
}

MixingAudio::MixingAudio() = default;
MixingAudio::MixingAudio(int sampleRate) { startMixer(sampleRate); }
MixingAudio::~MixingAudio() = default;

void MixingAudio::startMixer(int sampleRate) {
    maker_.reset();  // it makes into the mixer it was given
    mixer_ = std::make_unique<Mixer>(sampleRate);
    // A new mixer has default gains, so settings given before it existed are put in force here.
    applyGains();
}

void MixingAudio::makeClips(const nlohmann::json& assets) {
    if (mixer_ && clips_) loadClips(*mixer_, *clips_, assets);
}

void MixingAudio::makeClipsAside(const nlohmann::json& assets) {
    if (mixer_ && clips_) maker_ = std::make_unique<ClipMaker>(*mixer_, clipJobs(*clips_, assets, mixer_->sampleRate()));
}

void MixingAudio::need(const SoundRef& clip) {
    if (maker_) maker_->need(clip.name);
}

void MixingAudio::play(const void* source, const SoundRef& clip, bool oneShot, bool loop, float volume) {
    RecordingAudio::play(source, clip, oneShot, loop, volume);
    // Must come before the mixer's play, which drops a clip it does not hold and would not start
    // it later. It may block while the clip is made.
    need(clip);
    if (mixer_) mixer_->play(source, clip.name, oneShot, loop, volume);
}

void MixingAudio::stop(const void* source) {
    RecordingAudio::stop(source);
    if (mixer_) mixer_->stop(source);
}

bool MixingAudio::isPlaying(const void* source) const {
    // The records count a clip as playing until stopped, while the mixer also knows when it has
    // run out.
    return mixer_ ? mixer_->isPlaying(source) : RecordingAudio::isPlaying(source);
}

void MixingAudio::playAt(const SoundRef& clip, const Vec3& at, float volume, float delay) {
    RecordingAudio::playAt(clip, at, volume, delay);
    need(clip);
    if (mixer_) mixer_->playAt(clip.name, at, volume, delay);
}

void MixingAudio::setAmbience(int layer, const SoundRef& clip, float volume) {
    RecordingAudio::setAmbience(layer, clip, volume);
    if (!mixer_ || layer < 0 || layer >= static_cast<int>(std::size(layerKeys_))) return;
    // The element's address serves as the layer's source, distinct for each layer; its value is
    // not used. No place is set for it here, so the layer is heard flat at the listener.
    const void* key = &layerKeys_[layer];
    if (clip.empty()) {
        mixer_->stop(key);
    } else {
        need(clip);
        mixer_->play(key, clip.name, false, true, volume);
    }
}

void MixingAudio::setListener(const Vec3& position, const Quat& rotation) {
    if (mixer_) mixer_->setListener(position, rotation);
}

void MixingAudio::place(const void* source, const Vec3& at) {
    if (mixer_) mixer_->place(source, at);
}

void MixingAudio::forget(const void* source) {
    if (mixer_) mixer_->forget(source);
}

void MixingAudio::setBusGains(float effects, float music) {
    effectsSetting_ = effects;
    musicSetting_ = music;
    applyGains();
}

void MixingAudio::applyGains() {
    if (!mixer_) return;
    // A player's master of 0.5 gives 0.8 * 0.5 = 0.4; while hushed the product is 0.
    mixer_->setMasterVolume(Mixer::kDefaultMaster * masterGain());
    mixer_->setBusGains(effectsSetting_ * volumes().effects, musicSetting_ * volumes().music);
}

void MixingAudio::render(float* out, int frames) {
    if (mixer_)
        mixer_->mix(out, frames);
    else
        std::fill(out, out + 2 * std::max(frames, 0), 0.0f);
}

}  // namespace tl
