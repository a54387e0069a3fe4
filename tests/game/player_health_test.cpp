// The hunter's health in a real hunt scene: refilled when the scene starts,
// and spent health fails the hunt through the hunt controller's panel.
#include "game/hunt/player_health.hpp"

#include "content_fixture.hpp"
#include "engine/gui/gui.hpp"
#include "game/hunt/dragon_counter.hpp"

namespace tl::game::test {
namespace {

// The two pointers are filled by runHunt() alone, so a test that uses them calls it first, and
// again after a reset().
class PlayerHealthTest : public ContentTest {
protected:
    // A map hunt scene (no set-up of its own), started and running.
    void runHunt() {
        // Limit and target are written before the load so that the scene's start already finds
        // them. A limit of 60 also keeps the 0.6 s step below far from a loss on time.
        hunt().time_Limit = 60;
        hunt().totalanimals = 3;
        load("Level8");
        health = obj("Player").getComponent<PlayerHealth>();
        controller = obj("Player").getComponent<GUI_Controller>();
        ASSERT_NE(health, nullptr);
        ASSERT_NE(controller, nullptr);
        controller->StartBtn();
        engine->stepSeconds(0.6);
        // The hunt must still be open here, or a later loss could not be put down to the health a
        // test sets.
        ASSERT_FALSE(hunt().gameover);
    }
    PlayerHealth* health = nullptr;
    GUI_Controller* controller = nullptr;
};

TEST_F(PlayerHealthTest, EveryHuntSceneStartsWithFullHealth) {
    for (const char* scene : {"Level1", "Level2", "Level3", "Level4", "Level5", "Level6", "Level8", "Level9"}) {
        // A spent value as a lost hunt would leave it. The hunt state outlives the scene load, so
        // without the refill the check would read -12.5.
        hunt().playerhealth = -12.5f;
        load(scene);
        EXPECT_EQ(hunt().playerhealth, 100.0f) << scene;
        EXPECT_NE(obj("Player").getComponent<PlayerHealth>(), nullptr) << scene;
    }
}

TEST_F(PlayerHealthTest, HealthAtZeroOrBelowFailsTheHuntThroughTheMissionFailedPanel) {
    // The rows close in on the limit: 0.5 still plays, 0 is lost. 0.5 - 0.8 gives about -0.3, a
    // drop that passes zero without ever equalling it, so a test for exactly zero would miss it.
    const struct {
        float health;
        bool lost;
    } rows[] = {{100.0f, false}, {0.5f, false}, {0.0f, true}, {-0.3f, true}, {0.5f - 0.8f, true}, {-250.0f, true}};
    for (const auto& r : rows) {
        // A lost row leaves its flags set, so each row begins with a fresh hunt.
        reset();
        runHunt();
        hunt().playerhealth = r.health;
        engine->frame();
        EXPECT_EQ(hunt().missionfailed, r.lost) << r.health;
        EXPECT_EQ(active("Canvas/MissionFail"), r.lost) << r.health;
        EXPECT_EQ(hunt().gameover, r.lost) << r.health;
        EXPECT_FALSE(active("Canvas/MissionCom")) << r.health;
    }
}

TEST_F(PlayerHealthTest, SpentHealthKeepsTheHuntLostEveryFrameEvenAfterAWin) {
    runHunt();
    hunt().playerhealth = 0.0f;
    engine->frame();
    ASSERT_TRUE(hunt().missionfailed);
    // The flags are turned by hand into a win while health stays at 0. The next frame must turn
    // both back, which a check made only at the moment health runs out would not do.
    hunt().missionfailed = false;
    hunt().missionsuccess = true;
    engine->frame();
    EXPECT_TRUE(hunt().missionfailed);
    EXPECT_FALSE(hunt().missionsuccess);
}

TEST_F(PlayerHealthTest, TheBarFollowsTheHealthWhilePlayRuns) {
    runHunt();
    // The bar is 2.86 wide per point of health: 100 gives 286, 50 gives 143 and 0.5 gives 1.43.
    const struct {
        float health, bar;
    } rows[] = {{100.0f, 286.0f}, {50.0f, 143.0f}, {0.5f, 1.43f}};
    for (const auto& r : rows) {
        hunt().playerhealth = r.health;
        engine->frame();
        EXPECT_NEAR(health->healthbarsize, r.bar, 1e-3f) << r.health;
    }
    // Spent health: clamped to an empty bar (asked before the hunt controller ends play).
    hunt().playerhealth = -0.3f;
    // Without the clamp, -0.3 would give a width of about -0.86.
    health->onGUI();
    EXPECT_EQ(health->healthbarsize, 0.0f);
}

TEST_F(PlayerHealthTest, TheBarHoldsWhilePlayIsNotRunning) {
    runHunt();
    // The frame before the pause sets the bar to 40 * 2.86 = 114.4. Had it followed the health
    // during the pause, it would read 57.2.
    hunt().playerhealth = 40.0f;
    engine->frame();
    controller->PasueBtn();
    hunt().playerhealth = 20.0f;
    engine->frame();
    EXPECT_NEAR(health->healthbarsize, 40.0f * 2.86f, 1e-3f);
}

TEST_F(PlayerHealthTest, TheGuiPassScalesItsVirtualScreenAndRestoresTheMatrix) {
    runHunt();
    Gui& g = engine->gui();
    // Not the identity, so a pass that ended by setting the identity instead of the earlier matrix
    // would fail.
    const glm::mat4 before = glm::mat4(2.0f);
    g.setMatrix(before);
    health->onGUI();
    EXPECT_EQ(health->scale, (Vec3{g.screenWidth() / 1024.0f, g.screenHeight() / 768.0f, 1.0f}));
    EXPECT_EQ(g.matrix(), before);
}


TEST_F(PlayerHealthTest, AHealthDropFlashesRedWithAMarkerTowardsTheAttacker) {
    runHunt();
    GameObject& player = obj("Player");
    engine->frame();
    // Searches the latest pass at each call, so it is asked again after a frame instead of keeping
    // the old pointer.
    const auto drawn = [&](const std::string& texture) -> const DrawCall* {
        for (const DrawCall& d : engine->gui().lastPass())
            if (d.kind == DrawKind::Texture && d.texture == texture) return &d;
        return nullptr;
    };
    EXPECT_EQ(drawn("damage_flash"), nullptr) << "no flash before any harm";
    // Bitten from the hunter's right.
    health->hurtFrom(player.position() + player.rotation() * Vec3{10, 0, 0});
    hunt().playerhealth -= 5.0f;
    engine->frame();
    ASSERT_NE(drawn("damage_flash"), nullptr);
    EXPECT_EQ(drawn("damage_flash")->virtualRect, (Rect{0, 0, 1024, 768})) << "over the whole screen";
    const DrawCall* marker = drawn("damage_marker");
    ASSERT_NE(marker, nullptr);
    // Due right is x = 512 + 1024 * 0.42, about 942. The bound of 800 leaves room for the marker's
    // own size.
    EXPECT_GT(marker->virtualRect.x, 800.0f) << "at the right edge";
    engine->stepSeconds(health->flashSeconds + 0.1);
    EXPECT_EQ(drawn("damage_flash"), nullptr) << "the flash goes";
}

TEST(PlayerHealthMarker, StandsAtTheEdgeOnTheAttackersSide) {
    const Quat ahead{1, 0, 0, 0};  // looking along +Z
    // Screen y grows downwards, so ahead is the smaller y: 384 - 322.56 = 61.44, and behind is
    // 706.56. The sides lie at x = 942.08 and 81.92.
    const struct {
        Vec3 from;
        Vec2 at;
    } cases[] = {
        {{0, 0, 20}, {512, 384 - 768 * 0.42f}},   // ahead: top
        {{0, 0, -20}, {512, 384 + 768 * 0.42f}},  // behind: bottom
        {{20, 0, 0}, {512 + 1024 * 0.42f, 384}},  // right
        {{-20, 0, 0}, {512 - 1024 * 0.42f, 384}}, // left
    };
    for (const auto& c : cases) {
        const Vec2 at = PlayerHealth::markerPlace(Vec3{0}, ahead, c.from, 1024, 768);
        EXPECT_NEAR(at.x, c.at.x, 0.5f);
        EXPECT_NEAR(at.y, c.at.y, 0.5f);
    }
}

}  // namespace
}  // namespace tl::game::test
