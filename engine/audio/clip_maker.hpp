// A sound library's clips made into a mixer away from the caller: a thread of
// its own works through them (music, the longest to make, last), and a clip
// asked for before it is made is made, or waited for, right then. So start-up
// does not wait for some 0.7 s of synthesis, and what plays is the same as
// when every clip was made first.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/sound_kind.hpp"

namespace tl {

class Mixer;
class SoundLibrary;

// One clip to make: its samples at the mixer's rate, and how it is played.
struct ClipJob {
    std::string name;
    std::function<std::vector<float>()> make;  // needs nothing of the library
    float volume = 1.0f;                       // assets.json "sounds" if it gives one, else the library's
    SoundKind kind = SoundKind::Interface;
};

// Every clip of the library at `sampleRate`, in the library's order.
std::vector<ClipJob> clipJobs(const SoundLibrary& clips, const nlohmann::json& assets, int sampleRate);

class ClipMaker {
public:
    // Starts making the jobs into the mixer, which must outlive this.
    ClipMaker(Mixer& mixer, std::vector<ClipJob> jobs);
    // Stops after the clip in hand.
    ~ClipMaker();
    ClipMaker(const ClipMaker&) = delete;
    ClipMaker& operator=(const ClipMaker&) = delete;

    // When `name` is one of its clips, returns once that clip is in the mixer.
    void need(std::string_view name);
    // Returns once every clip is in the mixer.
    void finish();

private:
    enum State : int { kWaiting, kMaking, kMade };
    // Claims job `i` and makes it; false when someone else had claimed it.
    bool tryMake(size_t i);
    void waitFor(size_t i);
    void work();

    Mixer& mixer_;
    std::vector<ClipJob> jobs_;
    std::map<std::string, size_t, std::less<>> index_;
    std::unique_ptr<std::atomic<int>[]> states_;
    std::mutex mutex_;
    std::condition_variable made_;
    std::atomic<bool> stop_{false};
    std::thread worker_;  // last: it starts once the rest is ready
};

}  // namespace tl
