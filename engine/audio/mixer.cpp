/*
 * Mixes the sounding voices into stereo blocks. Calls such as play, stop and place change the
 * voice list, the places and the gains under one mutex; mix() takes the same mutex, moves each
 * voice to its source's latest place, lets hear() work out ear gains and dullness, and has
 * mixVoice() add the samples. A voice ends by reaching a finished state, by running out of samples
 * or fading to nothing, and is then swept from the list. Helpers such as release() and makeRoom()
 * take no lock themselves and rely on the caller holding it.
 */
#include "engine/audio/mixer.hpp"

#include <algorithm>
#include <cmath>

namespace tl {

namespace {
constexpr float kTwoPi = 6.28318530718f;
// The far ear of a source straight to one side hears it at this share (-12 dB).
constexpr float kFarEar = 0.25f;
// Sources nearer than this (metres, across the ground) are panned less: at the ear, no side.
constexpr float kPanNear = 1.0f;

bool fades(SoundKind kind) { return kind == SoundKind::Music || kind == SoundKind::Ambience; }
}  // namespace

void Mixer::addClip(const std::string& name, std::vector<float> samples, float volume, SoundKind kind) {
    // Built before the lock, so mix() is not held up by the allocation. Voices share ownership of
    // their clip, so one already sounding keeps the old samples when the name is replaced.
    auto clip = std::make_shared<const Clip>(Clip{std::move(samples), volume, kind});
    std::lock_guard lock(mutex_);
    clips_[name] = std::move(clip);
}

bool Mixer::hasClip(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return clips_.find(name) != clips_.end();
}

float Mixer::fadeSeconds(SoundKind kind) const { return kind == SoundKind::Music ? kMusicFade : kAmbienceFade; }

// Ends a main sound. Music and ambience get a negative step and fade from their present level: at
// 48000 Hz music loses 1/72000 per frame. Other kinds jump to the end of their samples with
// looping off, which finished() reports at once.
void Mixer::release(Voice& v) {
    v.main = false;
    if (fades(v.clip->kind))
        v.fadeStep = -1.0f / (fadeSeconds(v.clip->kind) * static_cast<float>(rate_));
    else
        v.loop = false, v.position = v.clip->samples.size();
}

bool Mixer::makeRoom() {
    if (voices_.size() < kMaxVoices) return true;
    // The oldest one-shot makes room; main sounds stay.
    auto old = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.main; });
    // New voices go to the back and erasing keeps the order, so the first non-main voice is the
    // oldest. Released music or ambience still fading out counts as non-main and can be cut here.
    // With 48 main voices nothing gives way and the new sound is dropped.
    if (old == voices_.end()) return false;
    voices_.erase(old);
    return true;
}

void Mixer::play(const void* source, std::string_view name, bool oneShot, bool loop, float volume) {
    std::lock_guard lock(mutex_);
    auto it = clips_.find(name);
    const bool known = it != clips_.end() && !it->second->samples.empty();
    // std::clamp would let a NaN through and spoil the whole mix, so a volume that is not finite
    // becomes silence.
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (!oneShot) {
        // Released before the search below, so a source asked for the music it is already playing
        // finds its own voice fading out and carries on instead of starting over. This also runs
        // for an unknown clip, which therefore silences the source.
        for (Voice& old : voices_)
            if (old.main && old.source == source) release(old);
        std::erase_if(voices_, [](const Voice& old) { return old.finished(); });
        // The same piece fading out is taken up where it is: music from any
        // source (the next screen of a group plays on), ambience from its own.
        if (known && fades(it->second->kind)) {
            const bool anySource = it->second->kind == SoundKind::Music;
            for (Voice& old : voices_) {
                // Clips are compared by pointer, so a clip replaced under the same name counts as
                // a different piece.
                if ((!anySource && old.source != source) || old.clip != it->second || old.fadeStep >= 0) continue;
                old.source = source;
                old.main = true;
                old.loop = loop;
                old.volume = v;
                // The fade climbs from where it had sunk to: music caught at 0.4 needs 0.6 of 1.5
                // s, or 0.9 s, to be full again.
                old.fadeStep = 1.0f / (fadeSeconds(old.clip->kind) * static_cast<float>(rate_));
                return;
            }
        }
    }
    if (!known || !makeRoom()) return;
    Voice voice{source, it->second, 0, loop && !oneShot, !oneShot, v};
    if (auto p = places_.find(source); p != places_.end()) voice.at = p->second, voice.placed = true;
    if (!oneShot && fades(voice.clip->kind)) {
        voice.fade = 0.0f;
        voice.fadeStep = 1.0f / (fadeSeconds(voice.clip->kind) * static_cast<float>(rate_));
    }
    voices_.push_back(std::move(voice));
}

