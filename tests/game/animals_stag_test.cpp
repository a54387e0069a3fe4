// The stags, from a scene file as the hunts write them: head and body
// scoring with their labels, the flight, and the snow stag's differences.
#include <ostream>
#include <string>

#include "animals_fixture.hpp"
#include "game/animals/floating_label.hpp"
#include "game/animals/stag_controller.hpp"
#include "game/animals/stag_controller_snow.hpp"

namespace tl::game::test {
namespace {

// A stag "Stag1" whose head is a child of the same name carrying Hit_Head,
// points in a row along +Z, the player 20 away, and the label template.
std::string stagScene(const std::string& type, const std::string& headName = "Stag1") {
    // All four patrol points lie at the origin, where the stag stands, so until it flees it waits
    // in place. The player at 20 is inside the snow stag's alarm range of 25. `headName` goes into
    // both the child's name and the headhit path, so the path still leads to the head when a test
    // renames it. The run points are 15 apart, 45 in all from the start.
    return R"({
  "objects": [
    {"name": "Player", "position": [0, 0, -20]},
    {"name": "Points", "children": [
      {"name": "P1", "position": [0, 0, 0]}, {"name": "P2", "position": [0, 0, 0]},
      {"name": "P3", "position": [0, 0, 0]}, {"name": "P4", "position": [0, 0, 0]},
      {"name": "R1", "position": [0, 0, 15]}, {"name": "R2", "position": [15, 0, 15]},
      {"name": "R3", "position": [15, 0, 30]}]},
    {"name": "Stag1",
     "components": [
       {"type": "Animation", "fields": {"clips": ["walk", "idle", "run", "die"], "lengths": [1, 1.5, 0.8, 2],
                                        "wraps": ["loop", "loop", "loop", "clamp"]}},
       {"type": "Collider", "fields": {"shape": "box", "size": [0.6, 1.4, 1.8], "center": [0, 0.7, 0]}},
       {"type": "Hit_Body"},
       {"type": "AudioSource"},
       {"type": ")" + type + R"(", "fields": {
         "myTransform": "Stag1", "player": "Player",
         "starttarget": "Points/P1", "target2": "Points/P2", "target3": "Points/P3", "target4": "Points/P4",
         "runpoint1": "Points/R1", "runpoint2": "Points/R2", "runpoint3": "Points/R3",
         "deathsound": "stagdeath", "bodyhit": "Stag1", "headhit": "Stag1/)" + headName + R"(",
         "labelobject": "CashLabel"}}],
     "children": [
       {"name": ")" + headName + R"(", "position": [0, 1.5, 1],
        "components": [{"type": "Collider", "fields": {"shape": "sphere", "radius": 0.3}}, {"type": "Hit_Head"}]}]}
  ],
  "templates": [
    {"name": "CashLabel", "components": [
      {"type": "UiText", "fields": {"rect": [420, 300, 200, 60]}},
      {"type": "FloatingLabel", "fields": {"rise": 30, "lifetime": 2}}]}
  ]
})";
}

// `type` serves three times: as the component type in the scene text, as the key for finding the
// controller, and as the suffix of the test name.
struct StagKind {
    const char* type;
    // The labels of the two kinds differ by one space before the line break, and the tests compare
    // them exactly. Suites that never look at a label leave both empty.
    const char* headLabel;
    const char* bodyLabel;
};

// GoogleTest prints a parameter through this operator; without it a failure would show the struct
// as raw bytes.
inline std::ostream& operator<<(std::ostream& o, const StagKind& k) { return o << k.type; }

// Runs each test on both stags through their common base FleeingStag. Loading is left to the test,
// not done in SetUp, because some tests store a setting first or choose another head name.
class StagTest : public AnimalTest, public ::testing::WithParamInterface<StagKind> {
protected:
    void load(const std::string& headName = "Stag1") {
        loadScene(stagScene(GetParam().type, headName));
        stag = engine->find("Stag1");
        // The scene gives the stag one child, its head, so the first child is the right one.
        head = stag->children().front();
        controller = dynamic_cast<animals::FleeingStag*>(stag->getComponent(GetParam().type));
        ASSERT_NE(controller, nullptr);
    }

    // These point into the engine's scene and stay null until load() has run; the fixture does not
    // own them.
    GameObject* stag = nullptr;
    GameObject* head = nullptr;
    animals::FleeingStag* controller = nullptr;
};

