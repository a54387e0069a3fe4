// The headless mode: one hunt played by the built-in hunter, printed as it goes.
#include <cstdio>
#include <string>
#include <string_view>

#include "app/demo_hunter.hpp"
#include "app/game_app.hpp"
#include "engine/gui/gui.hpp"
#include "engine/store/key_store.hpp"
#include "game/core/hunt_state.hpp"
#include "game/core/keys.hpp"
#include "game/hunt/gui_controller.hpp"

namespace tl::app {

namespace {

// What each figure of the end panel is, since the panel shows bare captions
// ("Reward" there is the time bonus, "Earned" the cash after the hunt).
struct Caption {
    std::string_view shown;
    std::string_view meaning;
};
constexpr Caption kCaptions[] = {
    {"Head Shot: ", "pay for head shots, 50 each"},
    {"Other Shot: ", "pay for other kills, 25 each"},
    {"Bonos Shot: ", "time bonus, 10 a second left"},
    {"Kills: ", "animals killed"},
    {"Reward: ", "time bonus, 10 a second left"},
    {"Total: ", "this hunt's pay"},
    {"Earned: ", "cash after the hunt"},
};

// Matches by prefix, so "Kills: 3" finds the row "Kills: " whatever figure follows. The first row
// that fits wins, and a caption outside the table gives an empty view, which printSummary shows
// without a meaning. The views point at string literals, so they stay valid after the return.
std::string_view meaningOf(const std::string& text) {
    for (const Caption& c : kCaptions)
        if (text.rfind(c.shown, 0) == 0) return c.meaning;
    return {};
}

void printSummary(Engine& engine) {
    // Reads what the last GUI pass drew, so a frame must have run since the end panel came up;
    // runHeadlessHunt runs one for this.
    for (const DrawCall& c : engine.gui().lastPass()) {
        if (c.kind != DrawKind::Label || c.text.find(": ") == std::string::npos) continue;
        const std::string_view meaning = meaningOf(c.text);
        if (meaning.empty())
            std::printf("  %s\n", c.text.c_str());
        else
            std::printf("  %-18s (%.*s)\n", c.text.c_str(), static_cast<int>(meaning.size()), meaning.data());
    }
}

// Prints each kill as the counters rise: which kind of shot, and the clock.
class KillLog {
public:
    explicit KillLog(const game::HuntState& state) : state_(state) {}
    // Call it after a frame. Kills are found by comparing the total with the last one seen, so two
    // kills in the same frame give one line: from 2 to 4 it prints only "Kill 4".
    void update(const DemoHunter& hunter, int secondsLeft) {
        const int total = count();
        if (total == seen_) return;
        // Compared before head_ and body_ are updated below. When both counters rose in one frame
        // the head shot is named; when only killedanimals rose it is a plain "kill".
        const char* how = state_.headshoots > head_ ? "head shot" : state_.bodyshoots > body_ ? "body shot" : "kill";
        seen_ = total;
        head_ = state_.headshoots;
        body_ = state_.bodyshoots;
        std::printf("  Kill %d of %d: %s, %s, %d s left\n", total, state_.totalanimals, hunter.targetName().c_str(), how,
                    secondsLeft);
    }
    // The three counters are summed as separate kills: 1 + 2 + 1 reads as 4. runHeadlessHunt adds
    // them the same way for its last line.
    int count() const { return state_.killedanimals + state_.headshoots + state_.bodyshoots; }

private:
    // A reference, not a copy: update has to see the counters change as the engine runs.
    const game::HuntState& state_;
    int seen_ = 0, head_ = 0, body_ = 0;
};

// Plays until the hunt ends (or ten minutes of game time); the seconds left at the end.
int play(Engine& engine, DemoHunter& hunter) {
    const game::HuntState& state = game::huntState(engine);
    KillLog kills(state);
    // left starts at the full limit, which is what gets returned if no frame finds a hunt
    // controller.
    int lastShown = -1, left = state.time_Limit;
    // 36,000 frames, ten minutes at 60 a second, so a hunt that reaches neither end flag still
    // stops.
    constexpr int kMaxFrames = 60 * 60 * 10;
    for (int f = 0; f < kMaxFrames && !state.missionfailed && !state.missionsuccess; ++f) {
        // The hunter acts before the frame, so that frame already works with what it did.
        if (!state.gameover && !state.timerstop) hunter.act();  // none past the target
        engine.frame();
        // Looked up anew after every frame rather than kept, as the frame may have changed the
        // scene's objects. Without a controller, left keeps its last value.
        const auto* hunt = engine.findObjectOfType<game::GUI_Controller>();
        if (!hunt) continue;
        left = hunt->timeCount;
        kills.update(hunter, left);
        // Many frames share one value of timeCount, so lastShown keeps 45 from printing again on
        // each of them. Multiples of 5 are shown, 0 is not.
        if (!hunt->start && left > 0 && left != lastShown && left % 5 == 0 && !state.timerstop) {
            lastShown = left;
            std::printf("  %d s left\n", lastShown);
        }
    }
    return left;
}

}  // namespace

int runHeadlessHunt(Engine& engine, const LaunchRequest& request) {
    // Taken before the launch and read after it, so this counts on the engine keeping the same
    // HuntState object through a scene change.
    const game::HuntState& state = game::huntState(engine);
    std::string error;
    if (!launch(engine, request, error)) {
        std::fprintf(stderr, "timberline: %s\n", error.c_str());
        return 2;
    }
    // The scene name is checked only after a frame has run; launch returning true is not yet taken
    // as a loaded scene.
    engine.frame();
    if (engine.sceneName().empty()) {
        std::fprintf(stderr, "timberline: the hunt's scene did not load\n");
        return 1;
    }
    std::printf("Hunt: %s %d in %s, %d to kill in %d s. \"%s\"\n", huntKind(request).c_str(), request.number,
                engine.sceneName().c_str(), state.totalanimals, state.time_Limit, state.hint.c_str());
    // Read before Start is pressed, so the closing line can set it against the cash the hunt
    // leaves.
    const int cashBefore = engine.keys().getInt(game::keys::kEarnings);
    if (!startHunt(engine)) {
        std::fprintf(stderr, "timberline: the scene has no hunt controller\n");
        return 1;
    }
    std::printf("Start pressed; the built-in hunter plays.\n");
    DemoHunter hunter(engine);
    const int left = play(engine, hunter);
    engine.frame();  // the end panel's pass
    const int killed = state.killedanimals + state.headshoots + state.bodyshoots;
    if (state.missionsuccess)
        std::printf("Mission complete: %d of %d killed with %d shots, %d s left.\n", killed, state.totalanimals,
                    hunter.shots(), left);
    else
        std::printf("Mission failed: %d of %d killed with %d shots, %s.\n", killed, state.totalanimals, hunter.shots(),
                    state.playerhealth <= 0.0f ? "the hunter was killed" : "the time ran out");
    printSummary(engine);
    std::printf("Cash: %d before the hunt, %d after.\n", cashBefore, engine.keys().getInt(game::keys::kEarnings));
    // A failed mission also returns 0: the code tells whether the hunt could be played, not how it
    // ended.
    return 0;
}

}  // namespace tl::app
