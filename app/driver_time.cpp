// Time: step, timescale, time.
#include "app/driver_commands.hpp"

namespace tl::app {

using namespace args;

Json timeState(const Engine& e) {
    return {{"frame", e.time().frameCount}, {"time", e.time().time}, {"timeScale", e.time().timeScale}};
}

void addTimeCommands(CommandTable& t) {
    // Advances the engine by game seconds or by frames. "seconds" wins when both are given, and
    // with neither it runs one frame.
    t.add("step", [](Engine& e, const Json& r) {
        int frames = 0;
        if (r.contains("seconds")) {
            const double s = number(r, "seconds");
            if (s < 0 || s > 3600) fail("\"seconds\" must be between 0 and 3600");
            // Must precede the division below, which would otherwise divide by zero.
            if (e.time().timeScale <= 0.0f) fail("game time is stopped (time scale 0); step frames instead");
            // Bounds the work of one command. If the fixed step were 0.02 s, a scale of 0.001
            // would give 0.00002 s a frame, so 3600 s would need 180 million frames and be
            // refused.
            if (s / (e.fixedDeltaTime() * e.time().timeScale) > 1000000.0)
                fail("\"seconds\" at this time scale would take more than 1000000 frames");
            frames = e.stepSeconds(s);
        } else {
            frames = r.contains("frames") ? integer(r, "frames") : 1;
            if (frames < 0 || frames > 1000000) fail("\"frames\" must be between 0 and 1000000");
            for (int i = 0; i < frames; ++i) e.frame();
        }
        Json out = timeState(e);
        out["stepped"] = frames;
        return out;
    });

    t.add("timescale", [](Engine& e, const Json& r) {
        const double v = number(r, "value");
        // Zero stops game time.
        if (v < 0 || v > 100 || (v > 0 && v < 0.001)) fail("\"value\" must be 0 or between 0.001 and 100");
        e.setTimeScale(static_cast<float>(v));
        return timeState(e);
    });

    t.add("time", [](Engine& e, const Json&) { return timeState(e); });
}

}  // namespace tl::app
