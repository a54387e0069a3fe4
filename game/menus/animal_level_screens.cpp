/*
 * Drives the hunt-picking panels of six animals from one base class. Each concrete class hands its
 * row of constants to the base, and start, drawing and launch work from that row. At start the
 * progress is read and the seven overlays go on; each GUI pass then draws the cash box and sets
 * the overlays again once progress reaches 2. The lvel operations are registered by name and end
 * in launch, which passes on the row's animal and the hunt number.
 */
#include "game/menus/animal_level_screens.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "engine/gui/gui.hpp"
#include "engine/store/key_store.hpp"
#include "game/core/keys.hpp"
#include "game/menus/menu_screen.hpp"

namespace tl::game {

namespace {
// The screens keep a reference to their row, not a copy, so a row must outlive its screen.
// Constants at namespace scope do; a temporary passed to the constructor would dangle.
const AnimalLevelScreenKind kStag{Animal::Stag, keys::kStagLevelCompleted, "Stag Levels"};
const AnimalLevelScreenKind kWolf{Animal::Wolf, keys::kWolfLevelCompleted, "Wolf Levels"};
const AnimalLevelScreenKind kRabbit{Animal::Rabbit, keys::kRabbitLevelCompleted, "Rabbit Levels"};
const AnimalLevelScreenKind kBoar{Animal::Boar, keys::kBoarLevelCompleted, "Boar Levels"};
const AnimalLevelScreenKind kDuck{Animal::Duck, keys::kDuckLevelCompleted, "Duck Levels"};
const AnimalLevelScreenKind kEagle{Animal::Eagle, keys::kEagleLevelCompleted, "Eagle Levels"};

template <class T>
void describeHead(TypeBuilder<T>& t) {
    t.field("originalWidth", &T::originalWidth)
        .field("originalHeight", &T::originalHeight)
        .field("scale", &T::scale)
        .field("btnaudio", &T::btnaudio)
        .field("cashtexture", &T::cashtexture)
        .field("cashbg", &T::cashbg);
}

template <class T>
void describeTail(TypeBuilder<T>& t) {
    t.field("completedlevels", &T::completedlevels)
        .field("titlename", &T::titlename)
        .field("Level2", &T::Level2)
        .field("Level3", &T::Level3)
        .field("Level4", &T::Level4)
        .field("Level5", &T::Level5)
        .field("Level6", &T::Level6)
        .field("Level7", &T::Level7)
        .field("Level8", &T::Level8)
        .op("lvel1", &T::lvel1)
        .op("lvel2", &T::lvel2)
        .op("lvel3", &T::lvel3)
        .op("lvel4", &T::lvel4)
        .op("lvel5", &T::lvel5)
        .op("lvel6", &T::lvel6)
        .op("lvel7", &T::lvel7)
        .op("lvel8", &T::lvel8);
}

// The list of fields is cut into head and tail so that coinstyle, and in the extended form the
// strip and the extra styles, can be registered between them.
template <class T>
void describePlain(TypeBuilder<T>& t) {
    describeHead(t);
    t.field("coinstyle", &T::coinstyle);
    describeTail(t);
}

template <class T>
void describeExtended(TypeBuilder<T>& t) {
    describeHead(t);
    t.field("labelBG", &T::labelBG)
        .field("headlinestyle", &T::headlinestyle)
        .field("coinstyle", &T::coinstyle)
        .field("levelstyle1", &T::levelstyle1)
        .field("levelstyle2", &T::levelstyle2)
        .field("levelstyle3", &T::levelstyle3)
        .field("levelstyle4", &T::levelstyle4)
        .field("levelstyle5", &T::levelstyle5)
        .field("levelstyle6", &T::levelstyle6)
        .field("levelstyle7", &T::levelstyle7)
        .field("levelstyle8", &T::levelstyle8)
        .field("lockedstyle", &T::lockedstyle);
    describeTail(t);
}

// An unset reference is passed over, so a panel may lack an overlay.
void setActive(const ObjectRef& r, bool on) {
    if (GameObject* o = r.get()) o->setActive(on);
}
}  // namespace

void AnimalLevelScreen::onStart() {
    // Read once: progress made while the panel lives shows after the next start, whereas the
    // earnings are read again at each GUI pass.
    completedlevels = keys().getInt(kind_.progressKey);
    titlename = std::string(kind_.title);
    for (ObjectRef* overlay : overlays()) setActive(*overlay, true);
}

void AnimalLevelScreen::onGUI() {
    GuiScaleScope scope(gui(), originalWidth, originalHeight);
    scale = scope.scale();
    const float W = originalWidth;
    drawBeforeCash();
    // The cash box clear of the screen's edge.
    gui().drawTexture({W - 302, 120, 282, 70}, cashbg);
    // With W at 1024 the box spans x 722 to 1004; the picture (764 to 834) and the amount (844 to
    // 1002) lie side by side inside it.
    gui().drawTexture({W - 260, 140, 70, 40}, cashtexture);
    gui().label({W - 180, 140, 158, 36}, std::to_string(keys().getInt(keys::kEarnings)), coinstyle);
    // Below 2 the overlays stay on as onStart left them, so only hunt 1 is uncovered.
    if (completedlevels < 2) return;
    // Hunt n is open once completedlevels is at least n. With 3, overlays 2 and 3 go off and 4 to
    // 8 stay on. The counter pairs with the order of overlays(), so that list must run from Level2
    // to Level8.
    int hunt = 2;
    for (ObjectRef* overlay : overlays()) setActive(*overlay, completedlevels < hunt++);
}

void AnimalLevelScreen::launch(int number) { launchAnimalHunt(engine(), kind_.animal, number); }

void LabelledAnimalLevelScreen::drawBeforeCash() {
    // Centred: at width 1024 it runs from 274 to 750.
    gui().drawTexture({originalWidth * 0.5f - 238, 200, 476, 67}, labelBG);
}

StagLevelSelection::StagLevelSelection() : AnimalLevelScreen(kStag) {}
WolfLevelSelection::WolfLevelSelection() : AnimalLevelScreen(kWolf) {}
RabbitLevelSelection::RabbitLevelSelection() : AnimalLevelScreen(kRabbit) {}
BoarLevelSelection::BoarLevelSelection() : LabelledAnimalLevelScreen(kBoar) {}
DuckLevelSelection::DuckLevelSelection() : LabelledAnimalLevelScreen(kDuck) {}
EagleLevelSelection::EagleLevelSelection() : LabelledAnimalLevelScreen(kEagle) {}

void StagLevelSelection::describe(TypeBuilder<StagLevelSelection>& t) { describePlain(t); }
void WolfLevelSelection::describe(TypeBuilder<WolfLevelSelection>& t) { describePlain(t); }
void RabbitLevelSelection::describe(TypeBuilder<RabbitLevelSelection>& t) { describePlain(t); }
void BoarLevelSelection::describe(TypeBuilder<BoarLevelSelection>& t) { describeExtended(t); }
void DuckLevelSelection::describe(TypeBuilder<DuckLevelSelection>& t) { describeExtended(t); }
void EagleLevelSelection::describe(TypeBuilder<EagleLevelSelection>& t) { describeExtended(t); }

}  // namespace tl::game
