// The hunter's record: a hunt's row holds what was fired and hit, the totals
// sum the rows, and the end panel says which record a hunt beat.
#include "game/records/hunt_record.hpp"

#include "content_fixture.hpp"
#include "engine/gui/gui.hpp"
#include "engine/store/key_store.hpp"
#include "game/core/keys.hpp"
#include "game/hunt/gui_controller.hpp"
#include "kit/bullet.hpp"
#include "kit/shot_state.hpp"

namespace tl::game::test {
namespace {

// The hunter at the shooting spot, a wolf 59.3 m ahead of it (its body's
// front face) and a stag whose head is a shape of its own further on.
constexpr const char* kScene = R"({ "objects": [
  { "name": "Player", "tag": "Player", "position": [5, 0.45, 0], "components": [ { "type": "GUI_Controller" } ] },
  { "name": "wolf2", "position": [5, 0, 60],
    "components": [ { "type": "Collider", "fields": { "size": [0.5, 0.9, 1.4], "center": [0, 0.45, 0] } },
                    { "type": "Hit_Body" } ] },
  { "name": "Stag", "position": [0, 0, 90],
    "components": [ { "type": "Hit_Head" } ],
    "children": [ { "name": "StagHead", "position": [0, 1.8, 0.9],
                    "components": [ { "type": "Collider", "fields": { "size": [0.3, 0.3, 0.4] } },
                                    { "type": "Hit_Head" } ] } ] }
] })";

// The end panel offers the hunt's replay once the app says it is kept, and Watch asks for that row.
TEST_F(ContentTest, TheEndPanelWatchesTheHuntsKeptReplay) {
    build(R"({ "objects": [ { "name": "Player", "tag": "Player", "components": [ { "type": "GUI_Controller" } ] } ] })");
    engine->frame();
    // The hooks play the app's part: one notes the row that ended, one says that only this row has
    // a replay, one notes the row asked for. The -1 in both variables means "not called yet".
    ReplayHooks& hooks = replayHooks(*engine);
    int ended = -1, watched = -1;
    hooks.huntEnded = [&](int row) { ended = row; };
    hooks.kept = [&](int row) { return row == ended; };
    hooks.watch = [&](int row) { watched = row; };
    // The older row takes index 0, so this hunt's row must be 1. With an empty store, a hook that
    // was handed 0 by mistake would go unnoticed.
    engine->keys().addRecord("an older hunt");
    hunt().missionfailed = true;
    engine->frame();
    EXPECT_EQ(ended, 1);
    // Points into the pass just drawn, so it is used for the press before the next frame draws
    // another.
    const DrawCall* watch = nullptr;
    for (const DrawCall& d : engine->gui().lastPass())
        if (d.kind == DrawKind::Button && d.text == "Watch replay") watch = &d;
    ASSERT_NE(watch, nullptr);
    engine->gui().press(Vec2{watch->screen.x + watch->screen.width / 2, watch->screen.y + watch->screen.height / 2});
    // The press is only taken up when the next frame runs the interface, so the hook is checked
    // after it.
    engine->frame();
    EXPECT_EQ(watched, 1);
}

// Makes a finished hunt's record without playing it. Head shots are not among the arguments and
// keep the record's default; row() on the result gives the stored text that totalsOf() reads.
HuntRecord played(std::string name, bool won, int seconds, int shots, int hits, float longest,
                std::map<std::string, int> kills, int gun = 1) {
    HuntRecord r;
    r.hunt = std::move(name);
    r.won = won;
    r.seconds = seconds;
    r.shots = shots;
    r.hits = hits;
    r.longest = longest;
    r.kills = std::move(kills);
    r.gun = gun;
    return r;
}

