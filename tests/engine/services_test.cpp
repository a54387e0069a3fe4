// What lives per engine: the random source, services by type, the active
// terrain, and the one instance kept across scene loads.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/persistent.hpp"
#include "engine/core/random.hpp"
#include "engine/core/registry.hpp"
#include "engine/terrain/terrain.hpp"

namespace {

using tl::Engine;
using tl::GameObject;
using tl::Random;

std::vector<uint64_t> draws(Random& r, int n) {
    std::vector<uint64_t> out;
    for (int i = 0; i < n; ++i) out.push_back(r.next());
    return out;
}

TEST(RandomTest, ASeedGivesTheSameNumbersEverywhere) {
    // Pinned: another platform, compiler or library must draw these too.
    Random r;
    EXPECT_EQ(draws(r, 3), (std::vector<uint64_t>{0xef33f17055244b74ull, 0xe1f591112fb5051bull, 0xd8ab05640214863aull}));
    r.seed(42);
    std::vector<int> picks;
    for (int i = 0; i < 8; ++i) picks.push_back(r.range(0, 10));
    EXPECT_EQ(picks, (std::vector<int>{2, 2, 9, 3, 6, 4, 4, 7}));

    // Seeding again starts the same sequence over, whatever was drawn between.
    Random a(7), b(7);
    const auto first = draws(a, 20);
    draws(a, 5);
    a.seed(7);
    EXPECT_EQ(draws(a, 20), first);
    EXPECT_EQ(draws(b, 20), first);
    EXPECT_EQ(a.seedValue(), 7u);
    Random c(8);
    EXPECT_NE(draws(c, 20), first);
}

TEST(RandomTest, RangesStayInsideAndReachEveryValue) {
    Random r(3);
    const struct {
        int lo, hi;  // range(lo, hi): hi excluded
    } cases[] = {{0, 1}, {0, 3}, {1, 4}, {-5, 5}, {INT_MIN, INT_MIN + 2}, {INT_MAX - 2, INT_MAX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
        std::vector<int> seen(static_cast<size_t>(static_cast<int64_t>(c.hi) - c.lo), 0);
        for (int i = 0; i < 3000; ++i) {
            const int v = r.range(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LT(v, c.hi);
            ++seen[static_cast<size_t>(static_cast<int64_t>(v) - c.lo)];
        }
        // Each value near its share (3000 / n, within a third of it).
        for (int n : seen) EXPECT_NEAR(n, 3000.0 / seen.size(), 1000.0 / seen.size());
    }
    // Empty and reversed ranges give their low end; the whole int range does not overflow.
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(5, 2), 5);
    EXPECT_EQ(r.inclusive(4, 4), 4);
    bool negative = false, positive = false;
    for (int i = 0; i < 64; ++i) {
        const int v = r.inclusive(INT_MIN, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
    // Inclusive reaches its high end.
    bool high = false;
    for (int i = 0; i < 200; ++i) high |= r.inclusive(1, 3) == 3;
    EXPECT_TRUE(high);
    for (int i = 0; i < 1000; ++i) {
        const float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        const float f = r.range(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 3.0f);
    }
}

TEST(EngineRandomTest, EachEngineDrawsFromItsOwnSeededSource) {
    Engine a, b;
    tl::EngineConfig config;
    config.seed = 99;
    Engine c(std::move(config));
    EXPECT_EQ(a.random().seedValue(), Random::kDefaultSeed);
    EXPECT_EQ(c.random().seedValue(), 99u);
    // Draws from one engine do not move another's sequence.
    std::vector<uint64_t> fromA, fromB;
    for (int i = 0; i < 10; ++i) {
        fromA.push_back(a.random().next());
        c.random().next();
        fromB.push_back(b.random().next());
    }
    EXPECT_EQ(fromA, fromB);
    Random reference(99);
    draws(reference, 10);
    EXPECT_EQ(c.random().next(), reference.next());
}

// Services that write down when they go.
std::vector<std::string> gone;
struct Rules {
    int value = 0;
    ~Rules() { gone.push_back("rules"); }
};
struct Ads {
    virtual ~Ads() { gone.push_back("ads"); }
    virtual int kind() const { return 0; }
};
struct RealAds : Ads {
    int kind() const override { return 1; }
};
// Asks for another service while it goes.
struct Watcher {
    Engine* engine = nullptr;
    ~Watcher() { gone.push_back(engine && engine->findService<Rules>() ? "watcher saw rules" : "watcher alone"); }
};

TEST(ServiceTest, ServicesAreMadeOnFirstUseReplacedAndGoWithTheirEngine) {
    gone.clear();
    {
        Engine e;
        EXPECT_EQ(e.findService<Rules>(), nullptr);
        Rules& r = e.service<Rules>();
        r.value = 5;
        EXPECT_EQ(&e.service<Rules>(), &r);
        EXPECT_EQ(e.findService<Rules>()->value, 5);

        // A service set through its interface is found by the interface.
        e.setService<Ads>(std::make_unique<Ads>());
        e.setService<Ads>(std::make_unique<RealAds>());
        EXPECT_EQ(gone, std::vector<std::string>{"ads"});  // the replaced one went at once
        EXPECT_EQ(e.findService<Ads>()->kind(), 1);
        e.removeService<Ads>();
        EXPECT_EQ(e.findService<Ads>(), nullptr);
        gone.clear();

        e.service<Ads>();
        e.service<Watcher>().engine = &e;
    }
    // The last made goes first, while the earlier ones are still there to be asked.
    EXPECT_EQ(gone, (std::vector<std::string>{"watcher saw rules", "ads", "rules"}));
}

TEST(ServiceTest, TwoEnginesNeverShareServicesOrTerrain) {
    tl::registerEngineTypes();
    Engine a, b;
    a.service<Rules>().value = 1;
    EXPECT_EQ(b.findService<Rules>(), nullptr);
    b.service<Rules>().value = 2;
    EXPECT_EQ(a.service<Rules>().value, 1);

    GameObject& ground = a.createObject("Ground");
    auto& terrain = a.addComponent<tl::Terrain>(ground, "Terrain");
    EXPECT_EQ(a.terrain(), &terrain);
    EXPECT_EQ(b.terrain(), nullptr);
    GameObject& other = b.createObject("Ground");
    auto& second = b.addComponent<tl::Terrain>(other, "Terrain");
    EXPECT_EQ(a.terrain(), &terrain);
    EXPECT_EQ(b.terrain(), &second);
}

// --- One instance kept across scene loads ------------------------------------------------

struct Manager : tl::Component {
    static inline int created = 0;
    bool kept = false;
    static void describe(tl::TypeBuilder<Manager>&) {}
    void onCreate() override {
        ++created;
        kept = tl::keepFirstInstance(*this);
    }
};

// Every scene places its own manager, as scene files do.
class ManagedScenes : public tl::SceneSource {
public:
    const std::vector<std::string>& buildOrder() const override { return order_; }
    std::function<void(Engine&)> prepare(const std::string& name, std::string&) override {
        return [name](Engine& e) {
            e.addComponent(e.createObject("Manager of " + name), "ServicesTest_Manager");
            e.createObject(name + " ground");
        };
    }
    GameObject* instantiate(Engine&, const tl::TemplateData&) override { return nullptr; }

private:
    std::vector<std::string> order_{"A", "B", "C"};
};

TEST(KeepFirstInstanceTest, TheFirstStaysAcrossLoadsAndLaterOnesRemoveThemselves) {
    tl::registry().add<Manager>("ServicesTest_Manager");
    tl::log::setEcho(false);
    Manager::created = 0;
    tl::EngineConfig config;
    config.scenes = std::make_unique<ManagedScenes>();
    Engine e(std::move(config));

    ASSERT_TRUE(e.loadSceneNow("A"));
    Manager* first = tl::keptInstance<Manager>(e);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->kept);
    const tl::ObjectRef firstRef = first->object();

    ASSERT_TRUE(e.loadSceneNow("B"));
    EXPECT_EQ(Manager::created, 2);
    EXPECT_EQ(tl::keptInstance<Manager>(e), first);
    EXPECT_TRUE(firstRef);
    EXPECT_EQ(e.find("Manager of B"), nullptr);  // the duplicate is gone at once
    e.frame();                                   // and its memory with the frame
    ASSERT_NE(e.find("Manager of A"), nullptr);
    EXPECT_EQ(e.find("A ground"), nullptr);
    EXPECT_NE(e.find("B ground"), nullptr);
    EXPECT_EQ(e.findObjectOfType<Manager>(), first);

    // With the first removed, the next one placed becomes the first and is kept.
    e.remove(first->gameObject());
    EXPECT_EQ(tl::keptInstance<Manager>(e), nullptr);
    e.frame();
    EXPECT_FALSE(firstRef);
    ASSERT_TRUE(e.loadSceneNow("C"));
    Manager* next = tl::keptInstance<Manager>(e);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->kept);
    EXPECT_EQ(next->gameObject().name(), "Manager of C");
    ASSERT_TRUE(e.loadSceneNow("A"));
    EXPECT_EQ(tl::keptInstance<Manager>(e), next);
    EXPECT_NE(e.find("Manager of C"), nullptr);
    EXPECT_EQ(e.find("Manager of A"), nullptr);

    // Another engine keeps its own first.
    tl::EngineConfig otherConfig;
    otherConfig.scenes = std::make_unique<ManagedScenes>();
    Engine other(std::move(otherConfig));
    ASSERT_TRUE(other.loadSceneNow("B"));
    ASSERT_NE(tl::keptInstance<Manager>(other), nullptr);
    EXPECT_EQ(tl::keptInstance<Manager>(other)->gameObject().name(), "Manager of B");
    EXPECT_EQ(tl::keptInstance<Manager>(e), next);
}

}  // namespace
