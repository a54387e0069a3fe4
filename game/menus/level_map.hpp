// The level map: up to 25 hunt buttons along a path over a map picture, the
// hunt's description with Buy or Play, the cash warning and the purchase
// confirmation. Everything is drawn in the GUI pass; the views follow the
// flags leveldes, coinbox and buypopup. Scenes name it "SelectLevelScript"
// (scene "Levels").
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/refs.hpp"
#include "engine/core/routine.hpp"

namespace tl {
class Engine;
template <class T> class TypeBuilder;
}

namespace tl::game {

struct MapHuntRow;

class LevelMap : public tl::Component {
public:
    std::string _label;          // not used
    bool _isInitialized = false; // never set
    float originalWidth = 1024;
    float originalHeight = 768;
    Vec3 scale{1.0f};
    SoundRef btnaudio;
    StyleRef closestyle;
    StyleRef menustyle;
    StyleRef inappstyle;
    StyleRef warningstyle;
    StyleRef Labelstyle;
    StyleRef playstyle;
    StyleRef buytyle;
    StyleRef headlinestyle;
    StyleRef coinstyle;
    StyleRef rewardstyle;
    std::array<StyleRef, 30> levelstyle;  // levelstyle1 ... levelstyle30; 26 to 30 are not used
    int completedlevels = 0;
    int levelchoose = 0;
    bool leveldes = false;
    bool buypopup = false;
    int coin = 0;
    bool coinbox = false;
    std::vector<int> LevelTime;  // seconds of map hunt N at N - 1
    TextureRef map1, map2, map3, map4;
    TextureRef lvldestex;
    TextureRef warningpopup;
    TextureRef warning;  // not used
    TextureRef success;
    TextureRef inappbox;
    TextureRef headingBand{"hud_counter"};
    StyleRef get400coins, get800coins, get1200coins;

    static void describe(TypeBuilder<LevelMap>& t);
    void onStart() override;
    // The back key does what the map's back button does.
    void onUpdate() override;
    void onGUI() override;

    // The map picture for a "LastLevel" value.
    const TextureRef& mapFor(int lastLevel) const;
    // Whether map button N shows for a "LastLevel" value.
    static bool buttonShown(int number, int lastLevel);
    // The rectangle of map button N (1 to 25) on a W x H virtual screen.
    static Rect buttonRect(int number, float W, float H);

private:
    void back();
    void drawMap(float W, float H);
    void drawDescription(float W, float H);
    void drawCashWarning(float W, float H);
    void drawConfirmation(float W, float H);
    // Buy: spends the price when the cash is above it.
    void purchase(const MapHuntRow& row);
    void play(const MapHuntRow& row);
    bool bought(int number) const;
    Routine waitforsuccess();
};

// The time limit of map hunt N as the level map's scene sets it (its
// LevelTime); 0, with a log line, when the scene gives none.
int mapTimeLimit(Engine& engine, int number);

}  // namespace tl::game
