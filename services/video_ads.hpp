// The video ad service the game asks for videos: readiness of its default
// placement, showing a placement with a result. The desktop has no video ads:
// the inert service is never ready and records every request.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tl {
class Engine;
}

namespace tl::services {

enum class ShowResult { Failed, Skipped, Finished };

class VideoAdService {
public:
    virtual ~VideoAdService() = default;
    // Starts the service with the game's identifier.
    virtual void initialize(std::string_view gameId, bool testMode) = 0;
    // Whether a placement (empty: the default one) can be shown now.
    virtual bool isReady(std::string_view placement = {}) const = 0;
    // Shows a placement; `done` (optional) receives the result.
    virtual void show(std::string_view placement = {}, std::function<void(ShowResult)> done = {}) = 0;
};

// Records requests; ready only when a test says so, and then finishes at once
// with the result the test chose.
class ScriptedVideoAds : public VideoAdService {
public:
    void initialize(std::string_view gameId, bool testMode) override;
    bool isReady(std::string_view placement = {}) const override { return ready; }
    void show(std::string_view placement = {}, std::function<void(ShowResult)> done = {}) override;

    bool ready = false;
    ShowResult result = ShowResult::Finished;
    std::vector<std::string> requests;
};

// The service an engine's game uses (a ScriptedVideoAds that is never ready, unless replaced).
VideoAdService& videoAds(Engine& engine);
// Replaces the engine's service (tests, platform start-up); nullptr restores the default.
VideoAdService& setVideoAds(Engine& engine, std::unique_ptr<VideoAdService> service);

}  // namespace tl::services
