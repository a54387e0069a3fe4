// The splash, the animal and level choice, the level screens, the front
// menu's scripts and the menu birds: built on the shipped menu scenes where
// the scene matters, on small objects where the script alone does.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content_fixture.hpp"
#include "engine/animation/animation.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/device.hpp"
#include "engine/gui/gui.hpp"
#include "engine/gui/ui.hpp"
#include "engine/render/model.hpp"
#include "engine/input/input.hpp"
#include "engine/store/key_store.hpp"
#include "game/animals/menu_birds.hpp"
#include "game/art/art.hpp"
#include "game/core/settings.hpp"
#include "game/hunt/dragon_counter.hpp"
#include "game/menus/animal_selection.hpp"
#include "game/menus/front_menu.hpp"
#include "game/menus/animal_level_screens.hpp"
#include "game/menus/splash_screen.hpp"
#include "kit/gun_handle.hpp"
#include "kit/input_controller.hpp"

namespace tl::game {
namespace {

using test::ContentTest;

// Drives menu scenes through an engine with recording audio and a headless device, and judges them
// by what those record, by the last GUI pass, the key store and the current scene. The usual path
// is to write the keys, load a shipped scene, call a button's method or press the back key, then
// step the engine and look. Keys go in before the load where a screen reads them only as it
// starts. The sound list keeps growing while a test runs, so click checks compare with a count
// taken beforehand.
class FrontMenusTest : public ContentTest {
protected:
    // The path must name an object that exists, since the result of find is dereferenced at once.
    GameObject& obj(const std::string& path) { return *engine->find(path); }
    bool active(const std::string& path) { return obj(path).activeSelf(); }
    // The cast to a reference throws std::bad_cast if the engine runs on another kind of audio, so
    // a wrong fixture fails loudly instead of reading an empty list.
    const std::vector<std::string>& sounds() { return dynamic_cast<RecordingAudio&>(engine->audio()).played(); }
    const std::vector<std::string>& device() { return dynamic_cast<HeadlessDevice&>(engine->device()).requests(); }
    KeyStore& keys() { return engine->keys(); }
    // Counts from the start of the recording, not since the last call; take the figure before the
    // action and compare afterwards.
    int clicks() { return static_cast<int>(std::count(sounds().begin(), sounds().end(), "click")); }
    // Steps until the requested scene is the current one (or a few seconds pass).
    void settle(double seconds = 1.5) { engine->stepSeconds(seconds); }
};

// --- The back key and the animal choice ----------------------------------------

// Where the back key had no meaning of its own it does what the screen's Back
// button does; a window's close is still the app's.
TEST_F(FrontMenusTest, TheBackKeyDoesWhatEachScreensBackButtonDoes) {
    struct Row { const char* scene; const char* backTo; };
    // Newmenu_OLD and Newmenu are separate scenes: the animal and gun choices go back to the
    // first, while the map, the menu and the game go back to the second.
    for (const Row& row : {Row{"AnimalSelection", "Newmenu_OLD"}, Row{"LevelSelection", "AnimalSelection"},
                           Row{"GunSelection", "Newmenu_OLD"}, Row{"Levels", "Newmenu"}, Row{"Menu", "Newmenu"},
                           Row{"Game", "Newmenu"}}) {
        SCOPED_TRACE(row.scene);
        reset();
        load(row.scene);
        engine->input().back(true);  // the window's close: left to the app
        engine->frame();
        EXPECT_FALSE(engine->input().backConsumed());
        // A screen may put off its scene change until its click has sounded, so the unchanged
        // scene proves something only after more than that second has passed.
        settle();
        EXPECT_EQ(engine->sceneName(), row.scene);
        engine->input().back();
        engine->frame();
        EXPECT_TRUE(engine->input().backConsumed());
        // The same wait is needed here: with FX on, the level choice leaves about one second after
        // the press.
        settle();
        EXPECT_EQ(engine->sceneName(), row.backTo);
    }
}

// Checks both halves of a step: the name drawn by the GUI and the one enabled model among the
// objects tagged "0", "1" and "2". The tag numbers match the order of the names array.
TEST_F(FrontMenusTest, TheAnimalChoiceNamesTheAnimalOnShowAndShowsOnlyIt) {
    load("AnimalSelection");
    auto* choice = obj("Chooser").getComponent<AnimalSecletion>();
    const char* names[] = {"Stag", "Rabbit", "Wolf"};
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(names[n]);
        // On the first turn this is the pass that load() left behind; later turns read the pass of
        // the frame run at the end of the loop, so that frame must follow NextAnimal.
        const auto& pass = engine->gui().lastPass();
        EXPECT_TRUE(std::any_of(pass.begin(), pass.end(), [&](const DrawCall& d) { return d.text == names[n]; }));
        for (int other = 0; other < 3; ++other)
            EXPECT_EQ(engine->findWithTag(std::to_string(other))->getComponent<Model>()->enabled(), other == n)
                << "animal " << other << " drawn";
        // On the third turn the wolf is already the last animal and the call changes nothing; no
        // check follows it.
        choice->NextAnimal();
        engine->frame();
    }
}

// The world keeps a clearing of 20 m round where the first frame's view stands;
// a broadleaf crown reaches some 5 m inward, so the orbit keeps within 15 m of it.
TEST_F(FrontMenusTest, TheShowcaseCameraCirclesInsideTheClearing) {
    load("AnimalSelection");
    GameObject& camera = obj("ShowcaseCamera");
    const Vec3 first = camera.position();
    float farthest = 0.0f;
    // The orbit turns 0.3 degrees a frame, so a full circle takes 1200 frames and 1300 cover 390
    // degrees.
    for (int frame = 0; frame < 1300; ++frame) {  // a whole turn and more
        engine->frame();
        // Measured over the ground from the first position, which lies on the circle itself. The
        // farthest point is therefore a whole diameter away, and a limit of 15 m allows a radius
        // of up to 7.5 m.
        const Vec3 d = camera.position() - first;
        farthest = std::max(farthest, std::sqrt(d.x * d.x + d.z * d.z));
    }
    EXPECT_GT(farthest, 5.0f) << "it circles";
    EXPECT_LT(farthest, 15.0f);
}

// --- Splash -------------------------------------------------------------------

TEST_F(FrontMenusTest, SplashFadesHoldsAndLoadsTheNextSceneOfTheBuildOrder) {
    // The times bracket two phases: isFade drops between 5.9 and 6.1 s, at the time-out of 6, and
    // the next scene arrives between 7.5 and 7.7 s, about 1.5 s later.
    load("Splash");
    auto* splash = obj("Splash").getComponent<SplashScreen>();
    auto* picture = obj("SplashPicture").getComponent<UiImage>();
    EXPECT_EQ(splash->SplashTimeOut, 6);
    EXPECT_TRUE(splash->isFade);
    engine->stepSeconds(5.9);
    EXPECT_TRUE(splash->isFade);
    // Each frame closes 2 x its length of the remaining gap. At 60 frames a second that leaves
    // 29/30 of it each time, and after some 354 frames practically nothing.
    EXPECT_NEAR(picture->color[0], splash->FadedColor[0], 0.01f);  // eased, almost there
    engine->stepSeconds(0.2);
    EXPECT_FALSE(splash->isFade);
    engine->stepSeconds(1.4);
    EXPECT_EQ(engine->sceneName(), "Splash");
    engine->stepSeconds(0.2);
    EXPECT_EQ(engine->sceneName(), "Newmenu_OLD");
    // Index 1 is the entry after Splash in the build order, so the splash went to its neighbour
    // there.
    EXPECT_EQ(engine->sceneIndex(), 1);
}

TEST_F(FrontMenusTest, SplashTimeOutZeroEndsTheFirstPhaseOnTheFirstFrame) {
    load("Splash");
    auto* splash = obj("Splash").getComponent<SplashScreen>();
    auto* picture = obj("SplashPicture").getComponent<UiImage>();
    // The fields are put back by hand because loading may already have advanced the timer and the
    // colour; the next frame must begin the first phase afresh.
    splash->SplashTimeOut = 0;
    splash->timing = 0;
    picture->color = {1, 1, 1, 1};
    splash->isFade = true;
    engine->frame();
    EXPECT_FALSE(splash->isFade);
    EXPECT_LT(picture->color[0], 1.0f);  // its easing step still ran once
    // The second phase keeps its length of about 1.5 s although the first had none: still the
    // splash after 1.45 s, gone by 1.55 s.
    engine->stepSeconds(1.45);
    EXPECT_EQ(engine->sceneName(), "Splash");
    engine->stepSeconds(0.1);
    EXPECT_EQ(engine->sceneName(), "Newmenu_OLD");
}

TEST_F(FrontMenusTest, ALongSplashFrameSetsTheFadedColourExactly) {
    load("Splash");
    auto* splash = obj("Splash").getComponent<SplashScreen>();
    auto* picture = obj("SplashPicture").getComponent<UiImage>();
    // Without the clamp a factor of 1.2 would carry the colour past its target; at 1 the result
    // equals FadedColor, so the check below can be exact.
    engine->frame(0.6f);  // the factor 2 x 0.6 is clamped to 1
    EXPECT_EQ(picture->color, splash->FadedColor);
}

TEST_F(FrontMenusTest, LoadingImageShowsOnceRaisedAndStaysWhenCleared) {
    load("Splash");
    auto* image = obj("Loading").getComponent<UiImage>();
    EXPECT_FALSE(image->enabled());
    // The flag lives in the engine's menu state, not in the image, so any script could raise it;
    // the image looks at it as frames run.
    menuState(*engine).loadingstart = true;
    engine->frame();
    EXPECT_TRUE(image->enabled());
    // Clearing the flag does not hide the image again: it works as a trigger, not as a switch.
    menuState(*engine).loadingstart = false;
    engine->frame();
    EXPECT_TRUE(image->enabled());
}

// --- Animal and level choice ----------------------------------------------------

TEST_F(FrontMenusTest, AnimalChoiceStepsWithinStagRabbitWolfAndTheCameraFollows) {
    keys().setInt("FX", 1);
    load("AnimalSelection");
    auto* choice = obj("Chooser").getComponent<AnimalSecletion>();
    EXPECT_EQ(keys().getInt("Gun"), 1);  // the first gun counts as chosen
    EXPECT_EQ(menuState(*engine).showcase.get(), engine->find("Showcase/ShowcaseStag"));
    // Taken after the load, so that sounds made while the scene starts do not count as steps.
    const int before = clicks();
    choice->PresAnimal();  // at the first: nothing
    EXPECT_EQ(clicks(), before);
    choice->NextAnimal();
    choice->NextAnimal();
    // The counter starts at 0, so two steps from the stag give 2, the wolf; the string holds the
    // same figure.
    EXPECT_EQ(choice->counerstring, "2");
    EXPECT_EQ(menuState(*engine).showcase.get(), engine->find("Showcase/ShowcaseWolf"));
    choice->NextAnimal();  // at the last: no click, no camera change
    EXPECT_EQ(choice->counter, 2);
    EXPECT_EQ(clicks(), before + 2);
    EXPECT_EQ(menuState(*engine).showcase.get(), engine->find("Showcase/ShowcaseWolf"));

    // The animal is stored at the press, but the scene changes about half a second later: still
    // here after 0.4 s, gone by 0.6 s. The level screens can thus read the key as they start.
    choice->HuntBtn();
    EXPECT_EQ(keys().getInt("SelectedAnimal"), 2);
    engine->stepSeconds(0.4);
    EXPECT_EQ(engine->sceneName(), "AnimalSelection");
    engine->stepSeconds(0.2);
    EXPECT_EQ(engine->sceneName(), "LevelSelection");
    EXPECT_NE(std::find(device().begin(), device().end(), "busy small"), device().end());
}

// Ten frames of 0.1 s last a whole second, in which 60 ordinary frames would turn the camera 18
// degrees. It turns 3, 0.3 for each frame, whatever the frame's length.
TEST_F(FrontMenusTest, OrbitTurnsByFramesNotByTime) {
    load("AnimalSelection");
    auto* cam = obj("ShowcaseCamera").getComponent<Cameramove_New>();
    const float x0 = cam->x;
    for (int i = 0; i < 10; ++i) engine->frame(0.1f);
    EXPECT_NEAR(cam->x - x0, 3.0f, 1e-4f);
    const Vec3 stag = obj("Showcase/ShowcaseStag").position();
    const Vec3 at = obj("ShowcaseCamera").position();
    // The camera sits distance behind the animal and 2 above it, and this offset is tilted by 15
    // degrees. Over the ground the tilt shortens the first part to distance x cos 15 and takes off
    // 2 x sin 15, about 0.52. Height is left out on both sides.
    EXPECT_NEAR(glm::length(Vec3{at.x - stag.x, 0, at.z - stag.z}), cam->distance * std::cos(glm::radians(15.0f)) -
                                                                       2.0f * std::sin(glm::radians(15.0f)), 1e-3f);
}

TEST_F(FrontMenusTest, AnimalChoiceBackLeavesAtOnceAndClicksWhateverFxHolds) {
    for (int fx : {0, 1, 2}) {
        // The reset must come before the key is written and the scene loaded, so that each FX
        // value meets a fresh engine and the loop's earlier visits leave nothing behind.
        reset();
        keys().setInt("FX", fx);
        load("AnimalSelection");
        const int before = clicks();
        obj("Chooser").getComponent<AnimalSecletion>()->BackBtn();
        EXPECT_EQ(clicks(), before + 1) << "FX " << fx;
        // A single frame is enough here, with no wait for the click; the level choice differs in
        // this when FX is 1.
        engine->frame();
        EXPECT_EQ(engine->sceneName(), "Newmenu_OLD") << "FX " << fx;
    }
}

TEST_F(FrontMenusTest, LevelChoiceShowsThePanelOfTheChosenAnimal) {
    struct Row { int animal; const char* shown; };
    // The last two rows are out of range on either side, 7 and -1, and both fall back to the stag
    // instead of leaving the screen empty.
    for (const Row& row : {Row{0, "Stag"}, Row{1, "Rabbit"}, Row{2, "Wolf"}, Row{3, "Boar"}, Row{4, "Duck"},
                           Row{5, "Eagle"}, Row{7, "Stag"}, Row{-1, "Stag"}}) {
        reset();
        keys().setInt("SelectedAnimal", row.animal);
        // One flag of the kind that is cleared and one of the kind that is kept, written before
        // the load because the clearing happens as the scene starts. Both are checked for each
        // row, so the outcome does not depend on the chosen animal.
        keys().setInt("Staglevel3", 1);
        keys().setInt("Boarlevel2", 1);
        load("LevelSelection");
        for (const char* a : {"Stag", "Rabbit", "Wolf", "Boar", "Duck", "Eagle"}) {
            // The null test guards the comparison: a std::string must not be compared with a null
            // pointer, should a row ever expect no panel.
            const bool want = row.shown && std::string(a) == row.shown;
            EXPECT_EQ(active(std::string("Canvas/") + a + "Panel"), want) << row.animal << " " << a;
            EXPECT_EQ(active(std::string("Canvas/") + a + "Map"), want) << row.animal << " " << a;
        }
        EXPECT_EQ(keys().getInt("Staglevel3"), 0);  // stag, rabbit and wolf flags are cleared
        EXPECT_EQ(keys().getInt("Boarlevel2"), 1);  // the others are left
    }
}

// Runs the component without its scene, so nothing else can show or hide the six objects. For
// animal 4 none of the three pairs of panel and map applies, and each is switched off.
TEST_F(FrontMenusTest, LevelsChoiceAloneHidesAllSixForSelectedAnimalFour) {
    keys().setInt("SelectedAnimal", 4);
    GameObject& holder = engine->createObject("holder");
    auto& choice = engine->addComponent<LevelsChoice>(holder, "LevelsChoice");
    // Pointers to the component's own fields, so that one list serves both to fill them and to
    // check them afterwards.
    std::vector<ObjectRef*> six = {&choice.staglevel, &choice.map1, &choice.rabbitlevel,
                                   &choice.map2,      &choice.wolflevel, &choice.map3};
    for (size_t i = 0; i < six.size(); ++i) *six[i] = engine->createObject("o" + std::to_string(i)).ref();
    engine->frame();
    for (ObjectRef* r : six) EXPECT_FALSE(r->get()->activeSelf());
}

TEST_F(FrontMenusTest, LevelChoiceBackWaitsForItsClickOnlyWithFx) {
    for (int fx : {0, 1}) {
        reset();
        keys().setInt("FX", fx);
        keys().setInt("SelectedAnimal", 0);
        load("LevelSelection");
        const int before = clicks();
        obj("Chooser").getComponent<LevelsChoice>()->BackBtn();
        engine->frame();
        // With FX 0 the first frame already changes the scene; with FX 1 the old one must still be
        // there, and is gone once a little over a second has passed.
        EXPECT_EQ(engine->sceneName(), fx == 1 ? "LevelSelection" : "AnimalSelection") << "FX " << fx;
        engine->stepSeconds(1.05);
        EXPECT_EQ(engine->sceneName(), "AnimalSelection");
        // The FX value doubles as the expected number of clicks, which works only because the loop
        // is limited to 0 and 1.
        EXPECT_EQ(clicks(), before + fx);
    }
}

// --- Level screens --------------------------------------------------------------

TEST_F(FrontMenusTest, LockOverlaysFollowTheProgressKey) {
    // Progress p leaves hunts 2 to p open and locks those from p + 1 on: 5 gives locks on 6, 7 and
    // 8. Progress 0 and 1 look alike, as the first hunt needs no unlocking, and 8 or more leaves
    // no lock.
    struct Row { int progress; int firstLocked; };  // 9: none locked
    for (const Row& row : {Row{0, 2}, Row{1, 2}, Row{5, 6}, Row{8, 9}, Row{9, 9}}) {
        reset();
        keys().setInt("SelectedAnimal", 1);
        keys().setInt("RabbitLevelCompleted", row.progress);
        load("LevelSelection");
        engine->frame();
        for (int n = 2; n <= 8; ++n)
            EXPECT_EQ(active("Canvas/RabbitPanel/Lock" + std::to_string(n)), n >= row.firstLocked)
                << "progress " << row.progress << " hunt " << n;
    }
}

TEST_F(FrontMenusTest, ALockedHuntButtonTakesNoPressAndAnOpenOneLaunches) {
    keys().setInt("SelectedAnimal", 2);
    load("LevelSelection");
    engine->frame();
    // Finds the button by its label in the last pass and presses its middle in screen pixels, the
    // way a finger would, so the lock is tested through the GUI and not by calling the script. Two
    // frames follow: one sees the press, the next carries out what it asked for.
    auto pressOn = [&](const std::string& text) {
        for (const DrawCall& c : engine->gui().lastPass())
            if (c.kind == DrawKind::Button && c.text == text)
                engine->gui().press({c.screen.x + c.screen.width / 2, c.screen.y + c.screen.height / 2});
        engine->frame();
        engine->frame();
    };
    // No progress is stored, so only hunt 1 is open and hunt 3 must neither set its flag nor leave
    // the screen.
    pressOn("Hunt 3");
    EXPECT_EQ(keys().getInt("Wolflevel3"), 0);
    EXPECT_EQ(engine->sceneName(), "LevelSelection");
    pressOn("Hunt 1");
    EXPECT_EQ(keys().getInt("Wolflevel1"), 1);
    EXPECT_NE(engine->sceneName(), "LevelSelection");
}

TEST_F(FrontMenusTest, CashBoxShowsTheStoredFigureAsIsAndKeepsToTheTopRightCorner) {
    keys().setInt("SelectedAnimal", 5);
    keys().setInt("Earnings", -250);
    load("LevelSelection");
    // Exactly twice the 1024 x 768 virtual screen, hence the factor 2 in the figures below: the
    // label's left edge lies at (1024 - 180) x 2 = 1688. The size must be set before the frame
    // whose pass is read.
    engine->gui().setScreenSize(2048, 1536);
    engine->frame();
    const auto& pass = engine->gui().lastPass();
    auto label = std::find_if(pass.begin(), pass.end(), [](const DrawCall& c) { return c.text == "-250"; });
    // An ASSERT, because the iterator is dereferenced next and must not be the end.
    ASSERT_NE(label, pass.end());
    EXPECT_FLOAT_EQ(label->screen.x, (1024 - 180) * 2.0f);
    EXPECT_FLOAT_EQ(label->screen.width, 158 * 2.0f);
    auto strip = std::find_if(pass.begin(), pass.end(), [](const DrawCall& c) { return c.texture == "label_strip"; });
    ASSERT_NE(strip, pass.end());  // eagle is an extended screen
    EXPECT_FLOAT_EQ(strip->screen.x, (512 - 238) * 2.0f);
    EXPECT_EQ(obj("Canvas/EaglePanel").getComponent<EagleLevelSelection>()->titlename, "Eagle Levels");
}

TEST_F(FrontMenusTest, EachScreenLaunchesItsOwnAnimalsHunts) {
    keys().setInt("SelectedAnimal", 3);
    load("LevelSelection");
    auto* boar = obj("Canvas/BoarPanel").getComponent<BoarLevelSelection>();
    // A flag left from another hunt. Loading the level choice does not clear the boar's flags, so
    // it is the launch itself that must replace hunt 1 by hunt 4.
    keys().setInt("Boarlevel1", 1);
    boar->lvel4();
    EXPECT_EQ(keys().getInt("Boarlevel4"), 1);
    EXPECT_EQ(keys().getInt("Boarlevel1"), 0);
    // The launch also fills the hunt's target, without which the hunt scene would have nothing to
    // count.
    EXPECT_GT(hunt().totalanimals, 0);
}

// --- Front menu and audio -------------------------------------------------------

TEST_F(FrontMenusTest, FrontMenuPlaysTheMapListsAndQuits) {
    load("Newmenu");
    auto* menu = obj("FrontMenu").getComponent<OnMenuNotify>();
    // Stands for a game left while paused: PlayGame must set time running again, or the next scene
    // would start frozen.
    engine->setTimeScale(0.0f);
    menu->PlayGame();
    EXPECT_EQ(engine->time().timeScale, 1.0f);
    menu->ExitGame();
    EXPECT_TRUE(engine->device().quitRequested());
    const auto lines = log::tail();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "PlayGame"), lines.end());
}