void Mixer::playAt(std::string_view name, const Vec3& at, float volume, float delay) {
    std::lock_guard lock(mutex_);
    auto it = clips_.find(name);
    if (it == clips_.end() || it->second->samples.empty() || !makeRoom()) return;
    Voice voice{nullptr, it->second, 0, false, false, std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f};
    voice.at = at;
    voice.placed = true;
    voice.delay = std::isfinite(delay) ? static_cast<int>(std::max(0.0f, delay) * static_cast<float>(rate_)) : 0;
    voices_.push_back(std::move(voice));
}

void Mixer::stop(const void* source) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.main && v.source == source) release(v);
    std::erase_if(voices_, [](const Voice& v) { return v.finished(); });
}

bool Mixer::isPlaying(const void* source) const {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.main && v.source == source && !v.finished(); });
}

size_t Mixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.finished(); }));
}

void Mixer::setMasterVolume(float v) {
    std::lock_guard lock(mutex_);
    master_ = std::clamp(v, 0.0f, 1.0f);
}

void Mixer::place(const void* source, const Vec3& at) {
    std::lock_guard lock(mutex_);
    places_[source] = at;
}

void Mixer::forget(const void* source) {
    std::lock_guard lock(mutex_);
    places_.erase(source);
    // A new source may be made where this one was: its voices are no one's now.
    for (Voice& v : voices_)
        if (v.source == source) {
            if (v.main) release(v);
            // With no source, mix() looks up no place for the voice, so it stays where it was last
            // heard.
            v.source = nullptr;
        }
}

void Mixer::setListener(const Vec3& position, const Quat& rotation) {
    std::lock_guard lock(mutex_);
    listener_ = position;
    facing_ = rotation;
}

void Mixer::setBusGains(float effects, float music) {
    std::lock_guard lock(mutex_);
    effects_ = std::isfinite(effects) ? std::clamp(effects, 0.0f, 1.0f) : 0.0f;
    music_ = std::isfinite(music) ? std::clamp(music, 0.0f, 1.0f) : 0.0f;
}

Mixer::Hearing Mixer::hear(const Voice& v) const {
    if (!falloffOf(v.clip->kind).placed || !v.placed) return {1.0f, 1.0f, 1.0f};
    // Undoing the listener's rotation puts the offset in its own frame: x to the right, z ahead.
    const Vec3 rel = glm::inverse(facing_) * (v.at - listener_);
    const float d = glm::length(rel);
    const float g = distanceGain(v.clip->kind, d);
    const float across = std::sqrt(rel.x * rel.x + rel.z * rel.z);
    // Runs from -1 (left) to 1 (right), shrinking within a metre. Straight right at 5 m it is 1
    // and the left ear gets 0.25 of the gain; at 0.5 m it is 0.5 and the left ear gets 0.625.
    const float side = across > 1e-4f ? rel.x / across * std::min(1.0f, across / kPanNear) : 0.0f;
    const float far = 1.0f - (1.0f - kFarEar) * std::abs(side);
    // From behind, a little duller still.
    const float behind = d > 1e-4f ? std::max(0.0f, -rel.z / d) : 0.0f;
    const float cutoff = hazeCutoff(v.clip->kind, d) * (1.0f - 0.4f * behind);
    // The one-pole coefficient for that cutoff. A call 440 m ahead is 400 m past its near
    // distance, so it is cut at 6000 Hz, a pole of about 0.54 at 48000 Hz. Within the near
    // distance the huge cutoff gives 1, which makes mixVoice() skip the filter.
    const float pole = std::min(1.0f, 1.0f - std::exp(-kTwoPi * cutoff / static_cast<float>(rate_)));
    return {g * (side > 0 ? far : 1.0f), g * (side < 0 ? far : 1.0f), pole};
}

