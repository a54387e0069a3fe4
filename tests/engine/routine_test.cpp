/*
 * Steps an engine frame by frame and checks on which frame coroutines and delayed calls run, how
 * game time adds up, and what becomes of pending work when its owner is removed. A test component
 * logs a tag together with the current frame number, and the tests compare that log with frame
 * numbers worked out from the step, the time scale and the wait. Where the component or its engine
 * is gone before the check, the result is read from a flag or log that the test itself holds.
 */
#include "engine/core/routine.hpp"

#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using tl::GameObject;

// Destroyed with the coroutine frame that holds it.
struct Sentinel {
    // Must outlive the coroutine frame, since the destructor writes through it.
    bool* gone;
    ~Sentinel() { *gone = true; }
};

struct Runner : tl::Component {
    // What ran, with the frame it ran in.
    std::vector<std::pair<std::string, uint64_t>> marks;
    // Tests that remove the owner read this one, because marks is destroyed with the component.
    std::vector<std::pair<std::string, uint64_t>>* sink = nullptr;  // outlives the component
    int beeps = 0;

    // The names given here are what invoke looks up. Say is listed for its argument, which a
    // delayed call has no way to supply.
    static void describe(tl::TypeBuilder<Runner>& t) { t.op("Beep", &Runner::Beep).op("Say", &Runner::Say); }
    void Beep() { mark("beep"); ++beeps; }
    void Say(std::string) {}

    void mark(std::string what) {
        // The sink gets its copy first, because the next line moves the string away.
        if (sink) sink->emplace_back(what, time().frameCount);
        marks.emplace_back(std::move(what), time().frameCount);
    }

    // The tag is taken by value, so it is kept in the coroutine frame and is still valid after the
    // wait, when the caller's temporary is gone.
    tl::Routine waitThenMark(float seconds, std::string tag) {
        mark(tag + ":begin");
        co_await tl::wait(seconds);
        mark(tag + ":end");
    }
    // Waits before each mark, so the first comes one step after the start, and a count of zero
    // ends without waiting.
    tl::Routine ticks(float step, int count, std::string tag) {
        for (int i = 0; i < count; ++i) {
            co_await tl::wait(step);
            mark(tag);
        }
    }
    tl::Routine guarded(bool* gone, float seconds) {
        // Built when the body starts running and destroyed when the body ends or its suspended
        // frame is freed, so the flag shows the release even if the wait never finishes.
        Sentinel s{gone};
        co_await tl::wait(seconds);
        mark("resumed");
    }
    tl::Routine outer() {
        mark("outer:begin");
        startRoutine(waitThenMark(0.5f, "inner"));
        mark("outer:after-start");
        co_await tl::wait(1.0f);
        mark("outer:end");
    }
    tl::Routine removeSelfBetweenWaits() {
        co_await tl::wait(0.25f);
        mark("first");
        // The removal is asked for from inside the running coroutine, so the body still goes on to
        // the next wait and suspends there.
        engine().remove(gameObject());
        co_await tl::wait(0.25f);
        mark("second");
    }
};

using Marks = std::vector<std::pair<std::string, uint64_t>>;

class RoutineTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the same name is registered again before
    // each one.
    RoutineTest() {
        tl::log::setEcho(false);
        tl::registry().add<Runner>("RoutineTest_Runner");
    }
    // The type argument and the registered name must belong together. The reference is good only
    // while the component exists, so tests that remove the owner stop using it afterwards.
    static Runner& runner(tl::Engine& e, const char* name = "runner") {
        return e.addComponent<Runner>(e.createObject(name), "RoutineTest_Runner");
    }
    static void frames(tl::Engine& e, int n) {
        for (int i = 0; i < n; ++i) e.frame();
    }
};

// --- Time -------------------------------------------------------------------

TEST_F(RoutineTest, FixedStepAndTimeScale) {
    struct Case { float scale; };
    for (const Case c : {Case{1.0f}, Case{0.5f}, Case{2.0f}, Case{0.0f}}) {
        SCOPED_TRACE(c.scale);
        tl::Engine e;
        e.setTimeScale(c.scale);
        frames(e, 60);
        const tl::Time& t = e.time();
        EXPECT_FLOAT_EQ(t.unscaledDeltaTime, 1.0f / 60.0f);
        EXPECT_FLOAT_EQ(t.deltaTime, c.scale / 60.0f);
        // The step is 1/60 rounded to a float and added up 60 times, so the sum is compared with a
        // tolerance.
        EXPECT_NEAR(t.time, c.scale * 1.0, 1e-5);
        EXPECT_NEAR(t.realtimeSinceStartup, 1.0, 1e-5);  // unscaled, also when stopped
        EXPECT_EQ(t.frameCount, 60u);
        EXPECT_FLOAT_EQ(t.timeScale, c.scale);
    }
    tl::Engine e;
    // A negative scale is clamped to zero. The explicit 0.25 replaces the fixed step for that
    // frame, and game time stays at exactly 0 because 0.25 is multiplied by zero.
    e.setTimeScale(-3.0f);
    EXPECT_EQ(e.time().timeScale, 0.0f);
    e.frame(0.25f);
    EXPECT_EQ(e.time().unscaledDeltaTime, 0.25f);
    EXPECT_EQ(e.time().time, 0.0);
}

