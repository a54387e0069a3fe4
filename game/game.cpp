/*
 * Connects the game to the engine in two steps of different reach. registerAllTypes fills the
 * registry, which is fetched without naming an engine, with a text name for each component class,
 * so that scene data can ask for a class by name. installGameServices works on one engine and
 * gives it the rules that decide when the hunter may aim and fire. Each new engine therefore needs
 * the second call, made before its first scene.
 */
#include "game/game.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "game/ads/new_admob.hpp"
#include "game/ads/vodra_ads_plug.hpp"
#include "game/animals/bear_controller_snow.hpp"
#include "game/animals/bear_enemy.hpp"
#include "game/animals/bear_enemy1.hpp"
#include "game/animals/boar_controller_walk.hpp"
#include "game/animals/floating_label.hpp"
#include "game/animals/idle_animals.hpp"
#include "game/animals/lion_controller.hpp"
#include "game/animals/loop_birds.hpp"
#include "game/animals/rabbit_controller.hpp"
#include "game/animals/rabbit_controller_new.hpp"
#include "game/animals/roaming_birds.hpp"
#include "game/animals/stag_controller.hpp"
#include "game/animals/stag_controller_snow.hpp"
#include "game/animals/stag_controller_walking.hpp"
#include "game/animals/stag_head_shoot_controller.hpp"
#include "game/animals/wolf_controller.hpp"
#include "game/animals/wolf_controller_new.hpp"
#include "game/hunt/bullet_hit.hpp"
#include "game/hunt/dragon_counter.hpp"
#include "game/hunt/gui_controller.hpp"
#include "game/hunt/gui_score.hpp"
#include "game/hunt/hit_receivers.hpp"
#include "game/hunt/player_health.hpp"
#include "game/hunt/scene_setup.hpp"
#include "game/hunt/status.hpp"
#include "game/menus/hunt_launcher.hpp"
#include "game/menus/numbered_level_list.hpp"
#include "game/menus/level_map.hpp"
#include "game/animals/menu_birds.hpp"
#include "game/menus/animal_selection.hpp"
#include "game/menus/front_menu.hpp"
#include "game/menus/animal_level_screens.hpp"
#include "game/menus/menu_links.hpp"
#include "game/menus/sound_settings.hpp"
#include "game/menus/settings_screen.hpp"
#include "game/shop/gun_select.hpp"
#include "game/records/records_screen.hpp"
#include "game/shop/main_menu.hpp"
#include "game/shop/turntable.hpp"
#include "game/menus/splash_screen.hpp"
#include "kit/kit.hpp"
#include "services/ad_services.hpp"

