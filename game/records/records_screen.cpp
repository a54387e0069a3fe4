/*
 * Shows the totals of the stored hunts as text columns and the latest hunts as a bar chart, with a
 * button to replay a hunt whose session was kept. onGUI draws the background and the Back button,
 * refreshes the cached totals_ when the number of stored rows has changed, then hands them to
 * drawTotals and drawChart. Replays go through hooks that may be unset, and are asked for by the
 * store's row number.
 */
#include "game/records/records_screen.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "engine/gui/gui.hpp"
#include "engine/input/input.hpp"
#include "engine/store/key_store.hpp"
#include "game/core/scenes.hpp"
#include "game/menus/menu_screen.hpp"
#include "game/records/hunt_record.hpp"

namespace tl::game {

namespace {

constexpr Rect kPanel{40, 40, 944, 688};
constexpr Rect kBack{60, 60, 80, 80};
constexpr float kLeft = 90, kRight = 540, kTop = 150, kLine = 34;
// The chart of the last hunts: its plate, and the bars inside it.
constexpr Rect kChart{90, 480, 844, 200};
constexpr float kBarGap = 8, kBarTop = 512, kBarBottom = 632;
constexpr float kWatchTop = 638, kWatchHeight = 36;

// Under a kept hunt's bar: play it (the bars are too narrow for a word).
constexpr const char* kWatchText = ">";

std::string percent(float share) { return std::to_string(static_cast<int>(std::lround(share * 100.0f))) + " %"; }

std::string capitalised(std::string s) {
    // Changes an ASCII letter from a to z; an empty text or another first character comes back as
    // it was.
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

}  // namespace

void RecordsScreen::describe(TypeBuilder<RecordsScreen>& t) {
    using S = RecordsScreen;
    t.field("originalWidth", &S::originalWidth)
        .field("originalHeight", &S::originalHeight)
        .field("btnaudio", &S::btnaudio)
        .field("headingstyle", &S::headingstyle)
        .field("textstyle", &S::textstyle)
        .field("valuestyle", &S::valuestyle)
        .field("smallstyle", &S::smallstyle)
        .field("backstyle", &S::backstyle)
        .field("watchstyle", &S::watchstyle)
        .field("watchpicture", &S::watchpicture)
        .field("background", &S::background)
        .field("panel", &S::panel)
        .field("chart", &S::chart)
        .field("wonbar", &S::wonbar)
        .field("lostbar", &S::lostbar)
        .op("Back", &S::Back);
}

void RecordsScreen::Back() {
    leaveAfterClick(*this, btnaudio, 0.3f, BusyStyle::Small, SceneTarget(scenes::kNewmenu_OLD));
}

void RecordsScreen::onUpdate() {
    Input& in = engine().input();
    if (!in.backPressed() || in.closeRequested()) return;
    in.consumeBack();
    Back();
}

void RecordsScreen::onGUI() {
    GuiScaleScope scope(gui(), originalWidth, originalHeight);
    Gui& g = gui();
    g.drawTexture({0, 0, originalWidth, originalHeight}, background);
    g.drawTexture(kPanel, panel);
    g.label({kPanel.x, 60, kPanel.width, 70}, "Hunter's record", headingstyle);
    if (g.button(kBack, "", backstyle)) Back();
    // The rows are JSON that has to be parsed, so they are summed again only when their number
    // differs, not on each draw. A row altered in place, with the count unchanged, would not show.
    if (keys().records().size() != rowsSummed_) {
        totals_ = totalsOf(keys().records());
        rowsSummed_ = keys().records().size();
    }
    const RecordTotals& t = totals_;
    // Also true when rows exist but none could be read. The Back button is already drawn above, so
    // it works on this empty screen too.
    if (t.hunts == 0) {
        g.label({kPanel.x, 300, kPanel.width, 60}, "No hunts yet: your record starts with your first hunt.",
                StyleRef{"menu_note"});
        return;
    }
    drawTotals(t);
    drawChart(t);
}

void RecordsScreen::drawTotals(const RecordTotals& t) {
    Gui& g = gui();
    char longest[32];
    std::snprintf(longest, sizeof longest, "%d m", static_cast<int>(std::lround(t.longest)));
    const std::pair<std::string, std::string> lines[] = {
        {"Hunts", std::to_string(t.hunts) + " (" + std::to_string(t.won) + " won)"},
        {"Shots", std::to_string(t.shots)},
        {"Hits", std::to_string(t.hits) + " (" + std::to_string(t.headShots) + " head)"},
        {"Accuracy", percent(t.accuracy())},
        {"Longest shot", longest},
        {"Kills", std::to_string(t.kills)},
    };
    float y = kTop;
    for (const auto& [caption, value] : lines) {
        g.label({kLeft, y, 200, kLine}, caption, textstyle);
        g.label({kLeft + 210, y, 200, kLine}, value, valuestyle);
        y += kLine;
    }
    y = kTop;
    for (const auto& [species, n] : t.bySpecies) {
        // y may reach 150 + 4 * 34 = 286, so at most five species are shown. The map is sorted by
        // name, so those are the first five in the alphabet.
        if (y > kTop + 4 * kLine) break;
        g.label({kRight, y, 180, kLine}, capitalised(species), textstyle);
        g.label({kRight + 180, y, 60, kLine}, std::to_string(n), valuestyle);
        y += kLine;
    }
    y = kTop;
    for (const auto& [gun, totals] : t.byGun) {
        if (y > kTop + 4 * kLine) break;
        // A gun without shots shows 0 % instead of dividing by zero.
        const float share = totals.shots > 0 ? static_cast<float>(totals.hits) / static_cast<float>(totals.shots) : 0;
        g.label({kRight + 250, y, 150, kLine}, "Gun " + std::to_string(gun) + ": " + percent(share), smallstyle);
        y += kLine;
    }
    for (const auto& [hunt, seconds] : t.bestSeconds) {
        if (y > kTop + 8 * kLine) break;
        g.label({kRight, y + kLine, 400, kLine}, "Best " + hunt + ": " + std::to_string(seconds) + " s", smallstyle);
        y += kLine;
    }
}

void RecordsScreen::drawChart(const RecordTotals& t) {
    Gui& g = gui();
    g.drawTexture(kChart, chart);
    g.label({kChart.x + 12, kChart.y + 4, kChart.width - 24, 30}, "Last hunts: hits per shot; > watches a kept one",
            smallstyle);
    // One gap is taken off for the left edge and another ends each slot: (844 - 8) / 20 = 41.8 a
    // slot and 33.8 a bar, so the twentieth bar ends at 926, 8 short of the plate's edge at 934.
    const float slot = (kChart.width - kBarGap) / static_cast<float>(kLastHunts);
    const ReplayHooks& watcher = replayHooks(engine());
    for (size_t i = 0; i < t.last.size(); ++i) {
        const HuntRecord& r = t.last[i];
        // Held to 1, or a row with more hits than shots would draw its bar above kBarTop.
        const float share = r.shots > 0 ? std::min(1.0f, static_cast<float>(r.hits) / static_cast<float>(r.shots)) : 0;
        // A share of 0.5 gives 60 of the 120 units, drawn upwards from kBarBottom; the floor of 3
        // keeps a hunt without hits visible.
        const float height = std::max(3.0f, (kBarBottom - kBarTop) * share);
        const float x = kChart.x + kBarGap + slot * static_cast<float>(i);
        g.drawTexture({x, kBarBottom - height, slot - kBarGap, height}, r.won ? wonbar : lostbar);
        const int row = t.lastRows[i];
        // Calling an unset std::function throws, so both hooks are tested before kept is called.
        // The button comes last and is drawn just for a hunt whose replay is kept.
        if (watcher.kept && watcher.watch && watcher.kept(row) &&
            g.button({x, kWatchTop, slot - kBarGap, kWatchHeight}, kWatchText, watchstyle, watchpicture))
            watcher.watch(row);
    }
}

}  // namespace tl::game