TEST_P(StagTest, HeadAndBodyStruckInOneFrameCountOneHeadShot) {
    // Stored before the scene loads; with it the death sound is heard, while the body shot test,
    // which leaves it out, expects none.
    effects(1);
    load();
    shoot();
    engine->frame();
    // Both flags are set with no frame between them, so the controller meets them in the same
    // update. The head is tried first, and the death it causes keeps the body shot from being
    // counted.
    hitHead(head);
    hitBody(*stag);
    engine->frame();
    EXPECT_TRUE(controller->death);
    EXPECT_EQ(hunt().headshoots, 1);
    EXPECT_EQ(hunt().bodyshoots, 0);
    // Stags score as head or body shots and leave this counter alone.
    EXPECT_EQ(hunt().killedanimals, 0);
    const auto texts = labelTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, GetParam().headLabel);
    EXPECT_EQ(clip(*stag), "die");
    EXPECT_EQ(soundCount("stagdeath"), 1);
    EXPECT_EQ(AnimalTest::logCount("head shoot"), 1);
    // Stags keep their shape and tag.
    EXPECT_TRUE(shapeOn(*stag));
    EXPECT_EQ(stag->tag(), "Untagged");
    // Half a second more, well within the label's lifetime of 2, shows that a dead stag is not
    // scored again and gets no second label.
    frames(30);
    EXPECT_EQ(hunt().headshoots, 1);
    EXPECT_EQ(labelTexts().size(), 1u);
}

TEST_P(StagTest, ABodyShotAloneCountsABodyShot) {
    load();
    shoot();
    engine->frame();
    hitBody(*stag);
    engine->frame();
    EXPECT_TRUE(controller->death);
    EXPECT_EQ(hunt().bodyshoots, 1);
    EXPECT_EQ(hunt().headshoots, 0);
    const auto texts = labelTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, GetParam().bodyLabel);
    EXPECT_EQ(soundCount("stagdeath"), 0);  // "FX" not stored
    EXPECT_EQ(AnimalTest::logCount("body shoot"), 1);
}

TEST_P(StagTest, AHeadFlagOfAnotherNameKeepsTheBodyFromBeingTriedForGood) {
    // The head's name now differs from that of the stag, so the head flag does not count as a hit
    // on this stag, yet it still stands in the way of the body test.
    load("StagHead");
    shoot();
    engine->frame();
    hitHead(head);
    engine->frame();
    hitBody(*stag);
    // Ten frames rather than one, to show that the body hit is not merely taken late.
    frames(10);
    EXPECT_FALSE(controller->death);
    EXPECT_EQ(hunt().headshoots + hunt().bodyshoots, 0);
    EXPECT_TRUE(labelTexts().empty());
}

TEST_P(StagTest, TheLabelDriftsUpAndGoesAfterItsLifetime) {
    load();
    shoot();
    engine->frame();
    hitBody(*stag);
    engine->frame();
    ASSERT_EQ(labelTexts().size(), 1u);
    // Screen y grows downwards, so a label that drifts up loses y: at a rise of 30 a second, one
    // second takes off 30.
    const float y = labelTexts()[0]->rect.y;
    seconds(1.0);
    ASSERT_EQ(labelTexts().size(), 1u);
    EXPECT_NEAR(labelTexts()[0]->rect.y, y - 30.0f, 1.0f);
    // 1.0 + 1.1 makes 2.1 seconds, just over the lifetime of 2 set in the template.
    seconds(1.1);
    EXPECT_TRUE(labelTexts().empty());
}

TEST_P(StagTest, ItFleesOverItsRunPointsStaysAtTheLastAndCanDieThere) {
    load();
    controller->runSpeed = 8;
    shoot();
    // The look before the flight lasts 3 or 4 seconds by kind, so the loop ends at the flag and
    // not at a fixed time. 600 frames are 10 seconds, a limit that keeps a stag that never flees
    // from hanging the test.
    for (int i = 0; i < 600 && !controller->runmode; ++i) engine->frame();
    ASSERT_TRUE(controller->runmode);
    const GameObject* r3 = engine->find("Points/R3");
    float stage = controller->runnumber;
    // 45 units at speed 8 take about 5.6 seconds, so 30 leave ample time for the curves and for
    // standing at the end.
    for (int i = 0; i < 60 * 30; ++i) {
        engine->frame();
        if (controller->runnumber != stage) {
            // Stages may only go up, one at a time; a skipped run point fails here.
            ASSERT_EQ(controller->runnumber, stage + 1);
            stage = controller->runnumber;
        }
    }
    EXPECT_EQ(controller->runnumber, 3.0f);
    EXPECT_LT(glm::length(stag->position() - r3->position()), 3.0f);
    EXPECT_EQ(clip(*stag), "idle");
    const Vec3 at = stag->position();
    frames(60);
    EXPECT_EQ(stag->position(), at);
    EXPECT_EQ(hunt().playerhealth, 100.0f);  // it never attacks

    // Standing at the last point must not switch off the hit test.
    hitBody(*stag);
    engine->frame();
    EXPECT_EQ(clip(*stag), "die");
    EXPECT_EQ(hunt().bodyshoots, 1);
    EXPECT_EQ(labelTexts().size(), 1u);
}

