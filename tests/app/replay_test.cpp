// Replays: a session played through the driver's input, recorded, then
// played back headless in an engine of its own reaches the same state at
// every 60th frame; a replay this build cannot play is refused, and the
// refusal changes nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/replay_session.hpp"
#include "engine/replay/state_hash.hpp"
#include "engine/store/key_store.hpp"
#include "tests/app/driver_client.hpp"

namespace tl::app {
namespace {

namespace fs = std::filesystem;

// Each test calls start() first, which builds the engine and driver and begins recording. Stepping
// through frames() or seconds() then fills `live` as the session goes, and replayMatches() holds a
// second engine against it.
class ReplayTest : public ::testing::Test, public test::DriverClient {
protected:
    void SetUp() override {
        // The process id keeps parallel test processes apart and the counter keeps tests within
        // one process apart, so no two tests share a directory.
        static std::atomic<int> counter{0};
        dir_ = fs::temp_directory_path() / ("tl-replay-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The driver was built on a reference to the engine, so it goes first. The directory goes
        // last, once nothing that may hold a file in it is left.
        driver.reset();
        engine.reset();
        fs::remove_all(dir_);
    }

    // A recorded session as the driver starts one; `before` fills the store first.
    void start(AppOptions o, const std::function<void(KeyStore&)>& before = {}) {
        // Kept in the fixture because replayEngine and playReplayFile are later given the same
        // options as the recorded session.
        options = o;
        options.record = dir_ / "session.tlr";
        engine = test::makeTestEngine(options);
        // The store is filled before recording starts, so these values belong to the session's
        // starting state and are not changes made during it.
        if (before) before(engine->keys());
        std::string error;
        ASSERT_TRUE(startDriverSession(*engine, options, error)) << error;
        driver = std::make_unique<Driver>(*engine);
        // Taken before any further frame is stepped. If the frame count is still 0 this adds an
        // entry for frame 0, which replayMatches() has to leave out of its count.
        keepHash();
    }
    void keepHash() {
        // Frame 0 passes this test too, since 0 % 60 is 0.
        if (engine->time().frameCount % 60 == 0)
            live[engine->time().frameCount] = replay::stateHash(*engine);
    }
    // Frames one by one, keeping the hash at every 60th (the file keeps fewer).
    void frames(int n) {
        // Looks at the count after every single frame, so no multiple of 60 slips by without its
        // hash.
        for (int i = 0; i < n; ++i) {
            engine->frame();
            keepHash();
        }
    }
    // Truncates to whole frames at 60 a second: 1.5 s is 90 frames, 0.4 s is 24.
    void seconds(double s) { frames(static_cast<int>(s * 60)); }
    void touch(float x, float y, const char* phase) { ok({{"cmd", "touch"}, {"x", x}, {"y", y}, {"phase", phase}}); }
    void key(const char* k) { ok({{"cmd", "keypress"}, {"key", k}}); }
    // Presses the middle of the button showing `text` in the last pass.
    void press(const std::string& text, double then = 1.5) {
        // Collects the labels passed over, so that a failure lists the buttons that were there.
        std::string seen;
        const Json pass = ok({{"cmd", "gui"}});
        for (const auto& c : pass["calls"]) {
            if (c["kind"] != "button") continue;
            seen += " \"" + c.value("text", "") + "\"";
            if (c.value("text", "") != text) continue;
            // The rectangle is x, y, width, height, so the middle is x + width / 2 and y + height
            // / 2: [100, 200, 80, 40] is pressed at (140, 220).
            const auto& r = c["screen"];
            ok({{"cmd", "press"}, {"x", r[0].get<double>() + r[2].get<double>() / 2},
                {"y", r[1].get<double>() + r[3].get<double>() / 2}});
            seconds(then);
            return;
        }
        // FAIL returns from this helper only. The test body goes on after it unless gtest is set
        // to throw.
        FAIL() << "no button \"" << text << "\" on " << engine->sceneName() << "; there are" << seen;
    }
    // A press at a point of the 1024 x 768 menu screen.
    void pressAt(float vx, float vy, double then = 0.5) {
        // The driver takes points of the 1280 x 720 screen, so x grows by 1.25 and y shrinks by
        // 0.9375: (56, 233) becomes (70, 218.4).
        ok({{"cmd", "press"}, {"x", vx * 1280.0f / 1024.0f}, {"y", vy * 720.0f / 768.0f}});
        seconds(then);
    }
    std::string scene() { return engine->sceneName(); }

    // Writes the session, plays it in a fresh engine and compares every 60th frame.
    void replayMatches() {
        const fs::path file = dir_ / "played.tlr";
        const Json written = ok({{"cmd", "record"}, {"file", file.string()}});
        replay::Replay r;
        std::string why;
        ASSERT_TRUE(replay::readReplayFile(file, r, why)) << why;
        // The file must cover the session up to the frame it was written at, or the end states
        // below would belong to different frames.
        EXPECT_EQ(r.frames(), engine->time().frameCount);
        auto again = replayEngine(r, options, why);
        ASSERT_TRUE(again) << why;
        replay::Player player(*again, r);
        int compared = 0;
        while (!player.done()) {
            player.step();
            const uint64_t frame = again->time().frameCount;
            // Only frames hashed while recording can be compared; the others are stepped through.
            if (auto it = live.find(frame); it != live.end()) {
                // Stops at the first difference, since later frames build on the state that
                // already went wrong.
                ASSERT_EQ(replay::hashText(replay::stateHash(*again)), replay::hashText(it->second)) << "frame " << frame;
                ++compared;
            }
        }
        // Shows that every recorded hash was met, which the loop alone would not if playback ended
        // early. Frame 0 is left out because the loop looks only after a step, when the count is
        // already past it.
        EXPECT_EQ(compared, static_cast<int>(live.size()) - (live.count(0) ? 1 : 0));
        // Guards against a session too short to prove much: eleven compared frames need at least
        // 660 frames played.
        EXPECT_GT(compared, 10);
        EXPECT_TRUE(player.endMatches());
        EXPECT_FALSE(player.firstMismatch());
        // The player keeps its own tally against the checkpoints in the file. A missing mismatch
        // means something only if all of them were checked.
        EXPECT_EQ(player.checked(), static_cast<int>(r.checkpoints.size()));
        // Ties the end state to the hash the driver answered when it wrote the file, apart from
        // the hashes kept in `live`.
        EXPECT_EQ(replay::hashText(replay::stateHash(*again)), written["hash"]);
        EXPECT_EQ(again->sceneName(), engine->sceneName());
    }

    AppOptions options;
    std::unique_ptr<Engine> engine;
    std::map<uint64_t, uint64_t> live;  // frame -> hash of the recorded session
    fs::path dir_;
};

TEST_F(ReplayTest, AHuntOfTapsDragsZoomReloadAndFireReplaysToTheSameStateEvery60Frames) {
    AppOptions o = test::testOptions();
    o.launch = LaunchRequest{"wolf", 1};
    start(o);
    seconds(0.5);
    press("Start", 1.0);
    ASSERT_FALSE(ok({{"cmd", "field"}, {"name", "GUI_Controller.gameover"}})["value"].get<bool>());
    // A drag across the field, a few frames a step.
    touch(640, 360, "began");
    // Twelve moves of (9.5, -2.25) add up to (114, -27), so the last one lands on (754, 333),
    // where the finger then lifts.
    for (int i = 1; i <= 12; ++i) {
        frames(2);
        touch(640.0f + 9.5f * i, 360.0f - 2.25f * i, "moved");
    }
    touch(754, 333, "ended");
    seconds(0.4);
    key("z");  // the scope
    seconds(0.5);
    touch(660, 350, "tap");  // a shot
    seconds(1.5);
    key("space");  // another
    seconds(1.5);
    key("r");  // reload
    seconds(2.0);
    ok({{"cmd", "touch"}, {"x", 500}, {"y", 400}, {"phase", "tap"}, {"id", 1}});
    seconds(1.0);
    ok({{"cmd", "touch"}, {"x", 700}, {"y", 380}, {"phase", "began"}});
    frames(3);
    ok({{"cmd", "touch"}, {"x", 620}, {"y", 300}, {"phase", "moved"}});
    frames(3);
    ok({{"cmd", "touch"}, {"x", 620}, {"y", 300}, {"phase", "ended"}});
    key("z");
    seconds(3.0);
    // Without shots in the recording, a matching replay would say nothing about firing.
    EXPECT_GE(ok({{"cmd", "field"}, {"name", "InputController.firecount"}})["value"].get<int>(), 2);
    replayMatches();
}

TEST_F(ReplayTest, AMenuSessionThatBuysAGunAndStartsAMapHuntReplaysToTheSameState) {
    // Enough for the $4000 gun bought below, which leaves 21000.
    start(test::testOptions(), [](KeyStore& keys) { keys.setInt("Earnings", 25000); });
    seconds(8.0);  // the splash
    ASSERT_EQ(scene(), "Newmenu_OLD");
    press(">", 0.2);
    press("Buy $4000", 0.5);
    EXPECT_EQ(engine->keys().getInt("Earnings"), 21000);
    press("Play");
    ASSERT_EQ(scene(), "AnimalSelection");
    press("More hunts");
    ASSERT_EQ(scene(), "Newmenu");
    press("Level map");
    ASSERT_EQ(scene(), "Levels");
    // Corner plus an offset into the button: (56, 233) on the menu screen.
    pressAt(20 + 36, 384 - 200 + 49);     // map button 1
    pressAt(1024 - 260 + 110, 768 - 150 + 35, 1.5);  // Play
    // rfind from position 0 finds the text only at the very start, so this is a prefix test.
    // "Levels" has the prefix too and is ruled out by name, as staying there would mean the hunt
    // never opened.
    ASSERT_TRUE(scene().rfind("Level", 0) == 0 && scene() != "Levels") << scene();
    press("Start", 2.0);
    replayMatches();
}

// The hash tells runs apart: a replay with one shot left out differs from the
// first checkpoint after it on, and --verify says so.
TEST_F(ReplayTest, AReplayMissingAShotDiffersFromTheCheckpointAfterIt) {
    AppOptions o = test::testOptions();
    o.launch = LaunchRequest{"wolf", 1};
    start(o);
    seconds(0.5);
    press("Start", 1.0);
    seconds(1.0);
    key("space");
    seconds(3.0);
    const fs::path file = dir_ / "shot.tlr";
    ok({{"cmd", "record"}, {"file", file.string()}});
    replay::Replay r;
    std::string why;
    ASSERT_TRUE(replay::readReplayFile(file, r, why)) << why;
    // Finds the first press of Space, the only one this session makes.
    const auto shot = std::find_if(r.events.begin(), r.events.end(), [](const replay::FrameEvent& e) {
        return e.event.kind == InputEventKind::KeyDown && e.event.id == static_cast<int>(Key::Space);
    });
    ASSERT_NE(shot, r.events.end());
    // Copied before the erase, which invalidates the iterator.
    const uint32_t shotFrame = shot->frame;
    r.events.erase(shot);
    // Only the event is gone. The checkpoints still describe the run with the shot, so playback
    // has something to disagree with.
    ASSERT_TRUE(replay::writeReplayFile(file, r, why)) << why;
    const Playback p = playReplayFile(file, options);
    // A file that differs is still played: `ok` tells whether it was accepted, `matched` whether
    // the states agreed.
    ASSERT_TRUE(p.ok) << p.refusal;
    EXPECT_FALSE(p.matched);
    ASSERT_TRUE(p.firstMismatch);
    // The mismatch must fall after the shot but no more than one checkpoint interval later, so a
    // difference noticed late fails as well.
    EXPECT_GT(*p.firstMismatch, shotFrame);
    EXPECT_LE(*p.firstMismatch, shotFrame + replay::kCheckpointEvery);
}

// The hunt's replay goes beside the store when it ends, the last ten kept,
// and plays back to the state the hunt ended in.
TEST_F(ReplayTest, AnEndedHuntKeepsItsReplayBesideTheStoreTheLastTen) {
    AppOptions o = test::testOptions();
    // The replays are looked for beside the store, so this test needs a store on disk.
    o.memoryStore = false;
    o.store = dir_ / "progress.db";
    o.launch = LaunchRequest{"wolf", 1};
    const fs::path kept = dir_ / "replays";
    fs::create_directories(kept);
    // Ten placeholder files, hunt-0 to hunt-9, go with the ten records added below. The hunt
    // played here then becomes row 10, and its file should push out hunt-0.
    for (int row = 0; row < 10; ++row) std::ofstream(kept / ("hunt-" + std::to_string(row) + ".tlr")) << "older";
    start(o, [](KeyStore& keys) {
        for (int row = 0; row < 10; ++row) keys.addRecord("{\"hunt\":\"wolf 1\"}");
    });
    seconds(0.5);
    press("Start", 1.0);
    // Each pass plays 60 frames and adds 60 to i, so the wait ends after 200 game seconds even if
    // the hunt never fails.
    for (int i = 0; i < 200 * 60 && !ok({{"cmd", "field"}, {"name", "GUI_Controller.missionfailed"}})["value"].get<bool>(); i += 60)
        seconds(1.0);
    ASSERT_TRUE(ok({{"cmd", "field"}, {"name", "GUI_Controller.missionfailed"}})["value"].get<bool>());
    ASSERT_EQ(engine->keys().records().size(), 11u);
    frames(2);
    EXPECT_FALSE(fs::exists(kept / "hunt-0.tlr")) << "the oldest went";
    ASSERT_TRUE(fs::exists(kept / "hunt-10.tlr"));
    // Ten older files plus the new one, less the oldest.
    EXPECT_EQ(std::distance(fs::directory_iterator(kept), fs::directory_iterator()), 10);
    const Playback p = playReplayFile(kept / "hunt-10.tlr", options);
    ASSERT_TRUE(p.ok) << p.refusal;
    EXPECT_TRUE(p.matched);
}

// The session's own replay, spoiled in one way each.
TEST_F(ReplayTest, ADamagedCutOrForeignReplayIsRefusedWithAReasonAndNothingChanges) {
    AppOptions o = test::testOptions();
    o.launch = LaunchRequest{"wolf", 1};
    start(o);
    key("space");
    seconds(2.0);
    const fs::path good = dir_ / "good.tlr";
    ok({{"cmd", "record"}, {"file", good.string()}});
    replay::Replay r;
    std::string why;
    ASSERT_TRUE(replay::readReplayFile(good, r, why)) << why;
    const std::vector<uint8_t> bytes = replay::encode(r);
    // Encodes the changed copy afresh, so the file is well formed and is refused for the changed
    // field, not as damaged.
    auto reencoded = [&](auto change) {
        replay::Replay copy = r;
        change(copy);
        return replay::encode(copy);
    };
    std::vector<uint8_t> damaged = bytes;
    // Flipping one bit always changes the byte, whatever it held, and leaves the length alone.
    damaged[damaged.size() / 2] ^= 0x20;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* says;
    } cases[] = {
        {"damaged", damaged, "damaged"},
        {"cut short", std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2), "cut short"},
        {"not a replay", {'h', 'e', 'l', 'l', 'o', '\n'}, "not a replay file"},
        {"empty", {}, "not a replay file"},
        {"another build", reencoded([](replay::Replay& c) { c.build = "timberline-0123456789abcdef0123"; }),
         "made by build timberline-0123456789abcdef0123"},
        {"other content", reencoded([](replay::Replay& c) { c.content = "00000000deadbeef"; }), "other content"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir_ / (std::string(c.name) + ".tlr");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the driver opens it.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()),
                                                    static_cast<std::streamsize>(c.bytes.size()));
        const std::string before = ok({{"cmd", "hash"}})["hash"];
        // Uses send, as a refusal is the answer wanted here.
        const Json answer = send({{"cmd", "replay"}, {"file", file.string()}});
        EXPECT_FALSE(answer["ok"].get<bool>());
        EXPECT_NE(answer["error"].get<std::string>().find(c.says), std::string::npos) << answer.dump();
        EXPECT_EQ(ok({{"cmd", "hash"}})["hash"], before) << "the session played on untouched";
        EXPECT_EQ(fs::file_size(file), c.bytes.size()) << "the file is left as it was";
    }
    // Played in the same session after all the refusals, to show that none of them left it unable
    // to play a replay.
    const Json played = ok({{"cmd", "replay"}, {"file", good.string()}});
    EXPECT_TRUE(played["matched"].get<bool>()) << "the good one still plays";
}

