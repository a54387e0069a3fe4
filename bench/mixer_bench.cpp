// The mixer's cost: 32 placed sources (calls, steps and shots round the
// listener, moving every block, as animals do) mixed at 48 kHz in the
// device's blocks of 512 frames. "cpu_share" is seconds of processor per
// second of sound: under 0.03 keeps the mix under 3 % of one processor.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio/mixer.hpp"

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 512;

void BM_MixPlacedSources(benchmark::State& state) {
    const int sources = static_cast<int>(state.range(0));
    tl::Mixer mixer(kRate);
    const tl::SoundKind kinds[] = {tl::SoundKind::Call, tl::SoundKind::Step, tl::SoundKind::Shot, tl::SoundKind::Strike};
    for (int k = 0; k < 4; ++k) {
        std::vector<float> clip(2 * kRate);
        uint32_t s = 7u + static_cast<uint32_t>(k);
        for (float& v : clip) s = s * 1664525u + 1013904223u, v = static_cast<float>(s >> 8) / 16777216.0f - 0.5f;
        mixer.addClip("clip" + std::to_string(k), std::move(clip), 0.5f, kinds[k]);
    }
    std::vector<int> keys(static_cast<size_t>(sources));
    auto where = [](int i, float t) {
        const float a = 0.7f * static_cast<float>(i) + 0.3f * t, d = 5.0f + 12.0f * static_cast<float>(i % 9);
        return tl::Vec3(std::cos(a) * d, 0.0f, std::sin(a) * d);
    };
    for (int i = 0; i < sources; ++i) {
        mixer.place(&keys[static_cast<size_t>(i)], where(i, 0.0f));
        mixer.play(&keys[static_cast<size_t>(i)], "clip" + std::to_string(i % 4), false, true);
    }
    std::vector<float> out(2 * kBlock);
    float t = 0.0f;
    for (auto _ : state) {
        t += static_cast<float>(kBlock) / kRate;
        for (int i = 0; i < sources; ++i) mixer.place(&keys[static_cast<size_t>(i)], where(i, t));
        mixer.setListener(tl::Vec3(0.0f), glm::angleAxis(0.2f * t, tl::kUp));
        mixer.mix(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    if (mixer.voiceCount() != static_cast<size_t>(sources)) state.SkipWithError("a voice stopped");
    // Processor time over the sound's own length.
    state.counters["cpu_share"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock / kRate,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixPlacedSources)->Arg(8)->Arg(32);

}  // namespace
