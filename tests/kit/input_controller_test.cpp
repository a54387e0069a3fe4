// The input controller: scene start, aiming by drag, and the fire control's refusals.
#include <cmath>

#include "engine/gui/ui.hpp"
#include "engine/input/input.hpp"
#include "engine/store/key_store.hpp"
#include "kit/view.hpp"
#include "tests/kit/kit_fixture.hpp"

namespace tl::kit::test {
namespace {

using InputControllerTest = KitTest;

TEST_F(InputControllerTest, SceneStartClearsTheShotFlagAndCounterAndAsksFor60Fps) {
    // Values left over from an earlier hunt; without them the zeros checked after the frame would
    // prove nothing.
    shots().firestatus = true;
    shots().firecount = 7;
    makePlayer();
    EXPECT_TRUE(shots().firestatus) << "cleared when the scene starts, not before";
    engine->frame();
    EXPECT_FALSE(shots().firestatus);
    EXPECT_EQ(shots().firecount, 0);
    EXPECT_EQ(engine->time().targetFrameRate, 60);
}

TEST_F(InputControllerTest, TheViewStartsFromThePlayersRotation) {
    GameObject& p = makePlayer();
    // Turned before the first frame, so the start has to take the view from the player instead of
    // setting it to zero.
    p.setRotation(viewRotation(30.0f, -10.0f));
    engine->frame();
    EXPECT_NEAR(input->yaw, 30.0f, 1e-3);
    EXPECT_NEAR(input->pitch, -10.0f, 1e-3);
}

TEST_F(InputControllerTest, DragTurnsTheViewAndThePlayersForwardFollows) {
    startPlayer();
    // Screen y grows downwards, so a drag of -50 is upwards and must give a positive pitch.
    ASSERT_TRUE(input->look(100.0f, -50.0f));
    EXPECT_NEAR(input->yaw, 100.0f * input->lookSpeed, 1e-3);
    EXPECT_NEAR(input->pitch, 50.0f * input->lookSpeed, 1e-3) << "dragging up looks up";
    const Vec3 f = player->forward();
    EXPECT_GT(f.x, 0.0f);
    EXPECT_GT(f.y, 0.0f);
    const Vec3 expected = viewDirection(input->yaw, input->pitch);
    EXPECT_NEAR(glm::length(f - expected), 0.0f, 1e-4);
}

TEST_F(InputControllerTest, PitchIsClampedAndYawWraps) {
    startPlayer();
    // The drags are far larger than the pitch range, so each must stop exactly at its limit: first
    // the top, then the bottom.
    input->look(0.0f, -100000.0f);
    EXPECT_FLOAT_EQ(input->pitch, input->maxPitch);
    input->look(0.0f, 200000.0f);
    EXPECT_FLOAT_EQ(input->pitch, input->minPitch);
    input->setView(170.0f, 0.0f);
    // Dividing by lookSpeed makes this a turn of exactly 20 degrees: 170 + 20 = 190, which wraps
    // to -170.
    input->look(20.0f / input->lookSpeed, 0.0f);
    EXPECT_NEAR(input->yaw, -170.0f, 1e-2);
}

TEST_F(InputControllerTest, TheScopeTurnsTheViewSlower) {
    startPlayer();
    input->look(100.0f, 0.0f);
    const float unzoomed = input->yaw;
    // Back to zero, so that both drags start from the same view and their yaws can be compared
    // directly.
    input->setView(0.0f, 0.0f);
    gun->Zoom();
    input->look(100.0f, 0.0f);
    EXPECT_GT(input->yaw, 0.0f);
    // The turn shrinks with the field of view: at 12 instead of 60 degrees, the same drag turns a
    // fifth as far.
    EXPECT_NEAR(input->yaw, unzoomed * gun->zoomFov / gun->normalFov, 1e-3);
}

TEST_F(InputControllerTest, NoAimingWhileTheHuntForbidsIt) {
    startPlayer();
    bool gameover = true;
    huntRules(*engine).mayAim = [&] { return !gameover; };
    // A forbidden look returns false and leaves both angles alone, so nothing is saved up for when
    // aiming is allowed again.
    EXPECT_FALSE(input->look(100.0f, 100.0f));
    EXPECT_FLOAT_EQ(input->yaw, 0.0f);
    EXPECT_FLOAT_EQ(input->pitch, 0.0f);
    gameover = false;
    EXPECT_TRUE(input->look(100.0f, 0.0f));
    EXPECT_GT(input->yaw, 0.0f);
}

TEST_F(InputControllerTest, AimAtLooksAtThePoint) {
    startPlayer();
    player->setPosition(Vec3{1, 2, 3});
    // The target is 10 to the right, 10 ahead and 10√2 up. The level distance is √(100 + 100) =
    // 10√2, equal to the height, so yaw and pitch are both 45 degrees.
    const Vec3 target{11, 2 + 10 * std::sqrt(2.0f), 13};
    input->aimAt(target);
    EXPECT_NEAR(input->yaw, 45.0f, 1e-3);
    EXPECT_NEAR(input->pitch, 45.0f, 1e-3);
    EXPECT_NEAR(glm::length(player->forward() - glm::normalize(target - Vec3{1, 2, 3})), 0.0f, 1e-4);
}

TEST_F(InputControllerTest, TheViewFollowsTurnsMadeByOthers) {
    startPlayer();
    // The player object is turned directly, past the controller, which must take the new yaw over
    // in its frame and not put its old view back.
    player->setRotation(viewRotation(-90.0f, 0.0f));
    engine->frame();
    EXPECT_NEAR(input->yaw, -90.0f, 1e-3);
}

// The four flags of the hunt, each alone forbids firing.
struct HuntFlags {
    bool gameover = false, missionfailed = false, missionsuccess = false, pause = false;
};

TEST_F(InputControllerTest, FireIsRefusedWhileAnyHuntFlagIsSet) {
    startPlayer();
    HuntFlags flags;
    huntRules(*engine).mayFire = [&] { return !(flags.gameover || flags.missionfailed || flags.missionsuccess || flags.pause); };
    // Pointers to members let the loop set one flag at a time, which shows that each is enough to
    // forbid firing by itself.
    bool HuntFlags::*const each[] = {&HuntFlags::gameover, &HuntFlags::missionfailed, &HuntFlags::missionsuccess,
                                     &HuntFlags::pause};
    for (bool HuntFlags::*flag : each) {
        // Clears the flag of the previous turn, which would otherwise still be forbidding the
        // shot.
        flags = {};
        flags.*flag = true;
        const int loaded = gun->bulletsLoaded;
        EXPECT_EQ(input->fire(), FireResult::HuntRules);
        EXPECT_FALSE(shots().firestatus);
        EXPECT_EQ(shots().firecount, 0);
        EXPECT_EQ(gun->bulletsLoaded, loaded);
        EXPECT_EQ(gun->shots, 0);
        // The key must not exist at all, so a refused shot may not even store a 0.
        EXPECT_FALSE(keys().hasKey(keys::kShoot));
        EXPECT_EQ(bulletCount(), 0u);
    }
    flags = {};
    // The same gun fires once the flags are clear, so the refusals above came from the rules and
    // not from the gun.
    EXPECT_EQ(input->fire(), FireResult::Fired);
}

TEST_F(InputControllerTest, AnAcceptedShotFiresThroughTheGunAndRaisesTheFlag) {
    startPlayer();
    const int loaded = gun->bulletsLoaded;
    // The second shot below needs a round of its own; with one loaded it would be refused and the
    // counter would stay at 1.
    ASSERT_GT(loaded, 1);
    EXPECT_EQ(input->fire(), FireResult::Fired);
    EXPECT_TRUE(shots().firestatus);
    EXPECT_EQ(shots().firecount, 1);
    EXPECT_EQ(keys().getInt(keys::kShoot), 1);
    EXPECT_EQ(gun->shots, 1);
    EXPECT_EQ(gun->bulletsLoaded, loaded - 1);
    EXPECT_EQ(bulletCount(), 1u);
    input->fire();
    EXPECT_EQ(shots().firecount, 2);
}

TEST_F(InputControllerTest, FireIsRefusedWhileReloadingAndWhenEmpty) {
    startPlayer();
    // Emptied by hand and not by a shot, so no reload starts by itself and fire() can answer
    // Empty. After a real last shot it would answer Reloading.
    gun->bulletsLoaded = 0;
    EXPECT_EQ(input->fire(), FireResult::Empty);
    gun->Reload();
    ASSERT_TRUE(gun->reloading);
    EXPECT_EQ(input->fire(), FireResult::Reloading);
    gun->bulletsLoaded = 1;  // a partly loaded gun still waits for its reload
    EXPECT_EQ(input->fire(), FireResult::Reloading);
    EXPECT_FALSE(shots().firestatus);
    EXPECT_EQ(shots().firecount, 0);
    EXPECT_FALSE(keys().hasKey(keys::kShoot));
    EXPECT_EQ(bulletCount(), 0u);
}

TEST_F(InputControllerTest, TheShotFlagStaysSetForTheRestOfTheHunt) {
    startPlayer();
    input->fire();
    engine->stepSeconds(20.0);
    EXPECT_TRUE(shots().firestatus);
    bool over = true;
    huntRules(*engine).mayFire = [&] { return !over; };
    // A refused shot must leave the flag of the earlier one standing, not clear it.
    input->fire();
    engine->stepSeconds(1.0);
    EXPECT_TRUE(shots().firestatus);
}

TEST_F(InputControllerTest, TheShootButtonIsAUiButtonSendingFire) {
    startPlayer();
    GameObject& button = engine->createObject("ShootButton");
    auto& b = engine->addComponent<UiButton>(button, "UiButton");
    // The button names its target object and the operation to send. Press() is called directly, so
    // no touch or layout is involved, and the shot must still pass through both the fire control
    // and the gun.
    b.target = player->ref();
    b.operation = "Fire";
    b.Press();
    EXPECT_EQ(shots().firecount, 1);
    EXPECT_EQ(gun->shots, 1);
}

// --- The engine's input ----------------------------------------------------------

TEST_F(InputControllerTest, TheArrowKeysTurnWhileHeldAsADragWould) {
    startPlayer();
    Input& in = engine->input();
    in.keyDown(Key::Right);
    in.keyDown(Key::Up);
    engine->frame();
    EXPECT_GT(input->yaw, 0.0f) << "right turns right";
    EXPECT_GT(input->pitch, 0.0f) << "up looks up";
    const float yaw = input->yaw;
    // No new key event is sent, so the further turn comes from the key still being held.
    engine->frame();
    EXPECT_GT(input->yaw, yaw) << "still held";
    in.keyUp(Key::Right);
    in.keyUp(Key::Up);
    engine->frame();
    // Read only after the frame that handles the releases; from then on the yaw must not change.
    const float stopped = input->yaw;
    engine->frame();
    EXPECT_FLOAT_EQ(input->yaw, stopped);
}

TEST_F(InputControllerTest, ATapFiresUnlessItDraggedOrBeganOnAButton) {
    startPlayer();
    Input& in = engine->input();
    const int loaded = gun->bulletsLoaded;
    // A drag of more than the tap's slop aims and does not fire.
    in.addTouch(0, {100, 100}, TouchPhase::Began);
    engine->frame();
    // A move of 40 pixels, beyond what still counts as a tap.
    in.addTouch(0, {140, 100}, TouchPhase::Moved);
    engine->frame();
    in.addTouch(0, {140, 100}, TouchPhase::Ended);
    engine->frame();
    EXPECT_NEAR(input->yaw, 40.0f * input->lookSpeed, 1e-3);
    EXPECT_EQ(shots().firecount, 0);
    // A tap fires once it ends.
    in.tap(0, {300, 300});
    // The tap's press and release are handled in separate frames, so this one sees the finger go
    // down and only the next sees it lift and fires.
    engine->frame();
    EXPECT_EQ(shots().firecount, 0) << "not while it is down";
    engine->frame();
    EXPECT_EQ(shots().firecount, 1);
    EXPECT_EQ(gun->bulletsLoaded, loaded - 1);
    // A tap on a GUI button is the button's.
    GameObject& canvas = engine->createObject("Button");
    auto& button = engine->addComponent<UiButton>(canvas, "UiButton");
    button.rect = Rect{0, 0, 200, 200};
    // The button needs a frame before the GUI knows its rectangle; the assertion below makes sure
    // that the tap really lands on it.
    engine->frame();
    ASSERT_TRUE(engine->gui().buttonAt({50, 50}));
    in.tap(0, {50, 50});
    engine->frame();
    engine->frame();
    EXPECT_EQ(shots().firecount, 1);
    // Space fires; a second finger down with the aiming one neither aims nor fires.
    in.keyTap(Key::Space);
    // A key fires in the frame of its press, without the wait for a release that a tap has.
    engine->frame();
    EXPECT_EQ(shots().firecount, 2);
    engine->frame();
    // Both taps lie outside the 200 by 200 button, so it cannot swallow either of them. The count
    // may rise by only one, from 2 to 3.
    in.tap(0, {300, 300});
    in.tap(1, {600, 600});
    engine->frame();
    engine->frame();
    EXPECT_EQ(shots().firecount, 3) << "only the aiming touch's tap fires";
}

}  // namespace
}  // namespace tl::kit::test
