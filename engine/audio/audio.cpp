/*
 * Holds the volume handling of the audio backends, a backend that writes requests into lists, and
 * the component through which an object makes sound. An AudioSource passes its own address as the
 * key, so its play, stop and isPlaying calls concern the same entry. It hands over its position
 * before each sound, and on disable it has the backend stop and forget that key.
 */
#include "engine/audio/audio.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "engine/audio/sound_library.hpp"
#include "engine/audio/sound_stage.hpp"

namespace tl {

namespace {
// clamp would let NaN through, so anything not finite becomes silence: 1.5 gives 1, but infinity
// gives 0.
float unit(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

void AudioBackend::setVolumes(float master, float effects, float music) {
    volumes_ = Volumes{unit(master), unit(effects), unit(music)};
    volumesChanged();
}

// volumes_ is left alone, so lifting the hush needs no volumes set again.
void AudioBackend::setHushed(bool hushed) {
    hushed_ = hushed;
    volumesChanged();
}


// The name is recorded even when the check fails. A source has at most one entry in playing_: the
// old one goes before the check, so a failed clip leaves it not playing. One-shots never count as
// playing.
void RecordingAudio::play(const void* source, const SoundRef& clip, bool oneShot, bool, float) {
    played_.push_back(clip.name);
    if (!oneShot) std::erase(playing_, source);
    if (clips_ && !clips_->check(clip.name)) return;
    if (!oneShot) playing_.push_back(source);
}

void RecordingAudio::stop(const void* source) { std::erase(playing_, source); }

void RecordingAudio::playAt(const SoundRef& clip, const Vec3& at, float, float delay) {
    if (clips_) clips_->check(clip.name);
    // Steps and birds go on all game long: the record keeps the latest.
    if (placed_.size() >= kPlacedKept) placed_.erase(placed_.begin(), placed_.begin() + kPlacedKept / 2);
    // At the limit the older half goes at once, so the list is not shifted on every call.
    placed_.push_back(Placed{clip.name, at, delay});
}

void RecordingAudio::setAmbience(int layer, const SoundRef& clip, float) {
    if (layer < 0) return;
    if (ambience_.size() <= static_cast<size_t>(layer)) ambience_.resize(static_cast<size_t>(layer) + 1);
    // An empty name clears a layer, and empty layers at the end are dropped. Setting layer 2 first
    // makes three entries; clearing it again leaves none.
    ambience_[static_cast<size_t>(layer)] = clip.name;
    while (!ambience_.empty() && ambience_.back().empty()) ambience_.pop_back();
}

bool RecordingAudio::isPlaying(const void* source) const {
    return std::find(playing_.begin(), playing_.end(), source) != playing_.end();
}

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume)
        .field("steps", &AudioSource::steps)
        .field("stride", &AudioSource::stride)
        .op("Play", &AudioSource::Play)
        .op("Stop", &AudioSource::Stop);
}

void AudioSource::onEnable() {
    soundStage(engine()).add(*this);
    // Runs on each enable, so a source switched off and on again starts its clip anew.
    if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::onDisable() {
    // Its one-shots sound on where it was; a source made later in its place starts afresh.
    engine().audio().stop(this);
    engine().audio().forget(this);
    soundStage(engine()).remove(*this);
}

void AudioSource::Play() {
    if (!enabled() || clip.empty()) return;
    engine().audio().place(this, gameObject().position());
    engine().audio().play(this, clip, false, loop, volume);
}

void AudioSource::PlayOneShot(const SoundRef& once) {
    if (!enabled() || once.empty()) return;
    engine().audio().place(this, gameObject().position());
    engine().audio().play(this, once, true, false, volume);
    // A shot comes back from the field's edges.
    if (engine().sounds().kind(once.name) == SoundKind::Shot) echoShot(engine(), once, gameObject().position(), volume);
}

void AudioSource::Stop() { engine().audio().stop(this); }

bool AudioSource::isPlaying() const { return engine().audio().isPlaying(this); }

}  // namespace tl