void Mixer::mixVoice(Voice& v, float* out, int frames, float bus) {
    const auto& s = v.clip->samples;
    const Hearing h = hear(v);
    const float gain = v.clip->volume * v.volume * master_ * bus;
    const float toL = h.left * gain, toR = h.right * gain;
    // A negative gain marks a voice's first block: it starts at its target rather than ramping up
    // to it.
    if (v.gainL < 0) v.gainL = toL, v.gainR = toR, v.pole = h.pole;
    // The gains move over the block, so a moving source or a changed setting does not click.
    const float stepL = (toL - v.gainL) / static_cast<float>(frames), stepR = (toR - v.gainR) / static_cast<float>(frames);
    const float pole = h.pole;
    float gl = v.gainL, gr = v.gainR;
    int f = 0;
    // The start can fall inside a block: a delay of 100 in a block of 512 leaves the first 100
    // frames alone. The ramp is moved on by the same share, so it still lands on the target at the
    // end.
    if (v.delay > 0) {
        const int wait = std::min(v.delay, frames);
        v.delay -= wait;
        f = wait;
        gl += stepL * static_cast<float>(wait), gr += stepR * static_cast<float>(wait);
    }
    for (; f < frames; ++f) {
        // Rewinding to 0 is valid because play() and playAt() refuse clips without samples.
        if (v.position >= s.size()) {
            if (!v.loop) break;
            v.position = 0;
        }
        float x = s[v.position++];
        if (pole < 1.0f) x = v.low += pole * (x - v.low);
        if (v.fadeStep != 0.0f) {
            v.fade = std::clamp(v.fade + v.fadeStep, 0.0f, 1.0f);
            x *= v.fade;
            if (v.fade >= 1.0f && v.fadeStep > 0) v.fadeStep = 0.0f;
            if (v.fade <= 0.0f) break;
        }
        gl += stepL, gr += stepR;
        out[2 * f] += x * gl;
        out[2 * f + 1] += x * gr;
    }
    // Stored as the exact targets, so rounding in the ramp does not build up from block to block.
    v.gainL = toL, v.gainR = toR, v.pole = pole;
}

void Mixer::mix(float* out, int frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    if (frames <= 0) return;
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (v.source)
            if (auto p = places_.find(v.source); p != places_.end()) v.at = p->second, v.placed = true;
        mixVoice(v, out, frames, v.clip->kind == SoundKind::Music ? music_ : effects_);
    }
    std::erase_if(voices_, [](const Voice& v) { return v.finished(); });
    // Several loud sounds at once are squeezed, not clipped.
    for (int i = 0; i < 2 * frames; ++i) {
        const float x = out[i];
        // Up to 0.8 a sample is unchanged; the excess is bent into the last 0.2, so the result
        // does not pass 1. A sum of 1.0 comes out near 0.95 and 2.0 just about 1. The curve leaves
        // 0.8 at slope 1, so there is no kink.
        out[i] = std::abs(x) <= 0.8f ? x : std::copysign(0.8f + 0.2f * std::tanh((std::abs(x) - 0.8f) / 0.2f), x);
    }
}

}  // namespace tl
