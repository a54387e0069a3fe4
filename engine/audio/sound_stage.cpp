/*
 * Keeps the backend in step with the scene once a frame, and turns single shots into delayed
 * echoes. The frame's work runs through update, which first sets the listener, then places the
 * sources and sounds their footsteps, then applies the settings and last runs the ambience. The
 * listener has to come before the ambience, whose calls are placed round it. Ambience plays only
 * when holdAmbience was called since the previous update. Echoes use none of this state: they are
 * worked out from the field's bounds and handed to the backend at once with their delays.
 */
#include "engine/audio/sound_stage.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio/audio.hpp"
#include "engine/audio/sound_library.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/camera.hpp"
#include "engine/store/key_store.hpp"
#include "engine/terrain/terrain.hpp"

namespace tl {

namespace {
// A move longer than this in one frame is a jump (set down at a marker), not steps.
constexpr float kLongestStep = 3.0f;
// What an edge (a treeline, a slope) gives back of the shot, before the way there and back.
constexpr float kEchoReflect = 0.55f;
// An edge nearer than this gives no echo apart from the shot itself.
constexpr float kEchoNearest = 8.0f;
// A field without terrain: 500 m round the origin, the terrain's own size.
constexpr float kOpenField = 250.0f;
constexpr float kTwoPi = 6.28318530718f;

// A key that was never stored counts as on; a stored one is on only at 1.
bool settingOn(const KeyStore& keys, std::string_view key) { return !keys.hasKey(key) || keys.getInt(key) == 1; }
}  // namespace

std::vector<Echo> fieldEchoes(const Vec3& from, Vec2 low, Vec2 high) {
    struct Edge {
        float distance;
        Vec3 at;
    };
    // The Vec2 bounds hold world z in their y. Each edge point lies straight across from the shot,
    // so its distance is a difference along one axis, negative when the shot is past that edge.
    std::array<Edge, 4> edges{{{from.x - low.x, {low.x, from.y, from.z}},
                               {high.x - from.x, {high.x, from.y, from.z}},
                               {from.z - low.y, {from.x, from.y, low.y}},
                               {high.y - from.z, {from.x, from.y, high.y}}}};
    std::vector<Echo> out;
    if (std::any_of(edges.begin(), edges.end(), [](const Edge& e) { return e.distance < 0.0f; })) return out;
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.distance < b.distance; });
    // Only the two nearest edges count: one that is too close or out of hearing is dropped, not
    // replaced by the third. An edge 100 m away gives a delay of 2 * 100 / 343, about 0.58 s.
    for (size_t i = 0; i < 2; ++i) {
        const float d = edges[i].distance;
        if (d < kEchoNearest || distanceGain(SoundKind::Echo, d) <= 0.0f) continue;
        // The mixer lowers it for the edge's distance, by the echo's own curve.
        out.push_back(Echo{edges[i].at, 2.0f * d / kSpeedOfSound, kEchoReflect});
    }
    return out;
}

void echoShot(Engine& engine, const SoundRef& clip, const Vec3& from, float volume) {
    Vec2 low{-kOpenField, -kOpenField}, high{kOpenField, kOpenField};
    if (const Terrain* t = engine.terrain()) {
        // The terrain's position is its low corner, so the field runs from there by its size.
        const Vec3 p = t->gameObject().position();
        low = {p.x, p.z};
        high = {p.x + t->size.x, p.z + t->size.z};
    }
    const std::string echo = clip.name + "_echo";
    const SoundRef sound{engine.sounds().has(echo) ? echo : clip.name};
    for (const Echo& e : fieldEchoes(from, low, high)) engine.audio().playAt(sound, e.at, volume * e.volume, e.delay);
}

SoundStage& soundStage(Engine& engine) { return engine.service<SoundStage>(); }

void updateSound(Engine& engine) { soundStage(engine).update(engine); }

// Removing first keeps one entry per source; adding it again starts its walk from nothing.
void SoundStage::add(AudioSource& source) {
    remove(source);
    sources_.push_back(Entry{Ref<AudioSource>(source.gameObject().ref(), &source), &source});
}

void SoundStage::remove(AudioSource& source) {
    std::erase_if(sources_, [&](const Entry& e) { return e.key == &source; });
}

