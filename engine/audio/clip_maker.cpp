/*
 * Turns a library's clips into jobs and makes each into the mixer once, on the worker thread or on
 * the first thread that needs it. A job's atomic state goes from waiting to making to made;
 * whoever moves it out of waiting makes the clip, and others sleep on the condition variable until
 * it is made. The job order and the name index are fixed before the worker starts, so they are
 * read without a lock.
 */
#include "engine/audio/clip_maker.hpp"

#include <algorithm>

#include "engine/audio/mixer.hpp"
#include "engine/audio/sound_library.hpp"
#include "engine/core/parallel.hpp"

namespace tl {

std::vector<ClipJob> clipJobs(const SoundLibrary& clips, const nlohmann::json& assets, int sampleRate) {
    const nlohmann::json* sounds = nullptr;
    if (assets.is_object() && assets.contains("sounds") && assets["sounds"].is_object()) sounds = &assets["sounds"];
    std::vector<ClipJob> jobs;
    for (const std::string& name : clips.names()) {
        float volume = clips.volume(name);
        if (sounds && sounds->contains(name)) {
            const auto& entry = (*sounds)[name];
            // An entry without a numeric volume leaves the library's own in force.
            if (entry.is_object() && entry.contains("volume") && entry["volume"].is_number())
                volume = entry["volume"].get<float>();
        }
        jobs.push_back(ClipJob{name, clips.sampler(name, sampleRate), volume, clips.kind(name)});
    }
    return jobs;
}

ClipMaker::ClipMaker(Mixer& mixer, std::vector<ClipJob> jobs)
    : mixer_(mixer), jobs_(std::move(jobs)), states_(std::make_unique<std::atomic<int>[]>(jobs_.size())) {
    // The short sounds first: a hunt wants its calls and shots at once, the menus' music only after the splash.
    std::stable_partition(jobs_.begin(), jobs_.end(), [](const ClipJob& j) { return j.kind != SoundKind::Music; });
    // Filled after the partition, because the index stores positions in the final order.
    for (size_t i = 0; i < jobs_.size(); ++i) {
        index_.emplace(jobs_[i].name, i);
        states_[i] = kWaiting;
    }
    worker_ = std::thread([this] { work(); });
}

// The worker looks at stop_ between clips, so this join can last as long as the clip in hand
// takes.
ClipMaker::~ClipMaker() {
    stop_ = true;
    worker_.join();
}

bool ClipMaker::tryMake(size_t i) {
    int waiting = kWaiting;
    if (!states_[i].compare_exchange_strong(waiting, kMaking)) return false;
    ClipJob& job = jobs_[i];
    mixer_.addClip(job.name, job.make(), job.volume, job.kind);
    job.make = nullptr;  // what it held (a generator's captures, given samples) is not needed again
    {
        // Set under the mutex so that a waiter cannot test the state, miss the notify and then
        // sleep on.
        std::lock_guard lock(mutex_);
        states_[i] = kMade;
    }
    made_.notify_all();
    return true;
}

void ClipMaker::waitFor(size_t i) {
    if (tryMake(i) || states_[i] == kMade) return;
    std::unique_lock lock(mutex_);
    made_.wait(lock, [&] { return states_[i] == kMade; });
}

void ClipMaker::need(std::string_view name) {
    if (auto it = index_.find(name); it != index_.end()) waitFor(it->second);
}

void ClipMaker::finish() {
    for (size_t i = 0; i < jobs_.size(); ++i) waitFor(i);
}

void ClipMaker::work() {
    // Behind the game's own threads: what start-up and the frames do comes first.
    yieldToOthers();
    for (size_t i = 0; i < jobs_.size() && !stop_; ++i) tryMake(i);
}

}  // namespace tl
