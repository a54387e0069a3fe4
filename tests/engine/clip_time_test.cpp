// A clip's time, bit for bit: its frames' game times added one at a time in
// float, in each frame where its Animation had its turn since the clip
// started. Checked over thousands of frames of uneven length against that
// arithmetic written out here, for clips started together and apart,
// wrapping loops, clip changes, restarts, fades, stops, time scales (0 too)
// and objects switched off and on, with reads and changes made between
// frames and before and after the Animations in the frame's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"

namespace {

using tl::Animation;
using tl::ClipWrap;

struct ClipSetup {
    const char* name;
    float length;
    ClipWrap wrap;
};
constexpr std::array<ClipSetup, 4> kClips{{{"walk", 1.0f, ClipWrap::Loop},
                                           {"run", 0.4f, ClipWrap::Loop},
                                           {"die", 2.0f, ClipWrap::Once},
                                           {"lie", 0.7f, ClipWrap::Clamp}}};

// One clip's state as the per-frame arithmetic leaves it.
struct ClipModel {
    bool playing = false;
    float time = 0.0f, weight = 0.0f, target = 0.0f, rate = 0.0f;
    uint64_t startFrame = 0;

    void stop() {
        playing = false;
        time = weight = target = rate = 0.0f;
    }
    void start(uint64_t frame) {
        playing = true;
        time = 0.0f;
        startFrame = frame;
    }
    void step(float dt, uint64_t frame, const ClipSetup& setup) {
        if (!playing || startFrame == frame) return;
        time += dt;
        if (rate > 0.0f) {
            const float s = rate * dt;
            weight = weight < target ? std::min(target, weight + s) : std::max(target, weight - s);
            if (weight == target) rate = 0.0f;
            if (weight <= 0.0f && target <= 0.0f) return stop();
        }
        if (time < setup.length) return;
        if (setup.wrap == ClipWrap::Once) {
            playing = false;
            weight = target = rate = 0.0f;
        }
        if (setup.wrap != ClipWrap::Loop) time = setup.length;
    }
};

struct BodyModel {
    std::array<ClipModel, kClips.size()> clips;
    bool live = true;

    void play(size_t k, uint64_t frame) {
        if (!clips[k].playing) clips[k].start(frame);
        for (size_t j = 0; j < clips.size(); ++j)
            if (j != k && (clips[j].playing || clips[j].weight > 0.0f)) clips[j].stop();
        clips[k].weight = clips[k].target = 1.0f;
        clips[k].rate = 0.0f;
    }
    void crossFade(size_t k, float seconds, uint64_t frame) {
        if (!(seconds > 0.0f)) return play(k, frame);
        if (!clips[k].playing) {
            clips[k].start(frame);
            clips[k].weight = 0.0f;
        }
        for (size_t j = 0; j < clips.size(); ++j) {
            if (!clips[j].playing) continue;
            clips[j].target = j == k ? 1.0f : 0.0f;
            clips[j].rate = 1.0f / seconds;
        }
    }
};

// Runs what it is given in its every-frame step.
struct Stepper : tl::Component {
    std::function<void()> step;
    static void describe(tl::TypeBuilder<Stepper>&) {}
    void onUpdate() override {
        if (step) step();
    }
};

class ClipTimeTest : public ::testing::Test {
protected:
    static constexpr size_t kBodies = 10;
    static constexpr size_t kQuiet = 4;  // bodies 0-3 play one clip each, never touched again

    void SetUp() override {
        tl::registerEngineTypes();
        tl::registry().add<Stepper>("Stepper");
        tl::log::setEcho(false);
        engine = std::make_unique<tl::Engine>();
        // In the frame's order: a reader and changer, the bodies, this file's arithmetic, another reader and changer.
        stepper("Early").step = [this] { readAndChange("early"); };
        for (size_t i = 0; i < kBodies; ++i) {
            tl::GameObject& o = engine->createObject("body" + std::to_string(i));
            auto& a = engine->addComponent<Animation>(o, "Animation");
            for (const ClipSetup& c : kClips) {
                a.clips.emplace_back(c.name);
                a.lengths.push_back(c.length);
                a.wraps.emplace_back(Animation::wrapName(c.wrap));
            }
            bodies.push_back(&a);
        }
        stepper("Model").step = [this] {
            for (size_t i = 0; i < kBodies; ++i)
                if (models[i].live)
                    for (size_t k = 0; k < kClips.size(); ++k)
                        models[i].clips[k].step(dt(), frame(), kClips[k]);
        };
        stepper("Late").step = [this] { readAndChange("late"); };
    }

