// The gun handle: the gun carried by "PlayerGuns", the reload, the scope and the gun sound.
#include <algorithm>

#include "engine/gui/gui.hpp"
#include "engine/render/camera.hpp"
#include "engine/input/input.hpp"
#include "engine/store/key_store.hpp"
#include "kit/gun_hud.hpp"
#include "tests/kit/kit_fixture.hpp"

namespace tl::kit::test {
namespace {

using GunHandleTest = KitTest;

// Reads activeSelf(), each gun's own switch, in list order, so entry 0 belongs to gun number 1.
// Each ref is dereferenced, so the guns must still exist.
std::vector<bool> visibility(const GunHandle& g) {
    std::vector<bool> out;
    for (const ObjectRef& r : g.guns) out.push_back(r->activeSelf());
    return out;
}

TEST_F(GunHandleTest, PlayerGunsPicksTheOnlyVisibleGun) {
    // Numbers 1 to 8 pick their own gun. 0, 9 and -1 lie outside the list of eight and must fall
    // back to gun 1.
    const struct {
        int playerGuns;
        int current;
    } cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {0, 1}, {9, 1}, {-1, 1}};
    for (const auto& c : cases) {
        reset();
        // The key has to be stored before the frame below, because makePlayer() only builds the
        // player and its choice of gun is made at the start, in that first frame.
        keys().setInt(keys::kPlayerGuns, c.playerGuns);
        makePlayer(8);
        // All guns are switched on first, so the check proves that the start hides the other seven
        // and does not merely find them hidden.
        for (const ObjectRef& g : gun->guns) g->setActive(true);
        engine->frame();
        EXPECT_EQ(gun->currentGun, c.current) << "PlayerGuns " << c.playerGuns;
        std::vector<bool> expected(8, false);
        // Gun numbers count from 1 and the vector from 0: PlayerGuns 3 expects only expected[2] to
        // be true.
        expected[c.current - 1] = true;
        EXPECT_EQ(visibility(*gun), expected) << "PlayerGuns " << c.playerGuns;
        EXPECT_EQ(gun->currentGunObject(), gun->guns[c.current - 1].get());
    }
}

TEST_F(GunHandleTest, AGunNumberBeyondTheListKeepsTheDefault) {
    // 6 is a valid number in a list of eight, but here the list holds three, so the choice has to
    // be checked against the list's real length. guns[5] would read past its end.
    keys().setInt(keys::kPlayerGuns, 6);
    makePlayer(3);
    engine->frame();
    EXPECT_EQ(gun->currentGun, 1);
    EXPECT_EQ(visibility(*gun), (std::vector<bool>{true, false, false}));
}

// Empties the gun through the fire control and waits for the reload.
void emptyAndReload(Engine& e, GunHandle& g, InputController& in) {
    // A refused shot leaves bulletsLoaded as it was, so the guard ends the loop after 100 tries
    // and the assertion below fails instead of the test hanging. The largest load used with it is
    // 11.
    for (int guard = 0; g.bulletsLoaded > 0 && guard < 100; ++guard) in.fire();
    // The shot that empties the gun starts the reload; nothing here calls Reload(). A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(g.reloading);
    e.stepSeconds(g.reloadTime + 0.1);
    ASSERT_FALSE(g.reloading);
}

TEST_F(GunHandleTest, AReloadLoadsByPlayerGuns) {
    // The load is not simply the gun's number: gun 5 loads 8 and gun 7 loads 10.
    const struct {
        int playerGuns;
        int loaded;
    } cases[] = {
        {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 8}, {6, 6}, {7, 10},
        {8, 8},  // the eighth gun loads 8
        {0, 11},  // the default gun, with its own capacity
        {9, 11},
    };
    for (const auto& c : cases) {
        reset();
        keys().setInt(keys::kPlayerGuns, c.playerGuns);
        makePlayer(8);
        // The capacities run from 11 to 18 and no fixed load in the table exceeds 10, so a count
        // of 11 can only be the first gun's capacity. They are set before the first frame because
        // the start already loads the gun.
        gun->capacities = {11, 12, 13, 14, 15, 16, 17, 18};
        engine->frame();
        EXPECT_EQ(gun->bulletsLoaded, c.loaded) << "loaded at the start, PlayerGuns " << c.playerGuns;
        emptyAndReload(*engine, *gun, *input);
        EXPECT_EQ(gun->bulletsLoaded, c.loaded) << "PlayerGuns " << c.playerGuns;
        // A second round of emptying shows that a reload sets the count rather than adding to it:
        // gun 7 comes back to 10, not 20.
        emptyAndReload(*engine, *gun, *input);
        EXPECT_EQ(gun->bulletsLoaded, c.loaded) << "every reload, PlayerGuns " << c.playerGuns;
    }
}

TEST_F(GunHandleTest, TheReloadTakesGameTimeAndStartsByItselfWhenEmpty) {
    // Gun 2 loads two rounds, so the first shot leaves one and the second empties the gun.
    keys().setInt(keys::kPlayerGuns, 2);
    startPlayer();
    input->fire();
    EXPECT_FALSE(gun->reloading) << "one bullet left";
    input->fire();
    EXPECT_TRUE(gun->reloading);
    EXPECT_EQ(gun->bulletsLoaded, 0);
    engine->stepSeconds(gun->reloadTime / 2);
    EXPECT_TRUE(gun->reloading);
    EXPECT_NEAR(gun->reloadProgress(), 0.5f, 0.05f);
    EXPECT_EQ(input->fire(), FireResult::Reloading);

    // A paused game does not reload.
    engine->setTimeScale(0.0f);
    // Frames still run at time scale 0, so a reload counted in frames or in real time would move
    // on here.
    for (int i = 0; i < 600; ++i) engine->frame();
    EXPECT_TRUE(gun->reloading);
    engine->setTimeScale(1.0f);

    // Only the half that was left before the pause remains to be waited for; the extra 0.05
    // seconds covers the rounding to whole frames.
    engine->stepSeconds(gun->reloadTime / 2 + 0.05);
    EXPECT_FALSE(gun->reloading);
    EXPECT_EQ(gun->bulletsLoaded, 2);
    EXPECT_EQ(input->fire(), FireResult::Fired);
}

TEST_F(GunHandleTest, ReloadOnRequestTopsUpAndIsIgnoredWhenFullOrRunning) {
    keys().setInt(keys::kPlayerGuns, 4);
    startPlayer();
    gun->Reload();
    EXPECT_FALSE(gun->reloading) << "a full gun does not reload";
    input->fire();
    gun->Reload();
    EXPECT_TRUE(gun->reloading);
    engine->stepSeconds(gun->reloadTime * 0.8);
    gun->Reload();  // does not restart the clock
    // 0.8 and 0.3 make 1.1 reload times since the first request, enough to finish. Had the second
    // Reload() restarted the clock, only 0.3 would have passed and the gun would still be
    // reloading.
    engine->stepSeconds(gun->reloadTime * 0.3);
    EXPECT_FALSE(gun->reloading);
    EXPECT_EQ(gun->bulletsLoaded, 4);
}

TEST_F(GunHandleTest, ZoomTogglesTheScopeAndDiszoomLeavesIt) {
    startPlayer();
    EXPECT_FALSE(gun->zoomed);
    EXPECT_FLOAT_EQ(gun->fieldOfView, 60.0f);
    EXPECT_EQ(player->sendMessage(kZoomMessage), 1);
    EXPECT_TRUE(gun->zoomed);
    EXPECT_FLOAT_EQ(gun->fieldOfView, 12.0f);
    player->sendMessage(kZoomMessage);
    EXPECT_FALSE(gun->zoomed);
    EXPECT_FLOAT_EQ(gun->fieldOfView, 60.0f);
    // Unlike the toggle, Diszoom only leaves the scope, so sending it twice after one Zoom must
    // not bring the scope back.
    player->sendMessage(kZoomMessage);
    player->sendMessage(kDiszoomMessage);
    EXPECT_FALSE(gun->zoomed);
    EXPECT_FLOAT_EQ(gun->fieldOfView, 60.0f);
    player->sendMessage(kDiszoomMessage);
    EXPECT_FALSE(gun->zoomed) << "leaving twice stays out";
}

TEST_F(GunHandleTest, TheGunSoundPlaysOnlyWhileFxIsOne) {
    // Only the value 1 lets the sound through: 2 is as silent as 0, and the last row leaves the
    // key unset, which also counts as off.
    const struct {
        bool set;
        int fx;
        int sounds;
    } cases[] = {{true, 1, 1}, {true, 0, 0}, {true, 2, 0}, {false, 0, 0}};
    for (const auto& c : cases) {
        reset();
        if (c.set) keys().setInt(keys::kFX, c.fx);
        startPlayer();
        ASSERT_EQ(input->fire(), FireResult::Fired);
        EXPECT_EQ(count("gunshot"), c.sounds) << "FX " << c.fx;
    }
}

TEST_F(GunHandleTest, TheHudShowsTheBulletsAndTheReload) {
    keys().setInt(keys::kPlayerGuns, 1);
    makePlayer();
    engine->addComponent(*player, "GunHud");
    engine->frame();
    auto labels = [&] {
        // The labels come from the last GUI pass, so a change shows up here only after another
        // frame has run.
        std::vector<std::string> out;
        for (const DrawCall& d : engine->gui().lastPass())
            if (d.kind == DrawKind::Label) out.push_back(d.text);
        return out;
    };
    auto has = [&](const std::string& prefix) {
        const auto l = labels();
        // rfind with position 0 can match only at the start of the string, which makes this a
        // prefix test: "Reloading" matches whatever figure follows it.
        return std::any_of(l.begin(), l.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
    };
    EXPECT_TRUE(has("1 / 1"));
    EXPECT_FALSE(has("Reloading"));
    input->fire();
    engine->stepSeconds(gun->reloadTime / 2);
    EXPECT_TRUE(has("0 / 1"));
    // Whole frames may stop just short of the middle or just past it, so a figure starting with 4
    // or 5 is accepted.
    EXPECT_TRUE(has("Reloading 4") || has("Reloading 5")) << "half way";
    engine->stepSeconds(gun->reloadTime);
    EXPECT_FALSE(has("Reloading"));
    bool over = true;
    huntRules(*engine).mayAim = [&] { return !over; };
    engine->frame();
    EXPECT_TRUE(labels().empty()) << "nothing drawn while the hunt is not running";
}


TEST_F(GunHandleTest, EachGunsZoomFigureIsItsStrongestStepAndTheWheelStepsToIt) {
    // Each list starts at 1, the plain view, and ends at the gun's strongest step.
    const struct {
        int gun;
        std::vector<float> steps;
    } cases[] = {
        {1, {1, 2}}, {2, {1, 2, 4}}, {3, {1, 2, 4, 6}}, {4, {1, 2, 4, 6}}, {5, {1, 2, 4, 6, 8}},
        {6, {1, 2, 4, 6, 8, 10}}, {7, {1, 2, 4, 6, 8, 10, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gun);
        reset();
        // The steps follow kGun, a different key from the kPlayerGuns that picks the carried gun.
        keys().setInt(keys::kGun, c.gun);
        startPlayer();
        EXPECT_EQ(gun->zoomLevels(), c.steps);
        // Wheel up step by step to the strongest, and no further.
        for (size_t i = 1; i <= c.steps.size(); ++i) {
            engine->input().addWheel(1.0f);
            engine->frame();
            // The loop makes one turn more than there are steps up. For gun 1, with steps {1, 2},
            // i = 1 expects steps[1] = 2, and i = 2 is held at index 1, so still 2.
            const size_t at = std::min(i, c.steps.size() - 1);
            EXPECT_NEAR(gun->magnification(), c.steps[at], 1e-3) << "step " << i;
            EXPECT_TRUE(gun->zoomed);
            EXPECT_FLOAT_EQ(player->getComponent<Camera>()->fieldOfView, gun->fieldOfView);
        }
        // Wheel down back to no zoom; the Zoom toggle goes straight to the strongest and back.
        for (size_t i = 0; i < c.steps.size(); ++i) {
            // This too turns the wheel once more than needed, so the last notch must rest at no
            // zoom instead of going below it.
            engine->input().addWheel(-1.0f);
            engine->frame();
        }
        EXPECT_FALSE(gun->zoomed);
        EXPECT_FLOAT_EQ(gun->fieldOfView, gun->normalFov);
        gun->Zoom();
        EXPECT_NEAR(gun->magnification(), c.steps.back(), 1e-3);
        gun->Zoom();
        EXPECT_FALSE(gun->zoomed);
    }
    // A "Gun" outside the table keeps the kit's own strongest field of view exactly.
    reset();
    // After reset() no kGun is stored, which stands for a gun outside the table.
    startPlayer();
    gun->Zoom();
    EXPECT_FLOAT_EQ(gun->fieldOfView, gun->zoomFov);
}

TEST_F(GunHandleTest, TwoFingersSpreadingStepTheScopeAndDoNotFire) {
    keys().setInt(keys::kGun, 7);
    startPlayer();
    Input& in = engine->input();
    in.addTouch(1, {500, 400}, TouchPhase::Began);
    in.addTouch(2, {600, 400}, TouchPhase::Began);
    engine->frame();
    in.addTouch(1, {450, 400}, TouchPhase::Moved);
    in.addTouch(2, {650, 400}, TouchPhase::Moved);  // spread 100 -> 200: one step, not two
    engine->frame();
    // Gun 7 goes on to 4 after 2, so a second step for the same spread would show here.
    EXPECT_NEAR(gun->magnification(), 2.0f, 1e-3);
    in.addTouch(1, {540, 400}, TouchPhase::Moved);
    in.addTouch(2, {560, 400}, TouchPhase::Moved);  // closing
    // The fingers close from 200 to 20 apart, which takes the scope from 2 back to no zoom.
    engine->frame();
    EXPECT_FALSE(gun->zoomed);
    in.addTouch(1, {540, 400}, TouchPhase::Ended);
    in.addTouch(2, {560, 400}, TouchPhase::Ended);
    // A tap fires in the frame that handles its end, so both frames run before the shots are
    // counted.
    engine->frame();
    engine->frame();
    EXPECT_EQ(gun->shots, 0) << "a pinch is no tap";
}

}  // namespace
}  // namespace tl::kit::test
