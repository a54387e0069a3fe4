/*
 * Draws the level map screen in the GUI pass and sells and starts its hunts. Three flags choose
 * the view: the map needs leveldes and buypopup both down, the description needs leveldes up and
 * coinbox down, and coinbox and buypopup bring up the cash warning and the confirmation. A map
 * button stores its number in levelchoose, the description looks that row up on each pass, and its
 * one action button leads to purchase or to play, which hands over to launchMapHunt. mapTimeLimit
 * stands apart and reads a hunt's time from the scene's data, without a LevelMap.
 */
#include "game/menus/level_map.hpp"

#include "engine/core/engine.hpp"
#include "engine/gui/gui.hpp"
#include "engine/store/key_store.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "game/core/keys.hpp"
#include "game/core/scenes.hpp"
#include "game/menus/hunt_catalogue.hpp"
#include "game/menus/menu_screen.hpp"

namespace tl::game {

namespace {

// Sizes the place table and bounds the drawing loop, so a new button needs an entry in kButtons as
// well. levelstyle has 30 entries and must not become shorter than this.
constexpr int kMapButtons = 25;
constexpr float kBackToMenuWait = 1.0f;
constexpr float kConfirmationTime = 2.0f;

// The map pictures by "LastLevel": below 7, 7 to 16, 17 to 21, 22 and more.
constexpr int kMap2From = 7, kMap3From = 17, kMap4From = 22;

// Map buttons along the path: x from the left edge or from the middle, y from the middle.
struct ButtonPlace {
    bool fromMiddle;
    float x, y, width, height;
};
constexpr std::array<ButtonPlace, kMapButtons> kButtons = {{
    {false, 20, -200, 72, 98},  {false, 100, -120, 72, 98}, {false, 80, -20, 72, 98},
    {true, -350, -200, 72, 98}, {false, 180, -20, 72, 98},  {true, -240, -110, 72, 98},
    {true, 50, -195, 72, 98},   {true, 70, -70, 72, 98},    {true, 140, -130, 72, 98},
    {true, 175, -230, 72, 98},  {true, 250, -120, 72, 98},  {true, 300, -250, 72, 98},
    {true, 340, -100, 72, 98},  {true, 410, -210, 72, 98},  {true, 435, -90, 72, 98},
    {true, -275, -280, 72, 98}, {true, -180, -320, 72, 98}, {true, -100, -300, 72, 98},
    {true, -200, -200, 72, 98}, {true, -130, -200, 72, 98}, {true, -270, 45, 67, 93},
    {true, -300, 140, 67, 93},  {true, -220, 110, 67, 93},  {true, -150, 140, 67, 93},
    {true, -190, 230, 67, 93},
}};

constexpr const char* kHeading = "Select Level";
constexpr const char* kTitle = "Level ";
constexpr const char* kMoreReward = "Complete in time to get more reward.";
constexpr const char* kReward = "Reward : ";
constexpr const char* kTimePrefix = "00 : ";
constexpr const char* kNoCash[] = {"You have insufficent cash.", "Hunt more to earn cash or", "Buy from Store. "};
constexpr const char* kUnlocked[] = {"Level unlocked successfully.", "Play previous Levels to ", "earn more cash."};

// Hunts 3 to 18 have a narrower second sentence.
float moreRewardWidth(int number) { return number >= 3 && number <= 18 ? 600.0f : 740.0f; }

}  // namespace

void LevelMap::describe(TypeBuilder<LevelMap>& t) {
    using S = LevelMap;
    // mapTimeLimit looks up LevelTime among the scene's set-up fields by the same name as here, so
    // a rename has to be made in both places.
    t.field("_label", &S::_label)
        .field("_isInitialized", &S::_isInitialized)
        .field("originalWidth", &S::originalWidth)
        .field("originalHeight", &S::originalHeight)
        .field("scale", &S::scale)
        .field("btnaudio", &S::btnaudio)
        .field("closestyle", &S::closestyle)
        .field("menustyle", &S::menustyle)
        .field("inappstyle", &S::inappstyle)
        .field("warningstyle", &S::warningstyle)
        .field("Labelstyle", &S::Labelstyle)
        .field("playstyle", &S::playstyle)
        .field("buytyle", &S::buytyle)
        .field("headlinestyle", &S::headlinestyle)
        .field("coinstyle", &S::coinstyle)
        .field("rewardstyle", &S::rewardstyle)
        .fields("levelstyle", &S::levelstyle)
        .field("completedlevels", &S::completedlevels)
        .field("levelchoose", &S::levelchoose)
        .field("leveldes", &S::leveldes)
        .field("buypopup", &S::buypopup)
        .field("coin", &S::coin)
        .field("coinbox", &S::coinbox)
        .field("LevelTime", &S::LevelTime)
        .field("map1", &S::map1)
        .field("map2", &S::map2)
        .field("map3", &S::map3)
        .field("map4", &S::map4)
        .field("lvldestex", &S::lvldestex)
        .field("warningpopup", &S::warningpopup)
        .field("warning", &S::warning)
        .field("success", &S::success)
        .field("inappbox", &S::inappbox)
        .field("headingBand", &S::headingBand)
        .field("get400coins", &S::get400coins)
        .field("get800coins", &S::get800coins)
        .field("get1200coins", &S::get1200coins);
}

// LastLevel is read once, so the map picture and the visible buttons stay the same until the
// screen starts again. The cash, by contrast, is read afresh on each GUI pass.
void LevelMap::onStart() { completedlevels = keys().getInt(keys::kLastLevel); }

const TextureRef& LevelMap::mapFor(int lastLevel) const {
    if (lastLevel < kMap2From) return map1;
    if (lastLevel < kMap3From) return map2;
    if (lastLevel < kMap4From) return map3;
    return map4;
}

// Button 1 shows whatever LastLevel holds, so the map offers a hunt even at 0.
bool LevelMap::buttonShown(int number, int lastLevel) { return number == 1 || lastLevel >= lastLevelShowing(number); }

// The number must be 1 to 25, as it indexes the table unchecked. On a 1024 x 768 virtual screen
// button 1 lands at (20, 384 - 200 = 184), measured from the left edge, and button 4 at (512 - 350
// = 162, 184), measured from the middle.
Rect LevelMap::buttonRect(int number, float W, float H) {
    const ButtonPlace& b = kButtons[static_cast<size_t>(number - 1)];
    return {b.fromMiddle ? W * 0.5f + b.x : b.x, H * 0.5f + b.y, b.width, b.height};
}

void LevelMap::onGUI() {
    const float W = originalWidth, H = originalHeight;
    // The scope holds the scaled matrix until onGUI returns, so the draw methods called below can
    // all work in virtual units.
    GuiScaleScope scope(gui(), W, H);
    scale = scope.scale();

    gui().drawTexture({0, 0, W, H}, mapFor(completedlevels));
    gui().label({W - 210, 25, 158, 36}, std::to_string(keys().getInt(keys::kEarnings)), coinstyle);
    // The flags are tested one after another, so a click already counts in the same pass: a map
    // button raises leveldes inside drawMap, and drawDescription follows at once. In the same way
    // a Buy click brings up the warning or the confirmation before the pass ends. Reordering these
    // tests would delay that by a pass.
    if (!leveldes && !buypopup) drawMap(W, H);
    if (!coinbox && leveldes) drawDescription(W, H);
    if (coinbox) drawCashWarning(W, H);
    if (buypopup) drawConfirmation(W, H);
}

void LevelMap::drawMap(float W, float H) {
    Gui& g = gui();
    // Cleared before onGUI tests it, so the cash warning cannot come up over the map.
    coinbox = false;
    // The heading on a band of its own, over the clouds as over the grass.
    g.drawTexture({W * 0.5f - 230, 15, 360, 60}, headingBand);
    g.label({W * 0.5f - 200, 5, 300, 80}, kHeading, headlinestyle);
    for (int n = 1; n <= kMapButtons; ++n) {
        if (!buttonShown(n, completedlevels)) continue;
        if (g.button(buttonRect(n, W, H), "", levelstyle[static_cast<size_t>(n - 1)])) {
            leveldes = true;
            levelchoose = n;
        }
    }
    if (g.button({5, 5, 91, 78}, "", menustyle)) back();
}

void LevelMap::onUpdate() {
    // The key leaves the map scene from any view, whereas the corner button of a description only
    // closes that description.
    if (takeBackKey(engine())) back();
}

void LevelMap::back() { leaveAfterClick(*this, btnaudio, kBackToMenuWait, BusyStyle::Large, SceneTarget(scenes::kNewmenu)); }

void LevelMap::drawDescription(float W, float H) {
    const MapHuntRow* row = findMapHunt(levelchoose);
    if (!row) {
        // Only a map button opens a description, so this is a set-up fault (a field written from outside).
        log::line("SelectLevelScript: no map hunt " + std::to_string(levelchoose) + "; back to the map");
        leveldes = false;
        return;
    }
    Gui& g = gui();
    const int n = row->number;
    const std::string reward = std::to_string(row->reward);
    g.drawTexture({0, 0, W, H}, lvldestex);
    g.label({W * 0.5f - 220, H * 0.5f - 180, 300, 100}, kTitle + std::to_string(n), headlinestyle);
    // Only the flag changes here: the rest of this pass still draws the description, and the map
    // returns with the next one.
    if (g.button({5, 5, 91, 78}, "", menustyle)) leveldes = false;
    g.label({80, H * 0.5f - 80, 600, 100}, row->shown, Labelstyle);
    g.label({80, H * 0.5f - 40, moreRewardWidth(n), 100}, kMoreReward, Labelstyle);
    g.label({80, H * 0.5f, 600, 100}, kReward + reward + ".", Labelstyle);
    g.label({W - 135, H * 0.5f - 170, 130, 20}, std::to_string(row->target), rewardstyle);
    g.label({W - 135, H * 0.5f - 137, 130, 20}, "$ " + reward, rewardstyle);
    // LevelTime comes from the scene and may be shorter than the list of hunts. Hunt 3 reads entry
    // 2, and a value of 60 there shows as "00 : 60"; with fewer than three entries the label ends
    // in "--" and nothing is read past the end.
    const bool timed = static_cast<size_t>(n) <= LevelTime.size();
    g.label({W - 135, H * 0.5f - 102, 130, 20},
            kTimePrefix + (timed ? std::to_string(LevelTime[static_cast<size_t>(n - 1)]) : std::string("--")),
            rewardstyle);

    const Rect action{W - 260, H - 150, 220, 70};
    // Hunt 1 is free and has no bought key. It must be tested first, because bought would turn 1
    // into the index -1.
    if (n == 1 || bought(n)) {
        if (g.button(action, "", playstyle)) play(*row);
    } else if (g.button(action, " " + std::to_string(row->price), buytyle)) {
        purchase(*row);
    }
}

void LevelMap::drawCashWarning(float W, float H) {
    Gui& g = gui();
    g.drawTexture({W * 0.5f - 464.5f, H * 0.5f - 230, 929, 460}, inappbox);
    g.label({145, H * 0.5f - 90, 300, 100}, kNoCash[0], inappstyle);
    g.label({145, H * 0.5f - 40, 300, 100}, kNoCash[1], inappstyle);
    g.label({145, H * 0.5f - 5, 300, 100}, kNoCash[2], inappstyle);
    if (g.button({W - 110, H * 0.5f - 253, 74, 78}, "", closestyle)) {
        // Both flags have to go down to get back to the map; with leveldes still up, the next pass
        // would show the description again.
        coinbox = false;
        leveldes = false;
    }
    // The offers are drawn but sell nothing.
    g.button({W - 290, H * 0.5f - 80, 223, 90}, "", get400coins);
    g.button({W - 290, H * 0.5f + 15, 223, 90}, "", get800coins);
    g.button({W - 290, H * 0.5f + 110, 223, 90}, "", get1200coins);
}

void LevelMap::drawConfirmation(float W, float H) {
    Gui& g = gui();
    // Keeps the description from being drawn beneath the confirmation on later passes.
    // waitforsuccess raises the flag again after its wait, and as levelchoose is untouched, the
    // same hunt comes back, now with Play in place of Buy.
    leveldes = false;
    g.drawTexture({W * 0.5f - 225, H * 0.5f - 150, 450, 300}, warningpopup);
    g.drawTexture({W * 0.5f - 160, H * 0.5f - 140, 300, 40}, success);
    g.label({W * 0.5f - 175, H * 0.5f - 70, 300, 100}, kUnlocked[0], warningstyle);
    g.label({W * 0.5f - 175, H * 0.5f - 30, 300, 100}, kUnlocked[1], warningstyle);
    g.label({W * 0.5f - 175, H * 0.5f - 10, 300, 100}, kUnlocked[2], warningstyle);
    // One more routine every pass the confirmation is up, as the screen always did.
    startRoutine(waitforsuccess());
}

Routine LevelMap::waitforsuccess() {
    co_await wait(kConfirmationTime);
    buypopup = false;
    leveldes = true;
}

bool LevelMap::bought(int number) const {
    // The keys start at hunt 2, so hunt 2 is entry 0 and hunt 25 is entry 23. The caller has to
    // rule out hunt 1.
    return keys().getInt(keys::kMapBought[static_cast<size_t>(number - 2)]) == 1;
}

void LevelMap::purchase(const MapHuntRow& row) {
    // Read from the store again, so the price is taken from the cash held now and not from an
    // earlier value of coin.
    coin = keys().getInt(keys::kEarnings);
    // The cash must be above the price, not equal to it: for a price of 500, cash of 500 brings
    // the warning, while 501 buys the hunt and leaves 1.
    if (coin > row.price) {
        coin -= row.price;
        // The batch's scope covers both writes, the cash taken and the hunt marked as bought. Keep
        // them together, since one without the other would charge for nothing or give the hunt
        // away.
        KeyStore::Batch purchase(keys());
        keys().setInt(keys::kEarnings, coin);
        buypopup = true;
        keys().setInt(keys::kMapBought[static_cast<size_t>(row.number - 2)], 1);
    } else {
        coinbox = true;
    }
}

void LevelMap::play(const MapHuntRow& row) {
    // The description offers Play even when it shows "--" for the time, so a missing entry is
    // caught here, before LevelTime is indexed.
    if (static_cast<size_t>(row.number) > LevelTime.size()) {
        log::line("SelectLevelScript: LevelTime has no time for map hunt " + std::to_string(row.number) +
                  "; the hunt is not started");
        return;
    }
    launchMapHunt(engine(), row.number, LevelTime[static_cast<size_t>(row.number - 1)]);
}

int mapTimeLimit(Engine& engine, int number) {
    // Only a FileSceneSource can give the set-up fields. With another source, or none, the cast
    // yields null, fields stays an empty Json and the function ends in the log line and 0.
    const auto* files = dynamic_cast<const FileSceneSource*>(engine.scenes());
    const Json fields = files ? files->setupFields(std::string(scenes::kLevels), "SelectLevelScript") : Json();
    // The object test comes first because only an object can be asked for a key. times points into
    // fields, so fields must stay alive while it is used.
    const Json* times = fields.is_object() && fields.contains("LevelTime") ? &fields["LevelTime"] : nullptr;
    if (number >= 1 && times && times->is_array() && static_cast<size_t>(number) <= times->size()) {
        // Read unbuilt, so checked here as the registry would: a time beyond an int is no time.
        bool fits = true;
        const int seconds = detail::argAs<int>((*times)[static_cast<size_t>(number - 1)], fits);
        if (fits) return seconds;
    }
    log::line("level map: the scene \"" + std::string(scenes::kLevels) + "\" gives no time for map hunt " +
              std::to_string(number));
    return 0;
}

}  // namespace tl::game
