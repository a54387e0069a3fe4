/*
 * Leads from one menu scene to another and carries the chosen animal across. choose writes the
 * animal's number to the key store before it leaves, and in the next scene MoreAnimalsPanels reads
 * it once at start to show one panel with its map. The two share nothing but that key.
 */
#include "game/menus/menu_links.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "engine/store/key_store.hpp"
#include "game/core/keys.hpp"
#include "game/core/scenes.hpp"
#include "game/menus/menu_screen.hpp"

namespace tl::game {

namespace {
// These must agree with the literals that BoarBtn, DuckBtn and EagleBtn pass to choose in the
// header.
constexpr int kBoar = 3, kDuck = 4, kEagle = 5;
constexpr float kChooseWait = 0.5f;  // as the animal choice's Hunt

void setActive(const ObjectRef& r, bool on) {
    // A reference that yields no object is skipped, so a scene can leave a panel unset.
    if (GameObject* o = r.get()) o->setActive(on);
}
}  // namespace

void SceneLink::describe(TypeBuilder<SceneLink>& t) {
    t.field("scene", &SceneLink::scene)
        .field("btnClick", &SceneLink::btnClick)
        .field("wait", &SceneLink::wait)
        .field("backKey", &SceneLink::backKey)
        .op("Go", &SceneLink::Go);
}

void SceneLink::onUpdate() {
    // backKey is tested first because takeBackKey consumes the press; a link without backKey must
    // leave it for other scripts.
    if (backKey && takeBackKey(engine())) Go();
}

void SceneLink::Go() { leaveAfterClick(*this, btnClick, wait, BusyStyle::Small, SceneTarget(scene)); }

void MoreAnimalsChoice::describe(TypeBuilder<MoreAnimalsChoice>& t) {
    t.field("btnClick", &MoreAnimalsChoice::btnClick)
        .op("BoarBtn", &MoreAnimalsChoice::BoarBtn)
        .op("DuckBtn", &MoreAnimalsChoice::DuckBtn)
        .op("EagleBtn", &MoreAnimalsChoice::EagleBtn);
}

void MoreAnimalsChoice::choose(int animal) {
    keys().setInt(keys::kSelectedAnimal, animal);
    leaveAfterClick(*this, btnClick, kChooseWait, BusyStyle::Small, SceneTarget(scenes::kLevelSelection));
}

void MoreAnimalsPanels::describe(TypeBuilder<MoreAnimalsPanels>& t) {
    t.field("boarlevel", &MoreAnimalsPanels::boarlevel)
        .field("map4", &MoreAnimalsPanels::map4)
        .field("ducklevel", &MoreAnimalsPanels::ducklevel)
        .field("map5", &MoreAnimalsPanels::map5)
        .field("eaglelevel", &MoreAnimalsPanels::eaglelevel)
        .field("map6", &MoreAnimalsPanels::map6);
}

void MoreAnimalsPanels::onStart() {
    const int animal = keys().getInt(keys::kSelectedAnimal);
    setActive(boarlevel, animal == kBoar);
    setActive(map4, animal == kBoar);
    setActive(ducklevel, animal == kDuck);
    setActive(map5, animal == kDuck);
    setActive(eaglelevel, animal == kEagle);
    setActive(map6, animal == kEagle);
}

}  // namespace tl::game