class RecordTest : public ContentTest {
protected:
    // A shot as the gun fires it: counted by the kit, then flown.
    void shoot(const Vec3& at) {
        // Raised by hand because the bullet is fired here without a gun.
        ++kit::shotState(*engine).firecount;
        const Vec3 from = obj("Player").position();
        kit::Bullet::fire(*engine, from, glm::normalize(at - from), kit::BulletValues{400, 300, 1000}, ObjectRef{});
        // Gives the bullet time to land before the next shot. The kit keeps a single last hit
        // point, which a following hit overwrites.
        for (int i = 0; i < 40; ++i) engine->frame();
    }
    // Meaningful only straight after a shot that hit, which is why the test reads the wolf's
    // distance before it fires the miss.
    float distanceToLastHit() {
        return glm::distance(obj("Player").position(), kit::shotState(*engine).lastHitPoint);
    }
};

TEST_F(RecordTest, AScriptedHuntsRowHoldsExactlyWhatWasFiredAndHit) {
    build(kScene);
    engine->frame();
    if (!realPhysics()) GTEST_SKIP() << "the physics does not meet shapes yet";
    engine->keys().setInt(keys::kGun, 3);
    // An earlier hunt with a longest shot of 30 m. It is needed for the message at the end, since
    // a first hunt beats no record.
    engine->keys().addRecord(played("wolf 1", false, 10, 1, 1, 30.0f, {}).row());
    auto* gc = obj("Player").getComponent<GUI_Controller>();
    hunt().time_Limit = 60;
    gc->StartBtn();
    engine->stepSeconds(0.6);

    shoot(Vec3{5, 0.45f, 60});        // the wolf's body
    const float wolf = distanceToLastHit();
    shoot(Vec3{40, 0.45f, 60});       // wide: a miss
    shoot(Vec3{0, 1.8f, 90.9f});      // the stag's head
    const float head = distanceToLastHit();
    // The wolf stands at z = 60 and its shape is 1.4 deep, so its front face is at 60 - 0.7 =
    // 59.3. The shot flies level at 0.45 from x = 5, so the distance is the same number.
    ASSERT_NEAR(wolf, 59.3f, 0.05f);
    ASSERT_GT(head, wolf);

    // The hunt ends as lost, and its row and its record for the longest shot must still be kept.
    hunt().missionfailed = true;
    engine->frame();
    ASSERT_EQ(engine->keys().records().size(), 2u);
    // Index 0 is the seeded row; the hunt just played is appended after it.
    const auto row = HuntRecord::fromRow(engine->keys().records()[1]);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->shots, 3);
    EXPECT_EQ(row->hits, 2);
    EXPECT_EQ(row->headShots, 1);
    // The longest shot is the later one, to the stag's head, so a row that kept the first hit
    // would fail.
    EXPECT_NEAR(row->longest, head, 0.05f);
    EXPECT_EQ(row->gun, 3);
    EXPECT_FALSE(row->won);
    // The panel shows whole metres. The head's front face is about 90.85 m away, which rounds to
    // 91.
    const std::string said = "Longest shot: " + std::to_string(std::lround(head)) + " m, a new record";
    engine->frame();
    EXPECT_EQ(engine->keys().records().size(), 2u) << "one row a hunt, however long the panel shows";
    bool shown = false;
    for (const DrawCall& d : engine->gui().lastPass()) shown |= d.kind == DrawKind::Label && d.text == said;
    EXPECT_TRUE(shown) << said;
}