namespace tl::game {

// A new component needs its line here and its header above, because add is a template and takes
// the class itself. The text is plain data that the compiler doesn't compare with the class: a
// slip in it still builds, but registers the class under the wrong name.
void registerAllTypes() {
    registerEngineTypes();
    kit::registerKitTypes();
    services::registerServiceTypes();
    Registry& r = registry();
    r.add<NewAdmob>("NewAdmob");
    r.add<VodraAdsPlug>("VodraAdsPlug");
    r.add<MainAdsScripts>("MainAdsScripts");
    r.add<MainMenu>("MainMenu");
    r.add<Gun_Select>("Gun_Select");
    r.add<Turntable>("Turntable");
    r.add<RecordsScreen>("RecordsScreen");
    r.add<GUI_Controller>("GUI_Controller");
    r.add<GUI_Score>("GUI_Score");
    // DragonCounter and Coins share a header but are separate components, so each needs its own
    // name: the first counts kills towards the win, the second mirrors the cash balance.
    r.add<DragonCounter>("DragonCounter");
    r.add<Coins>("Coins");
    r.add<PlayerHealth>("PlayerHealth");
    r.add<Hit_Body>("Hit_Body");
    r.add<Hit_Head>("Hit_Head");
    r.add<Hit_Normal>("Hit_Normal");
    r.add<Status>("Status");
    r.add<BulletHit>("BulletHit");
    r.add<Bulletdestroy>("Bulletdestroy");
    r.add<StagInstantiate>("StagInstantiate");
    r.add<WolfInstantiate>("WolfInstantiate");
    r.add<LevelController>("LevelController");
    r.add<Level_2_Controller>("Level_2_Controller");
    r.add<Level_Controller_Snow>("Level_Controller_Snow");
    r.add<DuckLevelController>("DuckLevelController");
    r.add<Wolf_Controller>("Wolf_Controller");
    r.add<LionController>("LionController");
    r.add<Bear_Controller_Snow>("Bear_Controller_Snow");
    r.add<Stag_Controller>("Stag_Controller");
    r.add<Stag_Controller_Snow>("Stag_Controller_Snow");
    r.add<BearEnemy>("BearEnemy");
    r.add<BearEnemy1>("BearEnemy1");
    r.add<Wolf_Controller_New>("Wolf_Controller_New");
    r.add<BoarController_Walk>("BoarController_Walk");
    r.add<Rabbit_ControllerNew>("Rabbit_ControllerNew");
    r.add<StagController_Walking>("StagController_Walking");
    r.add<StagHeadShoot_Controller>("StagHeadShoot_Controller");
    r.add<Duck_Controller>("Duck_Controller");
    r.add<Eagle_Controller>("Eagle_Controller");
    r.add<Duck_ControllerNew>("Duck_ControllerNew");
    // The small c is in both the class name and the text, unlike in Duck_ControllerNew. Evening
    // out the text would change the name scenes must use.
    r.add<Eagle_controllerNew>("Eagle_controllerNew");
    r.add<Wolf_Idle>("Wolf_Idle");
    r.add<BoarController_Idle>("BoarController_Idle");
    r.add<Rabbit_Idle>("Rabbit_Idle");
    r.add<Rabbit_Controller>("Rabbit_Controller");
    r.add<FloatingLabel>("FloatingLabel");
    r.add<SoundSettings>("SoundSettings");
    r.add<SettingsScreen>("SettingsScreen");
    r.add<HuntLauncher>("HuntLauncher");
    // Here and in the next line the text differs from the class. Scenes go by the text, so the
    // class can be renamed freely while SelectLevelScript and levelselect must stay.
    r.add<LevelMap>("SelectLevelScript");
    r.add<NumberedLevelList>("levelselect");
    r.add<SplashScreen>("SplashScreen");
    r.add<LoadingImage>("LoadingImage");
    r.add<AnimalSecletion>("AnimalSecletion");
    r.add<LevelsChoice>("LevelsChoice");
    r.add<Cameramove_New>("Cameramove_New");
    r.add<StagLevelSelection>("StagLevelSelection");
    r.add<WolfLevelSelection>("WolfLevelSelection");
    r.add<RabbitLevelSelection>("RabbitLevelSelection");
    r.add<BoarLevelSelection>("BoarLevelSelection");
    r.add<DuckLevelSelection>("DuckLevelSelection");
    r.add<EagleLevelSelection>("EagleLevelSelection");
    r.add<OnMenuNotify>("OnMenuNotify");
    r.add<bgmusic>("bgmusic");
    r.add<waterSound>("waterSound");
    r.add<Buttons>("Buttons");
    r.add<MoreButton>("MoreButton");
    r.add<SceneLink>("SceneLink");
    r.add<MoreAnimalsChoice>("MoreAnimalsChoice");
    r.add<MoreAnimalsPanels>("MoreAnimalsPanels");
    r.add<MenuDuck>("MenuDuck");
    r.add<MenuEagle>("MenuEagle");
    r.add<DuckFly>("DuckFly");
}

// The rules hold a pointer to this engine and read its hunt state at each question, so nothing has
// to be installed again when a hunt starts or ends. Aiming needs only gameover to be false; firing
// also needs no pause and no decided mission. Once missionsuccess is set while gameover is still
// false, for example, the hunter may aim but not fire.
void installGameServices(Engine& engine) { installHuntRules(engine); }

}  // namespace tl::game
