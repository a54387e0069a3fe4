// The six per-animal level screens: eight hunt buttons bound to lvel1..lvel8,
// lock overlays over hunts 2 to 8 shown from the animal's progress key, and a
// cash box in the top-right corner. One design; what differs is the table
// below and, for boar, duck and eagle, a label strip across the screen.
// Scenes name each by its class; all six are panels of scene "LevelSelection".
//
//   class              progress key            title            label strip
//   StagLevelSelection   "StagLevelCompleted"    "Stag Levels"    no
//   WolfLevelSelection   "WolfLevelCompleted"    "Wolf Levels"    no
//   RabbitLevelSelection "RabbitLevelCompleted"  "Rabbit Levels"  no
//   BoarLevelSelection   "BoarLevelCompleted"    "Boar Levels"    yes
//   DuckLevelSelection   "DuckLevelCompleted"    "Duck Levels"    yes
//   EagleLevelSelection  "EagleLevelCompleted"   "Eagle Levels"   yes
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/refs.hpp"
#include "game/menus/hunt_catalogue.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::game {

struct AnimalLevelScreenKind {
    Animal animal;
    std::string_view progressKey;
    std::string_view title;
};

class AnimalLevelScreen : public tl::Component {
public:
    float originalWidth = 1024;
    float originalHeight = 768;
    Vec3 scale{1.0f};
    SoundRef btnaudio;  // not used
    TextureRef cashtexture;
    TextureRef cashbg;
    StyleRef coinstyle;
    int completedlevels = 0;
    std::string titlename;  // not drawn
    ObjectRef Level2, Level3, Level4, Level5, Level6, Level7, Level8;  // lock overlays of hunts 2 to 8

    void onStart() override;
    void onGUI() override;

    void lvel1() { launch(1); }
    void lvel2() { launch(2); }
    void lvel3() { launch(3); }
    void lvel4() { launch(4); }
    void lvel5() { launch(5); }
    void lvel6() { launch(6); }
    void lvel7() { launch(7); }
    void lvel8() { launch(8); }

    const AnimalLevelScreenKind& kind() const { return kind_; }

protected:
    explicit AnimalLevelScreen(const AnimalLevelScreenKind& kind) : kind_(kind) {}
    // Between the scale and the cash box; the boar, duck and eagle screens draw their strip.
    virtual void drawBeforeCash() {}
    std::array<ObjectRef*, 7> overlays() {
        return {&Level2, &Level3, &Level4, &Level5, &Level6, &Level7, &Level8};
    }

private:
    void launch(int number);
    const AnimalLevelScreenKind& kind_;
};

// The boar, duck and eagle screens declare more styles (only coinstyle is used) and a label strip.
class LabelledAnimalLevelScreen : public AnimalLevelScreen {
public:
    TextureRef labelBG;
    StyleRef headlinestyle;
    StyleRef levelstyle1, levelstyle2, levelstyle3, levelstyle4, levelstyle5, levelstyle6, levelstyle7, levelstyle8;
    StyleRef lockedstyle;

protected:
    using AnimalLevelScreen::AnimalLevelScreen;
    void drawBeforeCash() override;
};

class StagLevelSelection : public AnimalLevelScreen {
public:
    StagLevelSelection();
    static void describe(TypeBuilder<StagLevelSelection>& t);
};
class WolfLevelSelection : public AnimalLevelScreen {
public:
    WolfLevelSelection();
    static void describe(TypeBuilder<WolfLevelSelection>& t);
};
class RabbitLevelSelection : public AnimalLevelScreen {
public:
    RabbitLevelSelection();
    static void describe(TypeBuilder<RabbitLevelSelection>& t);
};
class BoarLevelSelection : public LabelledAnimalLevelScreen {
public:
    BoarLevelSelection();
    static void describe(TypeBuilder<BoarLevelSelection>& t);
};
class DuckLevelSelection : public LabelledAnimalLevelScreen {
public:
    DuckLevelSelection();
    static void describe(TypeBuilder<DuckLevelSelection>& t);
};
class EagleLevelSelection : public LabelledAnimalLevelScreen {
public:
    EagleLevelSelection();
    static void describe(TypeBuilder<EagleLevelSelection>& t);
};

}  // namespace tl::game