TEST_F(RoutineTest, StepSecondsStepsWholeFramesOfGameTime) {
    struct Case { float dt, scale; double seconds; int frames; };
    // The expected count is the seconds divided by step times scale, rounded up: 0.51 s at 1/60 is
    // 30.6 steps, so 31 frames, and 1 s at half speed is 120.
    for (const Case c : {Case{1 / 60.0f, 1, 0.5, 30}, Case{1 / 60.0f, 1, 1.0, 60}, Case{1 / 60.0f, 1, 10.0, 600},
                         Case{1 / 50.0f, 1, 0.5, 25}, Case{1 / 50.0f, 1, 3.0, 150}, Case{1 / 30.0f, 1, 2.0, 60},
                         Case{1 / 60.0f, 0.5f, 1.0, 120}, Case{1 / 60.0f, 2, 1.0, 30}, Case{1 / 60.0f, 1, 0.51, 31},
                         Case{1 / 60.0f, 1, 0.0, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.dt << " x" << c.scale << " " << c.seconds << " s");
        tl::Engine e;
        e.setFixedDeltaTime(c.dt);
        e.setTimeScale(c.scale);
        frames(e, 3);  // from a start that is not zero
        EXPECT_EQ(e.stepSeconds(c.seconds), c.frames);
        // The second call starts from where the first one stopped and must give the same count, so
        // an overshoot such as that of 0.51 s is not carried over.
        EXPECT_EQ(e.stepSeconds(c.seconds), c.frames);
    }
    tl::Engine e;
    e.setTimeScale(0.0f);
    EXPECT_LE(e.stepSeconds(1.0), 1);  // stopped time: returns instead of spinning
    e.setTimeScale(1.0f);
    // The second argument caps the frames: one second would take 60, but the call stops after 7.
    EXPECT_EQ(e.stepSeconds(1.0, 7), 7);
}

// --- Waits ------------------------------------------------------------------

TEST_F(RoutineTest, WaitResumesOnTheFrameItsTimeIsReached) {
    struct Case { float dt; float seconds; int startAfter; int frames; };
    // Rounding matters here: 1/50 as a float is slightly below 0.02, so 25 steps add up to just
    // under 0.5, yet the wait must end on the 25th frame and not the 26th. The 3600-frame case
    // lets such errors build up.
    for (const Case c : {Case{1 / 60.0f, 0.5f, 0, 30}, Case{1 / 60.0f, 0.5f, 7, 30}, Case{1 / 60.0f, 1 / 60.0f, 3, 1},
                         Case{1 / 60.0f, 2.0f, 100, 120}, Case{1 / 60.0f, 0.1f, 11, 6}, Case{1 / 60.0f, 0.3f, 0, 18},
                         Case{1 / 60.0f, 0.51f, 0, 31}, Case{1 / 50.0f, 0.5f, 0, 25}, Case{1 / 50.0f, 0.1f, 9, 5},
                         Case{1 / 50.0f, 7.0f, 40, 350}, Case{1 / 30.0f, 1.0f, 5, 30}, Case{1 / 60.0f, 60.0f, 0, 3600}}) {
        SCOPED_TRACE(::testing::Message() << "dt " << c.dt << " wait " << c.seconds << " after " << c.startAfter);
        tl::Engine e;
        e.setFixedDeltaTime(c.dt);
        Runner& r = runner(e);
        frames(e, c.startAfter);
        r.startRoutine(r.waitThenMark(c.seconds, "w"));
        // Two frames more than needed, so that a late or repeated resume would show up in the
        // marks.
        frames(e, c.frames + 2);
        const uint64_t start = static_cast<uint64_t>(c.startAfter);
        EXPECT_EQ(r.marks, (Marks{{"w:begin", start}, {"w:end", start + static_cast<uint64_t>(c.frames)}}));
    }
}

TEST_F(RoutineTest, StartedInsideUpdateCountsFromThatFrame) {
    // A describe of its own is needed, since the inherited one takes a TypeBuilder of Runner.
    struct Starter : Runner {
        static void describe(tl::TypeBuilder<Starter>&) {}
        void onUpdate() override {
            // The equality test starts the routine once; half a second from frame 4 is 30 frames,
            // so it ends on 34.
            if (time().frameCount == 4) startRoutine(waitThenMark(0.5f, "w"));
        }
    };
    tl::registry().add<Starter>("RoutineTest_Starter");
    tl::Engine e;
    auto& s = e.addComponent<Starter>(e.createObject("s"), "RoutineTest_Starter");
    frames(e, 40);
    EXPECT_EQ(s.marks, (Marks{{"w:begin", 4}, {"w:end", 34}}));
}

TEST_F(RoutineTest, StoppedTimeFreezesRoutinesAndDelayedCalls) {
    tl::Engine e;
    Runner& r = runner(e);
    r.startRoutine(r.waitThenMark(1.0f, "w"));
    r.invoke("Beep", 1.0f);
    frames(e, 30);
    e.setTimeScale(0.0f);
    // Frames are still counted while time stands still, so the counter goes from 30 to 530 with
    // half a second left on both waits.
    frames(e, 500);
    EXPECT_EQ(r.marks.size(), 1u);
    EXPECT_EQ(r.beeps, 0);
    e.setTimeScale(1.0f);
    frames(e, 30);  // frames 531..560: the remaining half second
    EXPECT_EQ(r.marks, (Marks{{"w:begin", 0}, {"w:end", 560}, {"beep", 560}}));

    // Half speed: a second of game time takes twice the frames.
    Runner& slow = runner(e, "slow");
    e.setTimeScale(0.5f);
    slow.startRoutine(slow.waitThenMark(1.0f, "s"));
    frames(e, 121);
    // Started on frame 560, one second at 0.5/60 per frame takes 120 frames, which gives 680.
    EXPECT_EQ(slow.marks.back(), (std::pair<std::string, uint64_t>{"s:end", 680}));
}

TEST_F(RoutineTest, SeveralRoutinesOfOneComponentInterleaveByTime) {
    tl::Engine e;
    Runner& r = runner(e);
    r.startRoutine(r.ticks(0.1f, 3, "a"));   // frames 6, 12, 18
    r.startRoutine(r.ticks(0.25f, 2, "b"));  // frames 15, 30
    r.startRoutine(r.ticks(0.1f, 1, "c"));   // frame 6, after a: same time, started later
    frames(e, 40);
    EXPECT_EQ(r.marks, (Marks{{"a", 6}, {"c", 6}, {"a", 12}, {"b", 15}, {"a", 18}, {"b", 30}}));
    EXPECT_EQ(e.scheduler().pending(), 0u);
}

TEST_F(RoutineTest, ARoutineStartsAnother) {
    tl::Engine e;
    Runner& r = runner(e);
    frames(e, 2);
    r.startRoutine(r.outer());
    // Started on frame 2, the inner wait of 30 frames ends on 32 and the outer wait of 60 on 62,
    // so 70 frames cover both.
    frames(e, 70);
    // The inner one runs to its first wait before the outer goes on.
    EXPECT_EQ(r.marks, (Marks{{"outer:begin", 2},
                              {"inner:begin", 2},
                              {"outer:after-start", 2},
                              {"inner:end", 32},
                              {"outer:end", 62}}));
}

TEST_F(RoutineTest, RoutineWithoutAWaitEndsAtOnce) {
    struct Quick : Runner {
        static void describe(tl::TypeBuilder<Quick>&) {}
        tl::Routine quick(bool* gone) {
            Sentinel s{gone};
            mark("ran");
            // This statement is what makes the function a coroutine, as its body has no co_await.
            co_return;
        }
    };
    tl::registry().add<Quick>("RoutineTest_Quick");
    bool gone = false;
    tl::Engine e;
    auto& q = e.addComponent<Quick>(e.createObject("q"), "RoutineTest_Quick");
    q.startRoutine(q.quick(&gone));
    // No frame has been run yet: the body ran to its end inside startRoutine and its frame was
    // freed there.
    EXPECT_TRUE(gone);
    EXPECT_EQ(q.marks, (Marks{{"ran", 0}}));
    EXPECT_EQ(e.scheduler().pending(), 0u);
    // One made and never started never runs, and is freed with its handle.
    bool unused = false;
    { tl::Routine r = q.quick(&unused); }
    // The sentinel is a local of the body, so a body that was not entered has none to destroy.
    EXPECT_FALSE(unused);
    EXPECT_EQ(q.marks.size(), 1u);
}

// --- Owners going away ------------------------------------------------------

TEST_F(RoutineTest, RoutinesEndWithTheirOwnersRemoval) {
    struct Case { const char* what; bool removeParent; float removeAfter; };
    for (const Case c : {Case{"owner", false, 0.0f}, Case{"parent", true, 0.0f}, Case{"owner later", false, 0.5f}}) {
        SCOPED_TRACE(c.what);
        bool gone = false;
        Marks seen;
        {
            tl::Engine e;
            GameObject& parent = e.createObject("parent");
            GameObject& o = e.createObject("o", &parent);
            Runner& r = e.addComponent<Runner>(o, "RoutineTest_Runner");
            r.sink = &seen;
            r.startRoutine(r.guarded(&gone, 1.0f));
            r.invoke("Beep", 1.0f);
            frames(e, 10);
            e.remove(c.removeParent ? parent : o, c.removeAfter);
            // A removal delayed by 0.5 s from frame 10 falls near frame 40, and this stops at 50,
            // before the wait and the delayed call come due at 60.
            frames(e, 40);
            EXPECT_EQ(e.find("o"), nullptr);
            frames(e, 120);  // well past the wait
            EXPECT_TRUE(gone);  // its frame, and what it held, are gone
            EXPECT_EQ(e.scheduler().pending(), 0u);
        }
        EXPECT_TRUE(gone);
        EXPECT_TRUE(seen.empty());  // neither the routine nor the delayed call ran
    }
}

TEST_F(RoutineTest, RoutineThatRemovesItsOwnerIsNotResumed) {
    tl::Engine e;
    Runner& r = runner(e);
    // Taken before the removal, because r can't be used afterwards; the ref reports the loss by
    // turning false.
    const tl::Ref<Runner> ref = r.gameObject().getRef<Runner>();
    Marks seen;
    r.sink = &seen;
    r.startRoutine(r.removeSelfBetweenWaits());
    frames(e, 60);
    EXPECT_EQ(seen, (Marks{{"first", 15}}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(e.scheduler().pending(), 0u);
}

TEST_F(RoutineTest, LongWaitOfARemovedOwnerIsFreedWithTheEngine) {
    bool gone = false;
    {
        tl::Engine e;
        Runner& r = runner(e);
        // A million seconds is far beyond the frames run here, so the release can't come from the
        // wait ending. The flag is checked after the engine is destroyed, which leaves open when
        // exactly the frame is freed.
        r.startRoutine(r.guarded(&gone, 1e6f));
        e.frame();
        e.remove(r.gameObject());
        e.frame();
    }
    EXPECT_TRUE(gone);  // and the leak checker finds nothing
}

// --- Delayed calls ----------------------------------------------------------

TEST_F(RoutineTest, InvokeRunsTheNamedOperationLater) {
    tl::Engine e;
    Runner& r = runner(e);
    frames(e, 5);
    r.invoke("Beep", 0.5f);
    r.invoke("Beep", 0.0f);  // the next time delayed calls run
    r.invoke("Beep", 2.0f);
    frames(e, 200);
    // The marks follow the due times and not the order of the calls: from frame 5, 0.5 s gives 35
    // and 2 s gives 125.
    EXPECT_EQ(r.marks, (Marks{{"beep", 6}, {"beep", 35}, {"beep", 125}}));
}

TEST_F(RoutineTest, InvokeOfAnUnknownOperationLogsAndDoesNothing) {
    struct Case { const char* op; };
    for (const Case c : {Case{"Boop"}, Case{"Say"}, Case{""}}) {  // "Say" needs an argument
        SCOPED_TRACE(c.op);
        tl::Engine e;
        Runner& r = runner(e);
        // Drops earlier messages, so the checks below can match only what this call logs.
        tl::log::clear();
        r.invoke(c.op, 0.1f);
        EXPECT_TRUE(tl::log::contains("invoke"));
        EXPECT_TRUE(tl::log::contains(std::string("RoutineTest_Runner has no operation ") + c.op));
        // The refusal comes at the call itself, so nothing is queued; the 20 frames then run well
        // past the 6 that 0.1 s would take.
        EXPECT_EQ(e.scheduler().pending(), 0u);
        frames(e, 20);
        EXPECT_TRUE(r.marks.empty());
    }
}

}  // namespace