TEST_F(FrontMenusTest, TheBackKeyQuitsFromTheFrontMenuAndSaysItTookIt) {
    load("Newmenu");
    engine->frame();
    // A frame without the key first, so that the later quit can only come from the press.
    EXPECT_FALSE(engine->device().quitRequested());
    engine->input().back();
    engine->frame();
    EXPECT_TRUE(engine->device().quitRequested());
    EXPECT_TRUE(engine->input().backConsumed());
}

TEST_F(FrontMenusTest, MusicFollowsTheMusicKey) {
    registerGameContent(*engine);  // the clips, so that the music counts as playing
    GameObject& o = engine->createObject("music");
    auto& source = engine->addComponent<AudioSource>(o, "AudioSource");
    source.clip.name = "music_loop";
    auto& music = engine->addComponent<bgmusic>(o, "bgmusic");
    // A clip name other than the source's own, so that the recording tells the one-shot sound from
    // the loop and shows their order.
    music.bgmusicaud.name = "click";

    engine->frame();  // "Music" never written: untouched
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(sounds().empty());

    keys().setInt("Music", 1);
    engine->frame();
    engine->frame();  // already playing: nothing new
    EXPECT_EQ(sounds(), (std::vector<std::string>{"click", "music_loop"}));
    keys().setInt("Music", 2);
    engine->frame();
    EXPECT_FALSE(source.isPlaying());
    // The source was already stopped by the value 2; this step shows that 0 does not start it
    // again.
    keys().setInt("Music", 0);
    engine->frame();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(FrontMenusTest, EachGroupOfScreensPlaysItsOwnPiece) {
    const struct {
        const char* scene;
        const char* piece;
    } screens[] = {{"GunSelection", "music_locker"}, {"Menu", "music_locker"},     {"AnimalSelection", "music_trail"},
                   {"LevelSelection", "music_trail"}, {"Newmenu", "music_trail"}};
    for (const auto& s : screens) {
        reset();
        // The clips must be known before the scene loads, because the source counts as playing
        // only with a registered clip.
        registerGameContent(*engine);
        keys().setInt("Music", 1);
        load(s.scene);
        engine->frame();
        const auto& played = sounds();
        EXPECT_NE(std::find(played.begin(), played.end(), s.piece), played.end()) << s.scene;
        EXPECT_TRUE(obj("MenuMusic").getComponent<AudioSource>()->isPlaying()) << s.scene;
    }
}

TEST_F(FrontMenusTest, WaterSoundFollowsFxOnceAtStart) {
    for (int fx : {0, 1, 2}) {
        reset();
        keys().setInt("FX", fx);
        load("AnimalSelection");
        // Only the value 1 enables the source; 2 counts as off, just like 0.
        EXPECT_EQ(obj("Lake").getComponent<AudioSource>()->enabled(), fx == 1) << "FX " << fx;
    }
}

// Builds the smallest setting in which an on-screen button can act: a player carrying both the gun
// and the button script, and a separate picture that the button watches and repaints. Tests hand
// touches straight to handleTouches, so no input frame lies between cause and effect.
class ButtonsTest : public FrontMenusTest {
protected:
    void SetUp() override {
        FrontMenusTest::SetUp();
        GameObject& player = engine->createObject("Player");
        gun = &engine->addComponent<kit::GunHandle>(player, "GunHandle");
        GameObject& pic = engine->createObject("FirePicture");
        image = &engine->addComponent<UiImage>(pic, "UiImage");
        image->rect = {874, 600, 130, 130};
        button = &engine->addComponent<Buttons>(player, "Buttons");
        button->btn_GUITexture = pic.ref();
        button->btn_Textures = {TextureRef{"normal"}, TextureRef{"pressed"}};
        button->btn_Name = "Fire";
        // Lets the components start before the gun's figures are set, so that nothing done at
        // their start can overwrite the five bullets.
        engine->frame();
        gun->bulletsLoaded = 5;
        gun->reloading = false;
    }
    // A point 60 units inside the 130-unit picture, turned from the 1024 x 768 virtual screen into
    // 1280 x 720 pixels: 934 x 1.25 = 1167.5 and 660 x 0.9375 = 618.75.
    Vec2 inside() const { return {(874 + 60) * 1280.0f / 1024, (600 + 60) * 720.0f / 768}; }
    // These three point at components held by the engine; the fixture does not own them.
    kit::GunHandle* gun = nullptr;
    UiImage* image = nullptr;
    Buttons* button = nullptr;
};

TEST_F(ButtonsTest, TwoFingersOnFireShootTwiceInOneFrame) {
    // The second finger is merely moving, not newly down, and fires as well: each touch inside the
    // picture is handled by itself, with no limit of one shot per call.
    const Touch two[] = {{1, inside(), TouchPhase::Began}, {2, inside(), TouchPhase::Moved}};
    button->handleTouches(two);
    EXPECT_EQ(gun->shots, 2);
    EXPECT_EQ(image->texture.name, "pressed");
}

TEST_F(ButtonsTest, ATouchEndingOutsideRestoresTheNormalPicture) {
    const Touch began[] = {{1, inside(), TouchPhase::Began}};
    button->handleTouches(began);
    // The finger has slid to a far corner before lifting. The release must count wherever it
    // happens, or the picture would stay pressed, and it must not fire another shot.
    const Touch ended[] = {{1, {10, 10}, TouchPhase::Ended}};
    button->handleTouches(ended);
    EXPECT_EQ(image->texture.name, "normal");
    EXPECT_EQ(gun->shots, 1);
}

TEST_F(ButtonsTest, ZoomTurnsOncePerTouch) {
    button->btn_Name = "Zoom";
    const Touch began[] = {{1, inside(), TouchPhase::Began}};
    const Touch resting[] = {{1, inside(), TouchPhase::Stationary}};
    button->handleTouches(began);
    // If resting touches also switched the zoom, there would be 1 + 5 = 6 switches and the gun
    // would end unzoomed. An odd total would hide that, so keep the number of resting calls odd.
    for (int i = 0; i < 5; ++i) button->handleTouches(resting);
    EXPECT_TRUE(gun->zoomed);
}

TEST_F(FrontMenusTest, MoreGamesOpensTheDevelopersPageOfTheSettings) {
    std::string error;
    ASSERT_TRUE(loadGameSettings(*engine, TL_CONTENT_DIR, error)) << error;
    // This button's click hangs on "soundfx", not on the "FX" key the other screens use.
    keys().setInt("soundfx", 1);
    load("Newmenu");
    const int before = clicks();
    obj("Canvas/MoreGames").getComponent<MoreButton>()->OnMouseDown();
    ASSERT_FALSE(device().empty());
    EXPECT_EQ(device().back(), "url " + gameSettings(*engine).developerPage);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix.
    EXPECT_EQ(device().back().rfind("url https://", 0), 0u) << device().back();
    EXPECT_EQ(clicks(), before + 1);
    gameSettings(*engine).developerPage.clear();  // without a setting: a log line, no page
    // The count, not the last entry, is compared: the earlier request is still in the list and
    // would look like a new one.
    const size_t asked = device().size();
    obj("Canvas/MoreGames").getComponent<MoreButton>()->OnMouseDown();
    EXPECT_EQ(device().size(), asked);
}

// --- Menu birds -----------------------------------------------------------------

class BirdsTest : public FrontMenusTest {
protected:
    GameObject& point(const char* name, Vec3 at) {
        GameObject& p = engine->createObject(name);
        p.setPosition(at);
        return p;
    }
};

// The duck stands exactly on point three, so its first frame must pick the next target and already
// move towards it. Point one lies at height 0, but the target takes the duck's own height of 5. At
// 3 units a second one frame covers 3 / 60 = 0.05 along x.
TEST_F(BirdsTest, AMenuDuckOnPointThreeGoesOnToPointOne) {
    GameObject& p1 = point("p1", {10, 0, 0});
    GameObject& p2 = point("p2", {10, 0, 10});
    GameObject& p3 = point("p3", {0, 5, 0});
    GameObject& duck = engine->createObject("duck");
    duck.setPosition({0, 5, 0});
    auto& d = engine->addComponent<MenuDuck>(duck, "MenuDuck");
    d.point1 = p1.ref();
    d.point2 = p2.ref();
    d.point3 = p3.ref();
    engine->frame();
    EXPECT_EQ(d.path, 1);
    EXPECT_FLOAT_EQ(d.targetPosition.y, 5.0f);  // level flight
    EXPECT_NEAR(duck.position().x, 3.0f / 60.0f, 1e-5f);
    EXPECT_NEAR(duck.position().y, 5.0f, 1e-6f);
}

TEST_F(BirdsTest, ADuckFlyNeverSignalledNeverMovesAndTakesOffOneSecondAfterTheSignal) {
    GameObject& one = point("one", {0, 5, 20});
    GameObject& duck = engine->createObject("duck");
    auto& anim = engine->addComponent<Animation>(duck, "Animation");
    anim.clips = {"fly"};
    auto& d = engine->addComponent<DuckFly>(duck, "DuckFly");
    // One and the same point for the four stops, so the direction of flight does not depend on
    // which of them comes first.
    d.one = d.two = d.three = d.four = one.ref();
    engine->stepSeconds(3.0);
    EXPECT_EQ(duck.position(), Vec3(0.0f));
    EXPECT_FALSE(anim.IsPlaying("fly"));

    menuState(*engine).ducksFly = true;
    // 0.95 s of the one-second wait have passed. The 120 frozen frames add nothing, and the 0.2 s
    // after them bring the sum to 1.15 s, past the take-off.
    engine->stepSeconds(0.95);
    EXPECT_EQ(duck.position(), Vec3(0.0f));
    engine->setTimeScale(0.0f);
    for (int i = 0; i < 120; ++i) engine->frame();
    EXPECT_FALSE(d.flystate);  // the wait stands still with game time
    engine->setTimeScale(1.0f);
    engine->stepSeconds(0.2);
    EXPECT_TRUE(d.flystate);
    EXPECT_GT(glm::length(duck.position()), 0.0f);
    EXPECT_TRUE(anim.IsPlaying("fly"));
}

TEST_F(FrontMenusTest, MenuEagleStaysPut) {
    load("Newmenu");
    const Vec3 at = obj("MenuBirds/MenuEagle").position();
    engine->stepSeconds(2.0);
    // Compared exactly, without tolerance: even a slight drift over the two seconds would fail.
    EXPECT_EQ(obj("MenuBirds/MenuEagle").position(), at);
    EXPECT_EQ(obj("MenuBirds/MenuEagle").getComponent<MenuEagle>()->number, 1.0f);
}

}  // namespace
}  // namespace tl::game
