// The replay file and its recorder on a bare engine: what is written reads
// back the same, what a frame took is what the file keeps, and a damaged file
// never reads.
#include "engine/replay/recorder.hpp"

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/gui/gui.hpp"
#include "engine/replay/state_hash.hpp"

namespace tl::replay {
namespace {

// Builds an event that is not a GUI press; sample() writes its one press out by hand.
FrameEvent event(uint32_t frame, InputEventKind kind, int id = 0, Vec2 at = {}, TouchPhase phase = TouchPhase::Began,
                 float amount = 0) {
    FrameEvent e{frame, false, InputEvent{kind, id, at, phase, amount}};
    return e;
}

Replay sample() {
    Replay r;
    r.build = "timberline-test";
    r.content = "0123456789abcdef";
    r.seed = 0xFFFFFFFFFFFFFFFFull;
    r.start = R"({"boot":true})";
    // One byte per frame, twelve in all. As the round-trip test reads them, 0 stands for 1/60
    // second, 17 for 17 milliseconds, and 255 sends the reader to exactTimes.
    r.frameTimes = {0, 0, 0, 0, 17, 16, 17, 255, 100, 1, 0, 0};
    r.exactTimes = {0.0123f};
    r.events = {event(0, InputEventKind::Touch, 0, {640.25f, 360.5f}),
                event(0, InputEventKind::Touch, 0, {650, 355.75f}, TouchPhase::Moved),
                event(1, InputEventKind::KeyDown, static_cast<int>(Key::Z)),
                event(2, InputEventKind::KeyUp, static_cast<int>(Key::Z)),
                event(5, InputEventKind::Wheel, 0, {}, TouchPhase::Began, -1.5f),
                event(5, InputEventKind::Back, 0, {}, TouchPhase::Began, 1.0f),
                event(9, InputEventKind::Pointer, 0, {-20, 4000}),
                event(11, InputEventKind::Touch, 1000, {1, 2}, TouchPhase::Ended)};
    FrameEvent press{10, true, InputEvent{InputEventKind::Pointer, 0, {512, 384}}};
    // Position 7 lies between the events of frames 9 and 11, which keeps the list in frame order.
    r.events.insert(r.events.begin() + 7, press);
    r.checkpoints = {{6, 42}, {12, 0xDEADBEEFull}};
    r.endHash = 7;
    return r;
}

// Both replays need at least one checkpoint, since back() on an empty vector is undefined. Event
// counts are compared first so that the loop can't index past the shorter list.
bool same(const Replay& a, const Replay& b) {
    if (a.events.size() != b.events.size()) return false;
    for (size_t i = 0; i < a.events.size(); ++i) {
        const FrameEvent &x = a.events[i], &y = b.events[i];
        if (x.frame != y.frame || x.guiPress != y.guiPress || x.event.kind != y.event.kind || x.event.id != y.event.id ||
            x.event.position != y.event.position || x.event.phase != y.event.phase || x.event.amount != y.event.amount)
            return false;
    }
    return a.build == b.build && a.content == b.content && a.seed == b.seed && a.fixedDelta == b.fixedDelta &&
           a.start == b.start && a.frameTimes == b.frameTimes && a.exactTimes == b.exactTimes &&
           a.endHash == b.endHash && a.checkpoints.size() == b.checkpoints.size() &&
           a.checkpoints.back().hash == b.checkpoints.back().hash;
}

TEST(ReplayFile, EveryKindOfEventAndFrameTimeReadsBackTheSame) {
    const Replay r = sample();
    const std::vector<uint8_t> bytes = encode(r);
    Replay back;
    std::string why;
    ASSERT_TRUE(decode(bytes, back, why)) << why;
    EXPECT_TRUE(same(r, back));
    // Passed to each call in frame order, starting at the first exact time; frame 7 is the one
    // marked 255 and so gets 0.0123.
    size_t exact = 0;
    EXPECT_FLOAT_EQ(frameTime(back, 0, exact), 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(frameTime(back, 4, exact), 0.017f);
    EXPECT_FLOAT_EQ(frameTime(back, 7, exact), 0.0123f);
}

TEST(ReplayFile, EveryByteChangedOrCutIsRefused) {
    const std::vector<uint8_t> bytes = encode(sample());
    // Flips the lowest bit of each byte in turn, then cuts the file to each shorter length,
    // including nothing at all.
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::vector<uint8_t> spoiled = bytes;
        spoiled[i] ^= 0x01;
        Replay out;
        std::string why;
        EXPECT_FALSE(decode(spoiled, out, why)) << "byte " << i;
        EXPECT_FALSE(why.empty());
        EXPECT_FALSE(decode(std::span(bytes).first(i), out, why)) << "cut at " << i;
    }
}

TEST(ReplayFile, ABuildOrContentOtherThanOursIsNamedInTheRefusal) {
    const Replay r = sample();
    // An empty answer means the replay is accepted.
    EXPECT_EQ(refusal(r, "timberline-test", "0123456789abcdef"), "");
    EXPECT_NE(refusal(r, "timberline-new", "0123456789abcdef").find("made by build timberline-test"), std::string::npos);
    EXPECT_NE(refusal(r, "timberline-test", "fedcba9876543210").find("other content"), std::string::npos);
}

TEST(FrameClock, WholeMillisecondsThatKeepUpWithTheClock) {
    FrameClock clock;
    double real = 0, game = 0;
    for (int i = 0; i < 600; ++i) {
        // Steps of about 17.37, 16.37 and 16.37 ms add up to 50.1, but rounded one by one they
        // give only 49. Over 600 frames that would lose some 220 ms, so the clock has to carry the
        // remainder to stay within the 1 ms allowed below.
        const float dt = clock.next(1.0f / 60.0f + (i % 3 == 0 ? 0.0007f : -0.0003f));
        real += 1.0 / 60.0 + (i % 3 == 0 ? 0.0007 : -0.0003);
        game += dt;
        EXPECT_EQ(dt * 1000.0f, std::round(dt * 1000.0f));
    }
    EXPECT_NEAR(game, real, 0.001);
    EXPECT_EQ(FrameClock().next(5.0f), 0.1f) << "a stall is one long frame at most";
}

// Input fed to a recorded engine comes back, frame for frame, from the file.
TEST(Recorder, KeepsEachFramesEventsRoundedAndItsMovesMerged) {
    Engine engine;
    // Attached before the first frame, so all four frames appear in the recording.
    Recorder rec(engine, Replay{});
    engine.frame();
    engine.input().addTouch(0, {100.1f, 200.0f}, TouchPhase::Began);
    engine.input().addTouch(0, {110.0f, 205.0f}, TouchPhase::Moved);
    engine.input().addTouch(0, {120.3f, 210.0f}, TouchPhase::Moved);
    engine.input().keyTap(Key::R);
    // Reported after the touches and the key, yet expected first in the frame's list.
    rec.guiPress({30, 40});
    engine.frame();
    engine.frame(0.02f);
    engine.frame(0.0123f);
    const Replay r = rec.replay();
    // The two default steps are stored as 0 and 0.02 as 20 ms; 0.0123 is no whole number of
    // milliseconds, so it becomes 255.
    EXPECT_EQ(r.frameTimes, (std::vector<uint8_t>{0, 0, 20, 255}));
    // The press, the touch, one merged move, and two left for the key tap.
    ASSERT_EQ(r.events.size(), 5u);
    EXPECT_TRUE(r.events[0].guiPress);
    EXPECT_EQ(r.events[1].event.position, (Vec2{100.0f, 200.0f})) << "a quarter pixel";
    EXPECT_EQ(r.events[2].event.position, (Vec2{120.25f, 210.0f})) << "the later of two moves";
    EXPECT_EQ(engine.input().touch(0)->position, (Vec2{120.25f, 210.0f})) << "the frame took what the file keeps";
    // No frame may run between taking the replay and this line, or the engine's state would move
    // on from the stored hash.
    EXPECT_EQ(r.endHash, stateHash(engine));
}

}  // namespace
}  // namespace tl::replay