void SoundStage::update(Engine& engine) {
    AudioBackend& audio = engine.audio();
    // The view: the draw list keeps the live cameras, so finding it is cheap.
    if (const Camera* view = Camera::active(engine)) {
        // Without an active camera the listener stays where it last was.
        listener_ = view->gameObject().position();
        audio.setListener(listener_, view->gameObject().rotation());
    }
    follow(engine);
    applySettings(engine);
    playAmbience(engine);
}

void SoundStage::follow(Engine& engine) {
    AudioBackend& audio = engine.audio();
    for (size_t i = 0; i < sources_.size();) {
        Entry& e = sources_[i];
        const AudioSource* source = e.source.get();
        if (!source) {
            // The source is gone, so the key serves only as the address it was placed under. The
            // index stays put, since the next entry moves into this slot.
            audio.forget(e.key);
            sources_.erase(sources_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const Vec3 at = source->gameObject().position();
        audio.place(e.key, at);
        if (!source->steps.empty() && source->stride > 0.0f) {
            // Only ground distance counts, so a fall makes no steps, and the first sight of a
            // source counts as no movement.
            const float moved = e.seen ? glm::length(Vec2(at.x - e.last.x, at.z - e.last.z)) : 0.0f;
            // A jump adds nothing, yet `last` still moves below, so the next frame measures from
            // the new spot.
            if (moved < kLongestStep) e.walked += moved;
            if (e.walked >= source->stride) {
                // The rest carries over: with a stride of 0.8, 1.9 m walked sounds one step and
                // leaves 0.3.
                e.walked = std::fmod(e.walked, source->stride);
                audio.playAt(source->steps, at, source->volume);
            }
        }
        e.last = at;
        e.seen = true;
        ++i;
    }
}

void SoundStage::applySettings(Engine& engine) {
    const KeyStore& keys = engine.keys();
    engine.audio().setBusGains(settingOn(keys, kEffectsKey) ? 1.0f : 0.0f, settingOn(keys, kMusicKey) ? 1.0f : 0.0f);
}

void SoundStage::playAmbience(Engine& engine) {
    // A hold lasts for one update: it is cleared here, before any return, and must be renewed each
    // frame.
    const bool run = held_;
    held_ = false;
    const Ambience* want = nullptr;
    const Json& settings = engine.sceneSettings();
    if (run && settings.is_object() && settings.contains("look") && settings["look"].is_string())
        want = engine.sounds().ambience(settings["look"].get<std::string>());
    AudioBackend& audio = engine.audio();
    const double now = engine.time().realtimeSinceStartup;
    if (want != playing_) {
        // This uses the old layer count, before it changes below; otherwise a new look with fewer
        // loops would leave the extra ones playing.
        for (size_t i = 0; i < layers_; ++i) audio.setAmbience(static_cast<int>(i), SoundRef{}, 0.0f);
        playing_ = want;
        layers_ = want ? want->loops.size() : 0;
        nextCall_.clear();
        // Each hunt's birds and owls come from the run's seed, so a run repeats
        // without moving the game's own draws.
        random_.seed(engine.random().seedValue() ^ 0xA3B1E5CEull);
        for (size_t i = 0; i < layers_; ++i)
            audio.setAmbience(static_cast<int>(i), SoundRef{want->loops[i].clip}, want->loops[i].volume);
        // The first sounding may come sooner than minGap: with the default gaps, 0.5 to 12 s after
        // the start.
        if (want)
            for (const Ambience::Call& c : want->calls) nextCall_.push_back(now + random_.range(0.5f, c.maxGap));
    }
    if (!playing_) return;
    for (size_t i = 0; i < nextCall_.size(); ++i) {
        if (now < nextCall_[i]) continue;
        callNow(engine, i);
        const Ambience::Call& c = playing_->calls[i];
        // Counted from now, not from the time that was due, so a long stall brings one sounding
        // and no run of late ones.
        nextCall_[i] = now + random_.range(c.minGap, c.maxGap);
    }
}

// Needs playing_ set and `call` within its calls, as playAmbience ensures.
void SoundStage::callNow(Engine& engine, size_t call) {
    const Ambience::Call& c = playing_->calls[call];
    const float angle = random_.range(0.0f, kTwoPi), distance = random_.range(c.minDistance, c.maxDistance);
    const Vec3 at = listener_ + Vec3(std::cos(angle) * distance, c.height, std::sin(angle) * distance);
    engine.audio().playAt(SoundRef{c.clip}, at, c.volume * random_.range(0.7f, 1.0f));
}

}  // namespace tl
