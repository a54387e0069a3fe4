/*
 * Checks how an Animation keeps clip time, weight and wrap while an Engine steps it. Most tests
 * build an object with three known clips through body(), ask for a clip with Play or CrossFade,
 * step whole frames and read the clip's state back. Two small components ask for a clip or read
 * its time from inside the update loop, which brings out the effect of update order. Engine types
 * and both components must be registered before a test adds them by name. Except where a test
 * picks its own frame lengths, a frame is a quarter second, so expected times can be counted by
 * hand.
 */
#include "engine/animation/animation.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"

namespace {

using tl::Animation;
using tl::ClipWrap;
using tl::GameObject;

// Asks for a clip on another object's Animation every frame, as an animal does.
struct ClipCaller : tl::Component {
    // Null until the test sets it; the component does nothing till then.
    Animation* target = nullptr;
    std::string clip;
    static void describe(tl::TypeBuilder<ClipCaller>&) {}
    void onUpdate() override {
        if (target) target->Play(clip);
    }
};

// Notes a clip's time every frame, stepping before or after the Animation it reads.
struct ClipReader : tl::Component {
    Animation* target = nullptr;
    std::vector<float> seen;
    static void describe(tl::TypeBuilder<ClipReader>&) {}
    void onUpdate() override {
        // Reads through the state without a check, so the target must have a clip named "walk".
        if (target) seen.push_back(target->state("walk")->time);
    }
};

class AnimationTest : public ::testing::Test {
protected:
    // Quarter-second frames: every time below is exact in binary.
    static constexpr float kFrame = 0.25f;

    void SetUp() override {
        tl::registerEngineTypes();
        tl::registry().add<ClipCaller>("ClipCaller");
        tl::registry().add<ClipReader>("ClipReader");
        tl::log::setEcho(false);
        // The log outlives a single test, so it is emptied here; tests that search it then see
        // only their own lines.
        tl::log::clear();
        tl::EngineConfig config;
        // A plain frame() advances the game by this much: four frames make one second at time
        // scale 1.
        config.fixedDeltaTime = kFrame;
        engine = std::make_unique<tl::Engine>(std::move(config));
    }

    // An object with clips walk (1 s, loop), die (2 s, once), lie (1 s, clamp).
    Animation& body(const std::string& name = "Wolf") {
        GameObject& o = engine->createObject(name);
        auto& a = engine->addComponent<Animation>(o, "Animation");
        // The three lists go by position: "die" is second, so it is 2.0 s long and wraps "once".
        a.clips = {"walk", "die", "lie"};
        a.lengths = {1.0f, 2.0f, 1.0f};
        a.wraps = {"loop", "once", "clamp"};
        return a;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame();
    }

