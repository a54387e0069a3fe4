// What the five patrolling animals share and where they differ: patrol waits
// and clips, look times, alarm ranges.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "animals_fixture.hpp"
#include "game/animals/ground_movement.hpp"

namespace tl::game::test {
namespace {

using animals::GroundAnimal;

struct Variant {
    const char* type;
    std::vector<float> waits;  // first arrival, then legs 1 to 4
    const char* arrivalClip;
    float lookSeconds;
    const char* runFlag;     // set when the look ends
    float alarmRange;        // 0: any distance
};

inline std::ostream& operator<<(std::ostream& o, const Variant& v) { return o << v.type; }

const Variant kVariants[] = {
    {"Wolf_Controller", {3, 2.8f, 3, 2.8f, 2}, "idle", 3, "attackmode", 0},
    {"LionController", {3, 2.8f, 3, 2.8f, 2}, "idle", 2, "attackmode", 0},
    {"Bear_Controller_Snow", {2, 2.5f, 2, 2.5f, 2}, "idle4Legs", 2, "runmode", 50},
    {"Stag_Controller", {3, 2.8f, 3, 2.8f, 2}, "idle", 3, "runmode", 0},
    {"Stag_Controller_Snow", {4, 3.8f, 4, 3.8f, 3}, "idle", 4, "runmode", 25},
};

class VariantTest : public AnimalTest, public ::testing::WithParamInterface<Variant> {
protected:
    // The member on a body standing on all its patrol points, the player at `playerAt`.
    GroundAnimal& animal(const Vec3& playerAt = Vec3{0, 0, 10}) {
        GameObject& b = body("Animal", Vec3{0.0f});
        auto* a = dynamic_cast<GroundAnimal*>(engine->addComponent(b, GetParam().type));
        EXPECT_NE(a, nullptr);
        a->myTransform = b.ref();
        a->player = point("Player", playerAt).ref();
        a->starttarget = a->target2 = a->target3 = a->target4 = point("Spot", Vec3{0.0f}).ref();
        return *a;
    }
    bool flag(const Component& c, const char* name) {
        const FieldDesc* f = c.type().field(name);
        EXPECT_NE(f, nullptr) << name;
        return f && readValue(f->kind, f->address(const_cast<Component*>(&c))).get<bool>();
    }
};

TEST_P(VariantTest, StandingOnItsPointsItWaitsItsOwnWaitsWithItsOwnClip) {
    GroundAnimal& a = animal();
    std::vector<float> changes;
    float last = a.number;
    for (int i = 0; i < 60 * 20; ++i) {
        engine->frame();
        if (a.number != last) {
            last = a.number;
            changes.push_back(static_cast<float>(engine->time().time));
        }
        ASSERT_EQ(clip(a.gameObject()), GetParam().arrivalClip);
        // Standing at a point asks for its clip every frame, but for its wait only once.
        ASSERT_LE(engine->scheduler().pending(), 1u) << "at " << engine->time().time;
    }
    ASSERT_GE(changes.size(), 5u);
    // Each wait starts the frame after the one before ended, once per arrival.
    float due = 0.0f;
    for (size_t i = 0; i < 5; ++i) {
        due += GetParam().waits[i] + kFrame;
        EXPECT_NEAR(changes[i], due, 1.01f * kFrame) << "wait " << i;
    }
    EXPECT_EQ(a.gameObject().position(), Vec3{0.0f});
}

TEST_P(VariantTest, TheLookLastsItsOwnTimeThenSetsItsRunFlag) {
    GroundAnimal& a = animal();
    shoot();
    engine->frame();
    EXPECT_TRUE(flag(a, "bulletfire"));
    seconds(GetParam().lookSeconds - 0.1);
    EXPECT_FALSE(flag(a, GetParam().runFlag));
    seconds(0.15);
    EXPECT_TRUE(flag(a, GetParam().runFlag));
}

TEST_P(VariantTest, APausedLookWaitsForTheHunt) {
    GroundAnimal& a = animal();
    shoot();
    engine->frame();
    engine->setTimeScale(0.0f);
    hunt().gameover = true;
    frames(60 * 10);
    engine->setTimeScale(1.0f);
    hunt().gameover = false;
    seconds(GetParam().lookSeconds - 0.1);
    EXPECT_FALSE(flag(a, GetParam().runFlag));
    seconds(0.15);
    EXPECT_TRUE(flag(a, GetParam().runFlag));
}

TEST_P(VariantTest, TheShotAlarmsOnlyWithinTheMembersRange) {
    for (const float away : {24.9f, 25.0f, 49.9f, 50.0f, 400.0f}) {
        SCOPED_TRACE(away);
        TearDown();
        SetUp();
        GroundAnimal& a = animal(Vec3{0, 0, away});
        shoot();
        frames(2);
        const float range = GetParam().alarmRange;
        EXPECT_EQ(flag(a, "bulletfire"), range == 0 || away < range);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, VariantTest, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return std::string(info.param.type); });

}  // namespace
}  // namespace tl::game::test
