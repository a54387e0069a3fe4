/*
 * Takes the player from the choice of an animal to that animal's level panel. AnimalSecletion
 * steps a counter, draws the model whose tag is that number and puts its object into the shared
 * menu state, where Cameramove_New looks each frame for what to circle. The hunt button stores the
 * counter in the key store before the next scene loads, and LevelsChoice reads it there to pick
 * the panel and map to switch on. The back key runs the same code as the Back button on both
 * screens.
 */
#include "game/menus/animal_selection.hpp"

#include <array>

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "engine/gui/gui.hpp"
#include "engine/render/model.hpp"
#include "engine/store/key_store.hpp"
#include "game/core/hunt_state.hpp"
#include "game/core/keys.hpp"
#include "game/core/scenes.hpp"
#include "game/menus/menu_screen.hpp"

namespace tl::game {

namespace {
// Also the upper limit of the buttons and of the tag loop. The order of kNames must match the tags
// "0" to "2" and the numbers LevelsChoice compares with.
constexpr int kLastAnimal = 2;  // the choice shows stag, rabbit and wolf
constexpr float kHuntWait = 0.5f;
constexpr float kBackWait = 1.0f;
constexpr float kOrbitStep = 0.3f;  // degrees a frame, whatever the frame's length
constexpr float kOrbitPitch = 15.0f;
constexpr float kOrbitHeight = 2.0f;
constexpr std::string_view kFirstShowcaseTag = "0";
constexpr std::array<const char*, kLastAnimal + 1> kNames = {"Stag", "Rabbit", "Wolf"};
constexpr float kW = 1024.0f, kH = 768.0f;

Routine huntAfterClick(Component& self, SoundRef click) {
    return clickWaitLoad(self, std::move(click), kHuntWait, BusyStyle::Small, SceneTarget(scenes::kLevelSelection));
}

void setActive(const ObjectRef& r, bool on) {
    if (GameObject* o = r.get()) o->setActive(on);
}
}  // namespace

void AnimalSecletion::describe(TypeBuilder<AnimalSecletion>& t) {
    t.field("counter", &AnimalSecletion::counter)
        .field("counerstring", &AnimalSecletion::counerstring)
        .field("btnClick", &AnimalSecletion::btnClick)
        .field("nameStyle", &AnimalSecletion::nameStyle)
        .op("NextAnimal", &AnimalSecletion::NextAnimal)
        .op("PresAnimal", &AnimalSecletion::PresAnimal)
        .op("HuntBtn", &AnimalSecletion::HuntBtn)
        .op("BackBtn", &AnimalSecletion::BackBtn);
}

void AnimalSecletion::onStart() {
    if (keys().getInt(keys::kGun) == 0) keys().setInt(keys::kGun, 1);  // the first gun counts as chosen
    // The choice opens on the stag, whatever was hunted last. The showcase for it is set by
    // Cameramove_New::onStart, not here.
    counter = 0;
    counerstring = "0";
    showOnly(counter);
}

void AnimalSecletion::onUpdate() {
    if (takeBackKey(engine())) BackBtn();
}

void AnimalSecletion::onGUI() {
    // Guards the index into kNames, which has three entries; counter is a public, registered
    // field.
    if (counter < 0 || counter > kLastAnimal) return;
    GuiScaleScope scope(gui(), kW, kH);
    gui().label({312, 80, 400, 50}, kNames[static_cast<size_t>(counter)], nameStyle);
}

// Switches the Model component and leaves the object active. A tag without an object, or an object
// without a Model, is skipped.
void AnimalSecletion::showOnly(int animal) {
    for (int n = 0; n <= kLastAnimal; ++n)
        if (GameObject* o = engine().findWithTag(std::to_string(n)))
            if (auto* model = o->getComponent<Model>()) model->setEnabled(n == animal);
}

// Does not check the range; NextAnimal and PresAnimal do so first. The text must be renewed before
// the lookup, since it is the tag: from 1, a step of +1 gives 2, "2" and the wolf.
void AnimalSecletion::step(int by) {
    playClick(*this, btnClick);
    counter += by;
    counerstring = std::to_string(counter);
    showOnly(counter);
    // Without an object of that tag the showcase stays the previous one, and the camera goes on
    // circling it.
    if (GameObject* shown = engine().findWithTag(counerstring)) menuState(engine()).showcase = shown->ref();
}

void AnimalSecletion::NextAnimal() {
    // At the last animal nothing happens, not even the click; the choice does not wrap round.
    if (counter > kLastAnimal - 1) return;
    step(+1);
}

void AnimalSecletion::PresAnimal() {
    if (counter < 1) return;
    step(-1);
}

void AnimalSecletion::HuntBtn() {
    // Stored before the routine starts, because the level scene reads it in its own onStart.
    keys().setInt(keys::kSelectedAnimal, counter);
    startRoutine(huntAfterClick(*this, btnClick));
}

void AnimalSecletion::BackBtn() {
    // This button clicks whatever "FX" holds.
    playSound(*this, btnClick);
    engine().loadScene(scenes::kNewmenu_OLD);
}

void LevelsChoice::describe(TypeBuilder<LevelsChoice>& t) {
    t.field("staglevel", &LevelsChoice::staglevel)
        .field("map1", &LevelsChoice::map1)
        .field("rabbitlevel", &LevelsChoice::rabbitlevel)
        .field("map2", &LevelsChoice::map2)
        .field("wolflevel", &LevelsChoice::wolflevel)
        .field("map3", &LevelsChoice::map3)
        .field("btnaudio", &LevelsChoice::btnaudio)
        .op("BackBtn", &LevelsChoice::BackBtn);
}

void LevelsChoice::onStart() {
    // An animal the game does not know shows the stag's screen, the first.
    int animal = keys().getInt(keys::kSelectedAnimal);
    // Values 3 to 5 pass and switch the six objects below off, since these belong to animals 0 to
    // 2; a 7 becomes 0.
    if (animal < 0 || animal > 5) animal = 0;
    setActive(staglevel, animal == 0);
    setActive(map1, animal == 0);
    setActive(rabbitlevel, animal == 1);
    setActive(map2, animal == 1);
    setActive(wolflevel, animal == 2);
    setActive(map3, animal == 2);
    // The hunt scenes read these flags as one-hot, so those of an earlier hunt are cleared before
    // a new one is picked.
    for (const keys::FlagFamily* family : {&keys::kStaglevel, &keys::kRabbitLevel, &keys::kWolflevel})
        for (std::string_view flag : *family) keys().setInt(flag, 0);
}

void LevelsChoice::onUpdate() {
    if (takeBackKey(engine())) BackBtn();
}

void LevelsChoice::BackBtn() {
    leaveAfterClick(*this, btnaudio, kBackWait, BusyStyle::Small, SceneTarget(scenes::kAnimalSelection));
}

// target is bound to the showcase in the menu state, not to a field of this class, so what
// AnimalSecletion stores there is what the camera circles.
void Cameramove_New::describe(TypeBuilder<Cameramove_New>& t) {
    t.field("distance", &Cameramove_New::distance)
        .field("x", &Cameramove_New::x)
        .field("y", &Cameramove_New::y)
        .field("xSpeed", &Cameramove_New::xSpeed)
        .shared("target", &menuState, &MenuState::showcase);
}

void Cameramove_New::onStart() {
    // Without a showcase animal the camera stays where the scene put it.
    if (GameObject* first = engine().findWithTag(kFirstShowcaseTag)) menuState(engine()).showcase = first->ref();
}

void Cameramove_New::onUpdate() {
    // Looked up anew each frame, so a step to another animal moves the orbit without any call to
    // the camera.
    GameObject* circled = menuState(engine()).showcase.get();
    if (!circled) return;
    // The world keeps a clearing round where the first frame's view stands:
    // that view looks down on the orbit's centre, so the orbit stays in the clearing.
    if (!placed_) {
        placed_ = true;
        // At distance 15 this is 17 above the animal, facing straight down. x is not advanced in
        // this frame, so the orbit begins one step past the starting yaw.
        gameObject().setPosition(circled->position() + Vec3{0.0f, kOrbitHeight + distance, 0.0f});
        gameObject().setRotation(quatFromEulerDegrees({90.0f, x, 0.0f}));
        return;
    }
    // A full circle takes 1200 frames. x is not wrapped and keeps growing.
    x += kOrbitStep;
    const Quat r = quatFromEulerDegrees({kOrbitPitch, x, 0.0f});
    gameObject().setRotation(r);
    // The offset is turned by the pitch as well as the yaw, so height and distance are measured
    // along the tilted view: 2 up and 15 back come to about 5.8 above the animal and 14 behind it.
    gameObject().setPosition(circled->position() + r * Vec3{0.0f, kOrbitHeight, -distance});
}

}  // namespace tl::game