    std::unique_ptr<tl::Engine> engine;
};

TEST_F(AnimationTest, AClipRunsOnGameTimeAndStopsWithTheTimeScale) {
    Animation& a = body();
    a.Play("walk");
    frames(2);
    EXPECT_FLOAT_EQ(a.state("walk")->time, 0.5f);
    EXPECT_FLOAT_EQ(a.normalizedTime("walk"), 0.5f);
    EXPECT_EQ(a.currentClip(), "walk");

    engine->setTimeScale(0.0f);
    // Ten frames at scale 0 add nothing, yet the clip still counts as playing.
    frames(10);
    EXPECT_FLOAT_EQ(a.state("walk")->time, 0.5f);
    EXPECT_TRUE(a.IsPlaying("walk"));

    engine->setTimeScale(2.0f);
    frames(1);
    // 0.5 s from before plus one quarter-second frame at double speed.
    EXPECT_FLOAT_EQ(a.state("walk")->time, 1.0f);
}

TEST_F(AnimationTest, PlayingThePlayingClipKeepsItsTimeAndAnotherClipStopsIt) {
    Animation& a = body();
    a.Play("walk");
    frames(3);
    // Must not restart the clip: 0.75 s plus one frame gives 1.0, where a restart would give 0.25.
    a.Play("walk");
    frames(1);
    EXPECT_FLOAT_EQ(a.state("walk")->time, 1.0f);

    a.Play("die");
    EXPECT_FALSE(a.IsPlaying("walk"));
    EXPECT_FLOAT_EQ(a.weight("walk"), 0.0f);
    EXPECT_FLOAT_EQ(a.weight("die"), 1.0f);
    a.Play("walk");  // stopped, so it starts over
    EXPECT_FLOAT_EQ(a.state("walk")->time, 0.0f);
}

struct WrapCase {
    const char* clip;
    bool playingAfter;
    float normalizedAfter;
};

// Lets gtest print the clip's name for a parameter instead of its raw bytes.
inline std::ostream& operator<<(std::ostream& o, const WrapCase& c) { return o << c.clip; }

class AnimationWrap : public AnimationTest, public ::testing::WithParamInterface<WrapCase> {};

// One and a half lengths after the start of each clip.
TEST_P(AnimationWrap, AClipPastItsEndDoesWhatItsWrapSays) {
    Animation& a = body();
    const WrapCase& c = GetParam();
    a.Play(c.clip);
    // Six frames for the 1 s clips and twelve for "die", whole numbers because the lengths and the
    // frame are exact in binary.
    frames(static_cast<int>(1.5f * a.state(c.clip)->length / kFrame));
    EXPECT_EQ(a.IsPlaying(c.clip), c.playingAfter);
    // A looping clip's normalized time runs on past 1, here to 1.5, while "once" and "clamp" both
    // end at 1. Those two differ in whether the clip still counts as playing.
    EXPECT_FLOAT_EQ(a.normalizedTime(c.clip), c.normalizedAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, AnimationWrap,
                         ::testing::Values(WrapCase{"walk", true, 1.5f}, WrapCase{"die", false, 1.0f},
                                           WrapCase{"lie", true, 1.0f}),
                         [](const auto& info) { return std::string(info.param.clip); });

TEST_F(AnimationTest, AFinishedOnceClipStartsAgainWhenAskedFor) {
    Animation& a = body();
    a.Play("die");
    // 8 x 0.25 s lands exactly on the length, which already counts as finished.
    frames(8);  // its 2 s
    ASSERT_FALSE(a.IsPlaying("die"));
    EXPECT_EQ(a.currentClip(), "");
    a.Play("die");
    EXPECT_TRUE(a.IsPlaying("die"));
    EXPECT_FLOAT_EQ(a.state("die")->time, 0.0f);
    frames(1);
    EXPECT_FLOAT_EQ(a.state("die")->time, 0.25f);
}

TEST_F(AnimationTest, CrossFadeShiftsTheWeightOverItsTimeAndThenStopsTheOldClip) {
    Animation& a = body();
    a.Play("walk");
    frames(2);
    a.CrossFade("lie", 1.0f);
    // The new clip is the current one from the call on, though its weight is still 0.
    EXPECT_EQ(a.currentClip(), "lie");
    EXPECT_FLOAT_EQ(a.weight("lie"), 0.0f);
    // Two of the fade's four frames: half the weight has moved.
    frames(2);
    EXPECT_FLOAT_EQ(a.weight("lie"), 0.5f);
    EXPECT_FLOAT_EQ(a.weight("walk"), 0.5f);
    EXPECT_TRUE(a.IsPlaying("walk"));  // still fading out
    frames(2);
    EXPECT_FLOAT_EQ(a.weight("lie"), 1.0f);
    EXPECT_FALSE(a.IsPlaying("walk"));
    EXPECT_FLOAT_EQ(a.weight("walk"), 0.0f);

    // Fading to the clip that plays keeps its time.
    const float before = a.state("lie")->time;
    a.CrossFade("lie", 0.5f);
    EXPECT_FLOAT_EQ(a.state("lie")->time, before);
}

TEST_F(AnimationTest, AClipAskedForInAFrameCountsFromTheNextWhateverTheUpdateOrder) {
    // One caller updates before its Animation, the other after it.
    GameObject& early = engine->createObject("EarlyCaller");
    // Objects update in the order they were created, so where each caller is made relative to its
    // Animation is what this test is about.
    auto& before = engine->addComponent<ClipCaller>(early, "ClipCaller");
    Animation& first = body("First");
    Animation& second = body("Second");
    GameObject& late = engine->createObject("LateCaller");
    auto& after = engine->addComponent<ClipCaller>(late, "ClipCaller");
    before.target = &first;
    after.target = &second;
    before.clip = after.clip = "walk";

    frames(3);
    // Three frames ask for the clip but only two count: the first starts it at 0. An Animation
    // that updated after its caller and counted that frame would show 0.75.
    EXPECT_FLOAT_EQ(first.state("walk")->time, 0.5f);
    EXPECT_FLOAT_EQ(second.state("walk")->time, 0.5f);
}

// A looping clip's time is its frames' game times added one at a time in
// float, not the game clock's difference since it started (which rounds
// otherwise), and a component reads this frame's time only when it steps
// after the Animation. Frame lengths and time scales that are not exact in binary.
TEST_F(AnimationTest, ALoopingClipsTimeIsItsFramesAddedOneByOne) {
    GameObject& early = engine->createObject("EarlyReader");
    auto& before = engine->addComponent<ClipReader>(early, "ClipReader");
    Animation& a = body();
    GameObject& late = engine->createObject("LateReader");
    auto& after = engine->addComponent<ClipReader>(late, "ClipReader");
    before.target = after.target = &a;
    a.Play("walk");
    engine->frame();
    float sum = a.state("walk")->time;
    // The game time at which the clip stood at 0, so that clock time minus `start` is what a
    // clock-based clip time would be.
    const double start = engine->time().time - static_cast<double>(sum);

    const float lengths[] = {1.0f / 60.0f, 1.0f / 30.0f, 0.1f, 1.0f / 7.0f, 0.0123f};
    const float scales[] = {1.0f, 0.5f, 1.0f, 0.0f, 1.3f, 1.0f};
    bool clockDiffers = false;
    for (int i = 0; i < 900; ++i) {
        // Six scales of 150 frames each fill the 900; frames 450 to 599 stand still at scale 0.
        if (i % 150 == 0) engine->setTimeScale(scales[i / 150]);
        const float previous = sum;
        engine->frame(lengths[i % 5]);
        // deltaTime already has the time scale in it, and adding it in float repeats the rounding
        // expected of the clip.
        sum += engine->time().deltaTime;
        // Exact equality on purpose: EXPECT_FLOAT_EQ would let through the small rounding
        // difference this test is after.
        ASSERT_EQ(a.state("walk")->time, sum) << "frame " << i;
        // The early reader steps before the Animation, so it still sees the time of the frame
        // before.
        ASSERT_EQ(before.seen.back(), previous) << "frame " << i;
        ASSERT_EQ(after.seen.back(), sum) << "frame " << i;
        // Stays true once the two have differed. If they never did, the exact checks above could
        // not tell one method from the other.
        clockDiffers = clockDiffers || static_cast<float>(engine->time().time - start) != sum;
    }
    EXPECT_TRUE(clockDiffers) << "a time taken from the clock would pass for the sum";
    EXPECT_EQ(a.normalizedTime("walk"), sum / 1.0f);
}

TEST_F(AnimationTest, SetUpGapsAndUnknownNamesAreLoggedAndHarmless) {
    GameObject& o = engine->createObject("Bear");
    auto& a = engine->addComponent<Animation>(o, "Animation");
    a.clips = {"walk", "run"};
    // One length for two clips, and that one is zero. Both clips still get a state, and "walk"
    // falls back to 1 s.
    a.lengths = {0.0f};
    a.wraps = {"bounce"};
    ASSERT_EQ(a.states().size(), 2u);
    EXPECT_FLOAT_EQ(a.state("walk")->length, 1.0f);
    EXPECT_EQ(a.state("walk")->wrap, ClipWrap::Loop);
    EXPECT_TRUE(tl::log::contains("unknown wrap \"bounce\""));

    a.Play("walk");
    // Names are case-sensitive. Asking twice logs a single line and leaves "walk" playing.
    a.Play("Walk");
    a.Play("Walk");
    EXPECT_TRUE(a.IsPlaying("walk"));
    const auto lines = tl::log::tail();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Animation: no clip \"Walk\" on \"Bear\""), 1);
}

TEST_F(AnimationTest, PlayOnStartPlaysWhenTheSceneStarts) {
    Animation& a = body();
    // Set before the first frame, as the clip starts only when the scene does.
    a.playOnStart = "walk";
    EXPECT_FALSE(a.IsPlaying("walk"));
    frames(1);
    EXPECT_TRUE(a.IsPlaying("walk"));
}

}  // namespace