TEST(RecordTotals, SumTheRowsBySpeciesGunAndHuntSkippingBrokenOnes) {
    const std::vector<std::string> rows = {
        played("wolf 1", true, 50, 4, 3, 120.5f, {{"wolf", 3}}, 2).row(),
        "not a row",
        played("wolf 1", true, 42, 2, 2, 80.0f, {{"wolf", 2}}, 2).row(),
        played("map 3", false, 90, 6, 1, 212.0f, {{"stag", 1}}, 5).row(),
        played("wolf 1", false, 30, 0, 0, 0.0f, {}, 2).row(),
    };
    // The broken row is left out of the count, leaving 4 hunts. Shots are 4 + 2 + 6 + 0 = 12 and
    // hits 3 + 2 + 1 + 0 = 6, hence an accuracy of 0.5. The longest shot, 212, comes from a lost
    // hunt: losing does not bar that record.
    const RecordTotals t = totalsOf(rows);
    EXPECT_EQ(t.hunts, 4);
    EXPECT_EQ(t.won, 2);
    EXPECT_EQ(t.shots, 12);
    EXPECT_EQ(t.hits, 6);
    EXPECT_FLOAT_EQ(t.accuracy(), 0.5f);
    EXPECT_FLOAT_EQ(t.longest, 212.0f);
    EXPECT_EQ(t.bySpecies, (std::map<std::string, int>{{"stag", 1}, {"wolf", 5}}));
    // Gun 2 was used in both won wolf hunts and in the lost one without a shot, so it has 3 hunts
    // but still 3 + 2 = 5 kills.
    EXPECT_EQ(t.byGun.at(2).hunts, 3);
    EXPECT_EQ(t.byGun.at(2).kills, 5);
    EXPECT_EQ(t.byGun.at(5).shots, 6);
    // The lost wolf hunt took 30 s, less than the best of 42, and must not count; "map 3" was
    // never won and has no entry.
    EXPECT_EQ(t.bestSeconds, (std::map<std::string, int>{{"wolf 1", 42}})) << "only won hunts set a time";
    // These are positions in the list handed in, not among the readable rows, so the broken row
    // leaves a gap at 1.
    EXPECT_EQ(t.lastRows, (std::vector<int>{0, 2, 3, 4}));
}

TEST(RecordTotals, KeepTheLastTwentyHunts) {
    std::vector<std::string> rows;
    // Each row's seconds equal its index, so the kept hunts can be told apart: of 0 to 24 the last
    // twenty are 5 to 24, oldest first.
    for (int i = 0; i < 25; ++i) rows.push_back(played("wolf 1", false, i, 0, 0, 0, {}).row());
    const RecordTotals t = totalsOf(rows);
    ASSERT_EQ(t.last.size(), kLastHunts);
    EXPECT_EQ(t.last.front().seconds, 5);
    EXPECT_EQ(t.lastRows.back(), 24);
}

TEST(RecordTotals, TheEndPanelSaysWhichRecordAHuntBeat) {
    // The marks to beat are 40 s for "wolf 1" and 150 m for the longest shot.
    RecordTotals before = totalsOf({played("wolf 1", true, 40, 3, 3, 150.0f, {}).row()});
    // Equalling a mark does not beat it, as the third row shows with 40 s and 150 m. In the
    // fourth, "wolf 2" has no earlier time, so its 70 s is not announced, while the longest shot
    // is compared across hunts and 151 m is.
    const struct {
        HuntRecord hunt;
        std::vector<std::string> said;
    } cases[] = {
        {played("wolf 1", false, 60, 2, 1, 212.0f, {}), {"Longest shot: 212 m, a new record"}},
        {played("wolf 1", true, 35, 2, 1, 100.0f, {}), {"Best time: 35 s, a new record"}},
        {played("wolf 1", true, 40, 2, 1, 150.0f, {}), {}},
        {played("wolf 2", true, 70, 2, 2, 151.0f, {}), {"Longest shot: 151 m, a new record"}},
        {played("wolf 1", false, 60, 2, 0, 0.0f, {}), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(recordsBeaten(before, c.hunt), c.said) << c.hunt.row();
    EXPECT_TRUE(recordsBeaten(RecordTotals{}, played("wolf 1", true, 10, 1, 1, 300.0f, {})).empty())
        << "the first hunt sets the records and beats none";
}

TEST(Species, FromTheStruckObjectOrItsParents) {
    // The species is read from object names, whatever their case and trailing words or digits:
    // "StagWalking3" gives "stag". "Head" names none, so the search goes up to its parent, and an
    // object with no match on the way, or a null one, gives "other".
    Engine engine;
    GameObject& stag = engine.createObject("StagWalking3");
    GameObject& head = engine.createObject("Head", &stag);
    GameObject& rock = engine.createObject("Rock");
    EXPECT_EQ(speciesOf(&head), "stag");
    EXPECT_EQ(speciesOf(&engine.createObject("wolfnight4")), "wolf");
    EXPECT_EQ(speciesOf(&rock), "other");
    EXPECT_EQ(speciesOf(nullptr), "other");
}

}  // namespace
}  // namespace tl::game::test