// A bug report's way: the game records a driver session with --record, and
// --replay FILE --verify plays it headless and says it matched.
TEST(ReplayProcess, RecordThenVerifyPrintsTheFinalHashAndAMatch) {
    const fs::path file = fs::temp_directory_path() / ("tl-verify-" + std::to_string(getpid()) + ".tlr");
    const std::string session = test::runGame({"--driver", "--memory-store", "--hunt", "wolf", "1", "--record", file.string()},
                                              R"({"cmd":"step","frames":90})" "\n"
                                              R"({"cmd":"keypress","key":"space"})" "\n"
                                              R"({"cmd":"touch","x":600,"y":300,"phase":"tap"})" "\n"
                                              R"({"cmd":"step","frames":200})" "\n"
                                              R"({"cmd":"hash"})" "\n");
    // The hash command is the last one sent, so the last match is its answer.
    const size_t at = session.rfind("\"hash\":\"");
    ASSERT_NE(at, std::string::npos) << session;
    // The searched text `"hash":"` is 8 characters long; the 16 after it are the 64-bit hash in
    // hex.
    const std::string hash = session.substr(at + 8, 16);
    // A second process, given nothing of the first but the file.
    const std::string verified = test::runGame({"--replay", file.string(), "--verify"}, "");
    EXPECT_NE(verified.find("Final state " + hash), std::string::npos) << verified;
    EXPECT_NE(verified.find("Matched the recorded state"), std::string::npos) << verified;
    fs::remove(file);
}

}  // namespace
}  // namespace tl::app