    Stepper& stepper(const char* name) {
        return engine->addComponent<Stepper>(engine->createObject(name), "Stepper");
    }
    uint64_t frame() const { return engine->time().frameCount; }
    float dt() const { return engine->time().deltaTime; }
    uint32_t draw(uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    }

    // What every frame does at each place: the quiet bodies' clips asked for
    // again as animals do, the odd change to one of the others, and a check after each.
    void readAndChange(const char* where) {
        check(where);
        if (std::string(where) == "early") {
            if (frame() == 37) play(2, 0);
            for (size_t i = 0; i < kQuiet; ++i)
                for (size_t k = 0; k < kClips.size(); ++k)
                    if (models[i].clips[k].playing) play(i, k);
        }
        if (std::string(where) == "late" && frame() == 38) play(3, 1);
        if (frame() == 0 || draw(6) != 0) return;  // every body starts with the first frame
        const size_t i = kQuiet + draw(kBodies - kQuiet);
        const size_t k = draw(kClips.size());
        const uint32_t what = draw(20);
        if (what < 8) {
            play(i, k);
        } else if (what < 13) {
            const float seconds[] = {0.0f, 0.3f, 1.1f};
            const float s = seconds[draw(3)];
            bodies[i]->CrossFade(kClips[k].name, s);
            models[i].crossFade(k, s, frame());
        } else if (what < 15) {
            bodies[i]->Stop();
            for (ClipModel& c : models[i].clips) c.stop();
        } else {
            models[i].live = !models[i].live;
            bodies[i]->gameObject().setActive(models[i].live);
        }
        check(where);
    }
    void play(size_t i, size_t k) {
        bodies[i]->Play(kClips[k].name);
        models[i].play(k, frame());
    }

    // Every clip of every body against the arithmetic, to the bit.
    void check(const char* where) {
        for (size_t i = 0; i < kBodies; ++i)
            for (size_t k = 0; k < kClips.size(); ++k) {
                const tl::ClipState* s = bodies[i]->state(kClips[k].name);
                const ClipModel& m = models[i].clips[k];
                const bool same = s->playing == m.playing && bits(s->time) == bits(m.time) &&
                                  bits(s->weight) == bits(m.weight) &&
                                  bits(bodies[i]->normalizedTime(kClips[k].name)) == bits(m.time / kClips[k].length);
                if (same || !mismatch.empty()) continue;
                mismatch = std::string(where) + " in frame " + std::to_string(frame()) + ", body " +
                           std::to_string(i) + ", clip " + kClips[k].name + ": time " + std::to_string(s->time) +
                           " for " + std::to_string(m.time);
            }
        ++checks;
    }
    static uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

    std::unique_ptr<tl::Engine> engine;
    std::vector<Animation*> bodies;
    std::array<BodyModel, kBodies> models;
    uint32_t seed = 12345u;
    std::string mismatch;
    int checks = 0;
};

TEST_F(ClipTimeTest, EveryClipsTimeIsItsFramesAddedOneByOne) {
    play(0, 0);  // 0 and 1 start together, 2 and 3 apart, mid-frame
    play(1, 0);
    const float lengths[] = {1.0f / 60.0f, 1.0f / 30.0f, 0.1f, 1.0f / 7.0f, 0.0123f, 1.0f / 144.0f};
    const float scales[] = {1.0f, 0.5f, 0.0f, 1.3f, 1.0f, 2.0f, 1.0f, 0.0f};
    for (int f = 0; f < 2400; ++f) {
        if (f % 300 == 0) engine->setTimeScale(scales[f / 300]);
        readAndChange("between");
        engine->frame(lengths[f % 6]);
        check("after the frame");
    }
    EXPECT_EQ(mismatch, "");
    EXPECT_GT(checks, 4 * 2400);
    // The quiet bodies looped many times over, on their own sums.
    EXPECT_GT(bodies[0]->normalizedTime("walk"), 20.0f);
    EXPECT_EQ(bits(bodies[0]->state("walk")->time), bits(bodies[1]->state("walk")->time));
    EXPECT_TRUE(bodies[3]->IsPlaying("run"));
}

}  // namespace