TEST_P(StagTest, ItCallsAsItTurnsToFleeAndItsStepsAreHeardWhereItRuns) {
    effects(1);
    load();
    // The scene's AudioSource has no fields, so the step sound is named here, before the run
    // begins.
    stag->getComponent<AudioSource>()->steps.name = "footstep";
    controller->runSpeed = 8;
    shoot();
    for (int i = 0; i < 600 && !controller->runmode; ++i) engine->frame();
    ASSERT_TRUE(controller->runmode);
    EXPECT_EQ(soundCount("stag_call"), 1);
    const auto& audio = dynamic_cast<RecordingAudio&>(engine->audio());
    const size_t before = audio.placed().size();
    for (int i = 0; i < 60; ++i) {
        // Taken anew each frame, so that only the sounds of this frame are compared with where the
        // stag is now. At 8 a second it covers about 0.13 in a frame, which fits within the 0.2
        // allowed.
        const size_t seen = audio.placed().size();
        engine->frame();
        for (size_t k = seen; k < audio.placed().size(); ++k)
            EXPECT_LT(flatDistance(*stag, audio.placed()[k].at), 0.2f) << "at its feet, as it steps";
    }
    EXPECT_GE(audio.placed().size() - before, 3u) << "a second's run at 8 m/s";
    EXPECT_EQ(soundCount("stag_call"), 1) << "once";
}

INSTANTIATE_TEST_SUITE_P(Table, StagTest,
                         ::testing::Values(StagKind{"Stag_Controller", "Head Shoot\n$50", "Body Shoot\n$25"},
                                           StagKind{"Stag_Controller_Snow", "Head Shoot \n$50", "Body Shoot \n$25"}),
                         [](const auto& info) { return std::string(info.param.type); });

// A suite of its own, so that it can be instantiated without labels.
class StagLastPoint : public StagTest {};

TEST_P(StagLastPoint, ExactlyThreeFromTheLastRunPoint) {
    load();
    // With the first two run points under the stag they count as reached at once, and only the
    // last one is left to decide whether it moves.
    engine->find("Points/R1")->setPosition(Vec3{0.0f});
    engine->find("Points/R2")->setPosition(Vec3{0.0f});
    // √(3²) is exactly 3 in floating point, so no rounding blurs the difference between the two
    // comparisons.
    engine->find("Points/R3")->setPosition(Vec3{0, 0, 3});
    shoot();
    for (int i = 0; i < 600 && !controller->runmode; ++i) engine->frame();
    engine->frame();
    EXPECT_EQ(controller->runnumber, 3.0f);
    const bool moved = stag->position() != Vec3{0.0f};
    // The stag's last test is >= 3, the snow stag's > 3.
    EXPECT_EQ(moved, std::string(GetParam().type) == "Stag_Controller");
}

INSTANTIATE_TEST_SUITE_P(Table, StagLastPoint,
                         ::testing::Values(StagKind{"Stag_Controller", "", ""}, StagKind{"Stag_Controller_Snow", "", ""}),
                         [](const auto& info) { return std::string(info.param.type); });

class SnowStagTest : public StagTest {};

TEST_P(SnowStagTest, ItKeepsWalkingItsPatrolThroughTheLook) {
    load();
    // The patrol now leads along -X while the first run point lies along +Z, so walking on and
    // fleeing can be told apart by position.
    engine->find("Points/P1")->setPosition(Vec3{-20, 0, 0});
    engine->find("Points/P2")->setPosition(Vec3{-20, 0, 0});
    shoot();
    engine->frame();
    ASSERT_TRUE(controller->bulletfire);  // the player is 20 away
    const Vec3 at = stag->position();
    seconds(2.0);
    EXPECT_FALSE(controller->runmode);
    EXPECT_EQ(clip(*stag), "walk");
    EXPECT_LT(stag->position().x, at.x - 3.0f);
    // 4.1 seconds after the alarm, just past the snow stag's look of 4.
    seconds(2.1);
    ASSERT_TRUE(controller->runmode);
    const float before = glm::length(stag->position() - engine->find("Points/R1")->position());
    seconds(1.0);
    EXPECT_EQ(clip(*stag), "run");
    EXPECT_LT(glm::length(stag->position() - engine->find("Points/R1")->position()), before);
}

INSTANTIATE_TEST_SUITE_P(Snow, SnowStagTest, ::testing::Values(StagKind{"Stag_Controller_Snow", "", ""}),
                         [](const auto& info) { return std::string(info.param.type); });

}  // namespace
}  // namespace tl::game::test
