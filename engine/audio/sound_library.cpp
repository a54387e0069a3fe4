/*
 * Keeps named clips, each either a generator that can make samples at a requested rate or given
 * samples with the rate they were made at. sampler() is the central path: it looks the name up,
 * checks the rates and returns a function that does the slow work when called, which samples()
 * does at once. Unknown names give harmless defaults, and check() logs each of them once.
 */
#include "engine/audio/sound_library.hpp"

#include <cmath>

#include "engine/core/log.hpp"

namespace tl {

namespace {
constexpr int kMinRate = 8000, kMaxRate = 192000;

// Linear resampling: good enough for clips made at another rate.
std::vector<float> resample(const std::vector<float>& in, int from, int to) {
    if (from == to || in.empty()) return in;
    // Input samples per output sample. From 22050 to 44100 it is 0.5, so 100 samples become 200;
    // the last output reads at 99.5, beyond the final input, where that sample is held.
    const double step = static_cast<double>(from) / static_cast<double>(to);
    const auto n = static_cast<size_t>(std::floor(static_cast<double>(in.size()) / step));
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) * step;
        const auto k = static_cast<size_t>(x);
        const float f = static_cast<float>(x - static_cast<double>(k));
        const float a = in[k], b = k + 1 < in.size() ? in[k + 1] : in[k];
        out[i] = a + (b - a) * f;
    }
    return out;
}
}  // namespace

void SoundLibrary::add(const std::string& name, Generate generate, float volume, SoundKind kind) {
    clips_[name] = Clip{std::move(generate), {}, 0, volume, kind};
    missing_.erase(name);
}

void SoundLibrary::add(const std::string& name, std::vector<float> samples, int sampleRate, float volume,
                       SoundKind kind) {
    // The null generator is what tells sampler() to resample these samples instead of generating.
    clips_[name] = Clip{nullptr, std::move(samples), sampleRate, volume, kind};
    missing_.erase(name);
}

SoundKind SoundLibrary::kind(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? SoundKind::Interface : it->second.kind;
}

const Ambience* SoundLibrary::ambience(std::string_view look) const {
    auto it = ambience_.find(look);
    return it == ambience_.end() ? nullptr : &it->second;
}

bool SoundLibrary::check(std::string_view name) const {
    if (has(name)) return true;
    // emplace reports true for a name not yet in the set, which limits the log to one line a name.
    if (missing_.emplace(name).second)
        log::line("sound: no clip \"" + std::string(name) + "\" is registered; it plays silent");
    return false;
}

std::vector<float> SoundLibrary::samples(std::string_view name, int sampleRate) const {
    return sampler(name, sampleRate)();
}

std::function<std::vector<float>()> SoundLibrary::sampler(std::string_view name, int sampleRate) const {
    auto none = [] { return std::vector<float>(); };
    // A bad name or rate still yields a callable function, one returning no samples, so callers
    // need no null test.
    if (!check(name) || sampleRate < kMinRate || sampleRate > kMaxRate) return none;
    const Clip& c = clips_.find(name)->second;
    // The generator is captured by copy, as are the samples below, so the function can run later
    // on another thread without touching the library.
    if (c.generate) return [generate = c.generate, sampleRate] { return generate(sampleRate); };
    if (c.rate < kMinRate || c.rate > kMaxRate) return none;
    return [samples = c.samples, from = c.rate, sampleRate] { return resample(samples, from, sampleRate); };
}

float SoundLibrary::volume(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? 1.0f : it->second.volume;
}

std::vector<std::string> SoundLibrary::names() const {
    std::vector<std::string> out;
    out.reserve(clips_.size());
    for (const auto& [name, clip] : clips_) out.push_back(name);
    return out;
}

}  // namespace tl
