// What the gun sounds like besides the shot: the bolt after it, the reload's
// two ends on the reload's own time, the scope's steps, a strike on the
// ground where it is, and the world's ambience held while firing is allowed.
#include <algorithm>

#include "engine/audio/sound_library.hpp"
#include "engine/store/key_store.hpp"
#include "tests/kit/kit_fixture.hpp"

namespace tl::kit::test {
namespace {

class GunSoundsTest : public KitTest {
protected:
    // The cast to a reference throws std::bad_cast if the engine's audio is not the recording one.
    // It is asked for at each call, so no reference is kept across a reset().
    const RecordingAudio& audio() const { return dynamic_cast<RecordingAudio&>(engine->audio()); }
};

TEST_F(GunSoundsTest, TheBoltFollowsAShotThatLeavesARoundAndTheReloadEndsOnItsTime) {
    keys().setInt(keys::kFX, 1);
    // Two rounds give both cases: the first shot leaves a round and works the bolt, the second
    // leaves none and starts the reload.
    keys().setInt(keys::kPlayerGuns, 2);
    startPlayer();
    gun->reloadTime = 2.0f;
    input->fire();
    EXPECT_EQ(played(), (std::vector<std::string>{"gunshot", "bolt_cycle"}));
    input->fire();  // the last round: the reload starts, no bolt
    EXPECT_EQ(played(), (std::vector<std::string>{"gunshot", "bolt_cycle", "gunshot", "reload"}));
    const double started = engine->time().time;
    double closed = -1;
    // 240 frames are about four seconds at 60 a second, twice the reload time. If the sound never
    // comes, closed stays -1 and the check below fails. Its tolerance is one and a half frames.
    for (int i = 0; i < 240 && closed < 0; ++i) {
        engine->frame();
        if (count("reload_close") == 1) closed = engine->time().time;
    }
    EXPECT_NEAR(closed - started, gun->reloadTime, 1.5 / 60) << "the bolt closes as the reload ends";
    EXPECT_FALSE(gun->reloading);
}

TEST_F(GunSoundsTest, EachStepOfTheScopeClicksAndAStepThatGoesNowhereDoesNot) {
    keys().setInt(keys::kFX, 1);
    startPlayer();
    const int top = static_cast<int>(gun->zoomLevels().size()) - 1;
    // The counts are running totals and each row starts where the one before left the scope, so
    // the order matters. A row that repeats the previous total expects silence.
    const struct {
        const char* what;
        std::function<void()> act;
        int clicks;  // in all, after it
    } steps[] = {
        {"a step in", [&] { gun->ZoomIn(); }, 1},
        {"to the strongest", [&] { gun->stepZoom(top); }, 2},
        {"past the strongest", [&] { gun->ZoomIn(); }, 2},
        {"out of the scope", [&] { gun->diszoom(); }, 3},
        {"out again", [&] { gun->diszoom(); }, 3},
        {"the toggle", [&] { gun->Zoom(); }, 4},
    };
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(count("scope_click"), s.clicks) << s.what;
    }
}

TEST_F(GunSoundsTest, AStrikeOnTheGroundSoundsWhereItIsAndOnAReceiverOnlyItsOwn) {
    registry().add<RecordingReceiver>("RecordingReceiver");
    keys().setInt(keys::kFX, 1);
    startPlayer();
    // The ground is a bare box, while the wolf carries a receiver; that difference decides which
    // of the two strike sounds is expected.
    GameObject& ground = box("ground", Vec3{40, -1, 60});
    GameObject& wolf = box("wolf", Vec3{-30, 0, 80});
    engine->addComponent(wolf, "RecordingReceiver");
    engine->addComponent(wolf, "AudioSource");
    // The hit is built by hand at the object's own position, so the bullet need not fly there and
    // the place of the sound can be compared exactly.
    auto hitOn = [](GameObject& o) {
        RaycastHit h;
        h.object = o.ref();
        h.point = o.position();
        return h;
    };
    ASSERT_EQ(input->fire(), FireResult::Fired);
    lastBullet()->strike(hitOn(ground));
    const auto strikes = [&] {
        return std::count_if(audio().placed().begin(), audio().placed().end(),
                             [](const auto& p) { return p.clip == "strike_ground"; });
    };
    ASSERT_EQ(strikes(), 1);
    const auto strike = std::find_if(audio().placed().begin(), audio().placed().end(),
                                     [](const auto& p) { return p.clip == "strike_ground"; });
    EXPECT_EQ(strike->at, ground.position());
    engine->frame();
    ASSERT_EQ(input->fire(), FireResult::Fired);
    lastBullet()->strike(hitOn(wolf));
    // The total stays at 1 from the ground strike before it, so the wolf has added no ground
    // sound, only the one "impact".
    EXPECT_EQ(strikes(), 1) << "an animal's strike is its own impact";
    EXPECT_EQ(count("impact"), 1);

    reset();
    keys().setInt(keys::kFX, 0);
    startPlayer();
    GameObject& quiet = box("ground", Vec3{0, -1, 60});
    ASSERT_EQ(input->fire(), FireResult::Fired);
    // A bare ground box would sound with FX at 1, as above, so only the key can explain the
    // silence here.
    lastBullet()->strike(hitOn(quiet));
    EXPECT_EQ(strikes(), 0) << "not while FX is off";
}

TEST_F(GunSoundsTest, TheWorldsAmbienceIsHeldWhileFiringIsAllowed) {
    // The ambience is stored under the name "night", and the scene's "look" setting below selects
    // it by that name.
    engine->sounds().setAmbience("night", Ambience{{{"crickets", 0.5f}}, {}});
    engine->setSceneSettings(Json{{"look", "night"}});
    bool allowed = true;
    // The rule captures the flag by reference, so changing the local variable later is enough to
    // forbid firing.
    huntRules(*engine).mayFire = [&] { return allowed; };
    startPlayer();
    engine->frame();
    EXPECT_EQ(audio().ambience(), std::vector<std::string>{"crickets"});
    allowed = false;  // the hunt is won, lost or paused
    // One frame is all the ambience gets to stop after firing is forbidden.
    engine->frame();
    EXPECT_TRUE(audio().ambience().empty());
}

}  // namespace
}  // namespace tl::kit::test
