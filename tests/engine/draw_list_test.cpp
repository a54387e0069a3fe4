#include "engine/render/draw_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/model.hpp"

namespace {

using tl::GameObject;
using tl::Model;

// A hunt's worth of objects: two animals with models under a herd, one
// without, and a camera.
class DrawListTest : public ::testing::Test {
public:
    void SetUp() override {
        tl::resetSharedState();
        tl::log::setEcho(false);
        tl::registerEngineTypes();
        herd = &engine.createObject("Herd");
        wolf = &engine.createObject("Wolf", herd);
        stag = &engine.createObject("Stag", herd);
        rock = &engine.createObject("Rock");
        wolfModel = &engine.addComponent<Model>(*wolf, "Model");
        stagModel = &engine.addComponent<Model>(*stag, "Model");
        engine.frame();
    }

    // Whether the draw list holds that model, and every entry is still there to draw.
    bool listed(const Model* model) const {
        const auto& models = engine.findService<tl::DrawList>()->models();
        EXPECT_TRUE(std::all_of(models.begin(), models.end(), [](const auto& r) { return r.get() != nullptr; }))
            << "an entry outlived its model";
        return std::any_of(models.begin(), models.end(), [&](const auto& r) { return r.get() == model; });
    }
    size_t count() const { return engine.findService<tl::DrawList>()->models().size(); }

    tl::Engine engine;
    GameObject *herd = nullptr, *wolf = nullptr, *stag = nullptr, *rock = nullptr;
    Model *wolfModel = nullptr, *stagModel = nullptr;
};

TEST_F(DrawListTest, LiveModelsAreListedOnce) {
    EXPECT_TRUE(listed(wolfModel));
    EXPECT_TRUE(listed(stagModel));
    EXPECT_EQ(count(), 2u);
    // Switched on twice over (component, then object) it is still one entry.
    wolfModel->setEnabled(true);
    wolf->setActive(true);
    EXPECT_EQ(count(), 2u);
}

// Each way a model stops being live takes it off the list, and each way back puts it on again.
TEST_F(DrawListTest, LeavesWhenNoLongerLiveAndJoinsWhenLiveAgain) {
    struct Case {
        const char* what;
        std::function<void(DrawListTest&)> off, on;
    };
    const Case cases[] = {
        {"the model disabled mid-hunt", [](DrawListTest& t) { t.wolfModel->setEnabled(false); },
         [](DrawListTest& t) { t.wolfModel->setEnabled(true); }},
        {"its object switched off", [](DrawListTest& t) { t.wolf->setActive(false); },
         [](DrawListTest& t) { t.wolf->setActive(true); }},
        {"its object's parent switched off", [](DrawListTest& t) { t.herd->setActive(false); },
         [](DrawListTest& t) { t.herd->setActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.off(*this);
        engine.frame();
        EXPECT_FALSE(listed(wolfModel));
        c.on(*this);
        engine.frame();
        EXPECT_TRUE(listed(wolfModel));
        EXPECT_EQ(count(), 2u);
    }
    // The parent off takes every model under it.
    herd->setActive(false);
    EXPECT_EQ(count(), 0u);
}

TEST_F(DrawListTest, AModelAddedOrEnabledLaterJoins) {
    Model& later = engine.addComponent<Model>(*rock, "Model");
    engine.frame();
    EXPECT_TRUE(listed(&later));
    // Made switched off, it joins only once switched on.
    GameObject& lamp = engine.createObject("Lamp");
    lamp.setActive(false);
    Model& unlit = engine.addComponent<Model>(lamp, "Model");
    engine.frame();
    EXPECT_FALSE(listed(&unlit));
    lamp.setActive(true);
    EXPECT_TRUE(listed(&unlit));
}

TEST_F(DrawListTest, ARemovedObjectLeavesNoEntry) {
    engine.remove(*stag);
    EXPECT_FALSE(listed(stagModel));
    engine.frame();  // its memory goes here
    EXPECT_EQ(count(), 1u);
    // Removing the herd takes the wolf under it too; the slot reused by a new object is not mistaken for it.
    engine.remove(*herd);
    engine.frame();
    EXPECT_EQ(count(), 0u);
    GameObject& fresh = engine.createObject("Fresh");
    Model& model = engine.addComponent<Model>(fresh, "Model");
    engine.frame();
    EXPECT_EQ(count(), 1u);
    EXPECT_TRUE(listed(&model));
}

// The view is drawn from the live camera of highest priority; among equals, the one enabled last.
TEST_F(DrawListTest, TheActiveCameraIsTheLiveOneOfHighestPriorityEnabledLast) {
    auto& first = engine.addComponent<tl::Camera>(*rock, "Camera");
    auto& second = engine.addComponent<tl::Camera>(*wolf, "Camera");
    engine.frame();
    EXPECT_EQ(tl::Camera::active(engine), &second);
    first.setEnabled(false);
    first.setEnabled(true);
    EXPECT_EQ(tl::Camera::active(engine), &first) << "enabled last";
    second.priority = 1;
    EXPECT_EQ(tl::Camera::active(engine), &second) << "higher priority";
    herd->setActive(false);
    EXPECT_EQ(tl::Camera::active(engine), &first) << "under a parent switched off";
    engine.remove(*rock);
    EXPECT_EQ(tl::Camera::active(engine), nullptr);
}

}  // namespace
