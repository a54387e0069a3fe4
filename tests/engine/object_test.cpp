/*
 * Drives the engine from outside and checks when objects and components wake, start, update, go
 * quiet and are freed. Probe components write their hooks to a shared journal, and tests compare
 * what was written since the last `take()` with an exact list, so the order of hooks is part of
 * the contract. Changes of active state run hooks at once, while starts and updates wait for
 * `frame()`. Removal comes in two steps: the object reads absent immediately, and its memory goes
 * at the end of the frame. Later tests cover scene loads and the angle conversions that the
 * transforms rest on.
 */
#include "engine/core/object.hpp"

#include "engine/core/engine.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using tl::GameObject;
using tl::Quat;
using tl::Vec3;

// Every hook of every probe lands here as "<object>.<hook>".
std::vector<std::string> journal;
// Counted in the destructor, so a test can tell an object that merely reads absent from one whose
// memory has been given back.
int probesDestroyed = 0;

// Lines carry the object's name and not the component's, so objects whose hooks are to be told
// apart need different names.
void note(const tl::Component& c, const char* hook) { journal.push_back(c.gameObject().name() + "." + hook); }

// The two callbacks let a test create or remove objects from inside a hook, the moment at which
// the engine is walking its own lists.
struct Probe : tl::Component {
    int updates = 0;
    std::function<void(Probe&)> duringUpdate;
    std::function<void(Probe&)> onDisabled;

    ~Probe() override { ++probesDestroyed; }
    static void describe(tl::TypeBuilder<Probe>& t) { t.op("Ping", &Probe::Ping).op("Poke", &Probe::Poke); }
    void onCreate() override { note(*this, "awake"); }
    void onEnable() override { note(*this, "onEnable"); }
    void onDisable() override {
        note(*this, "onDisable");
        // Called after the line is written, so whatever the callback sets off appears later in the
        // journal than its cause.
        if (onDisabled) onDisabled(*this);
    }
    void onStart() override { note(*this, "start"); }
    void onUpdate() override {
        // Counted before the callback runs, so a callback that tests for `updates == 1` acts in
        // the first update.
        ++updates;
        note(*this, "update");
        if (duringUpdate) duringUpdate(*this);
    }

    int pings = 0;
    void Ping() { ++pings; }
    void Poke(int) {}
};

// A second kind with the same message, and one without it.
struct Echo : tl::Component {
    int pings = 0;
    static void describe(tl::TypeBuilder<Echo>& t) { t.op("Ping", &Echo::Ping); }
    void Ping() { ++pings; }
};
struct Mute : tl::Component {
    static void describe(tl::TypeBuilder<Mute>&) {}
};

// Switches its own object off while waking, as menu panels do.
struct SelfHider : tl::Component {
    static void describe(tl::TypeBuilder<SelfHider>&) {}
    void onCreate() override {
        note(*this, "awake");
        // Runs before `onEnable` is due, so the engine has to look at the active state again after
        // the wake hook and not rely on what it saw before.
        gameObject().setActive(false);
    }
    void onEnable() override { note(*this, "onEnable"); }
    void onDisable() override { note(*this, "onDisable"); }
    void onStart() override { note(*this, "start"); }
    void onUpdate() override { note(*this, "update"); }
};

// Creates a sibling under its parent when it is switched on.
struct SiblingMaker : tl::Component {
    static void describe(tl::TypeBuilder<SiblingMaker>&) {}
    void onEnable() override {
        // The parent's list of children grows while the engine may be walking it. The new object
        // carries no component, so it does not make siblings in turn.
        if (GameObject* p = gameObject().parent()) engine().createObject("made", p);
    }
};

class ObjectTest : public ::testing::Test {
protected:
    // The engine member is built before this body runs, so types may be registered after an engine
    // exists; they are looked up by name when a component is added. The body runs for each test,
    // so the same names are added again and again. The journal and the counter are globals and
    // must be reset here, or one test would read another's lines.
    ObjectTest() {
        tl::log::setEcho(false);
        tl::registry().add<Probe>("ObjectTest_Probe");
        tl::registry().add<Echo>("ObjectTest_Echo");
        tl::registry().add<Mute>("ObjectTest_Mute");
        tl::registry().add<SelfHider>("ObjectTest_SelfHider");
        tl::registry().add<SiblingMaker>("ObjectTest_SiblingMaker");
        journal.clear();
        probesDestroyed = 0;
    }
    // On an active object outside a build, adding the component already runs its wake and enable
    // hooks. Tests that care about later events call `take()` first to drop those lines.
    Probe& probe(GameObject& o) { return engine.addComponent<Probe>(o, "ObjectTest_Probe"); }
    // Empties the journal as it hands it over, so a check covers the hooks since the previous call
    // and nothing older.
    std::vector<std::string> take() { return std::exchange(journal, {}); }

    tl::Engine engine;
};

using Lines = std::vector<std::string>;

bool near(const Vec3& a, const Vec3& b, float eps = 1e-4f) { return glm::length(a - b) < eps; }
// A quaternion and its negative are the same rotation, so the sign of the dot product is dropped.
// For unit quaternions it is 1 when the rotations agree.
bool sameRotation(const Quat& a, const Quat& b, float eps = 1e-5f) {
    return std::abs(glm::dot(glm::normalize(a), glm::normalize(b))) > 1.0f - eps;
}

// --- Active in hierarchy ----------------------------------------------------

TEST_F(ObjectTest, ActiveOnlyWhenItselfAndEveryParentAreOn) {
    // The list holds the eight combinations of three flags, so no path through the hierarchy is
    // left to chance.
    struct Case { bool root, mid, leaf; };
    for (const Case c : {Case{true, true, true}, Case{false, true, true}, Case{true, false, true},
                         Case{true, true, false}, Case{false, false, true}, Case{false, true, false},
                         Case{true, false, false}, Case{false, false, false}}) {
        SCOPED_TRACE(::testing::Message() << c.root << c.mid << c.leaf);
        // A separate engine for each combination, so that its single frame updates this leaf
        // alone.
        tl::Engine e;
        GameObject& root = e.createObject("root");
        GameObject& mid = e.createObject("mid", &root);
        GameObject& leaf = e.createObject("leaf", &mid);
        Probe& p = e.addComponent<Probe>(leaf, "ObjectTest_Probe");
        root.setActive(c.root);
        mid.setActive(c.mid);
        leaf.setActive(c.leaf);
        EXPECT_EQ(root.activeInHierarchy(), c.root);
        EXPECT_EQ(mid.activeInHierarchy(), c.root && c.mid);
        EXPECT_EQ(leaf.activeInHierarchy(), c.root && c.mid && c.leaf);
        // The object's own flag is kept apart from the state it inherits: with the root off and
        // the leaf on, this stays true while `activeInHierarchy` is false.
        EXPECT_EQ(leaf.activeSelf(), c.leaf);
        EXPECT_EQ(p.isActiveAndEnabled(), c.root && c.mid && c.leaf);
        e.frame();
        EXPECT_EQ(p.updates, c.root && c.mid && c.leaf ? 1 : 0);
        // Switching everything back on brings the leaf back whatever the path.
        root.setActive(true);
        mid.setActive(true);
        leaf.setActive(true);
        EXPECT_TRUE(p.isActiveAndEnabled());
    }
}

TEST_F(ObjectTest, ReparentingUnderAnInactiveParentDeactivates) {
    GameObject& off = engine.createObject("off");
    off.setActive(false);
    GameObject& child = engine.createObject("child");
    GameObject& grandchild = engine.createObject("grandchild", &child);
    probe(grandchild);
    take();

    // Moving the parent of the probe's object is enough to trigger the hook two levels down,
    // though neither moved object had its own flag changed.
    child.setParent(&off);
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_FALSE(grandchild.activeInHierarchy());
    EXPECT_EQ(take(), Lines{"grandchild.onDisable"});

    // A null parent makes the object a root. The probe is enabled again but not woken again, since
    // waking happens once in its life.
    child.setParent(nullptr);
    EXPECT_TRUE(grandchild.activeInHierarchy());
    EXPECT_EQ(take(), Lines{"grandchild.onEnable"});

    // Created under an inactive parent: inactive from the start, no hooks.
    GameObject& late = engine.createObject("late", &off);
    probe(late);
    EXPECT_FALSE(late.activeInHierarchy());
    EXPECT_TRUE(take().empty());
}

// --- Hooks ------------------------------------------------------------------

TEST_F(ObjectTest, HooksOfOneComponentInOrder) {
    GameObject& o = engine.createObject("o");
    probe(o);
    EXPECT_EQ(take(), (Lines{"o.awake", "o.onEnable"}));
    engine.frame();
    EXPECT_EQ(take(), (Lines{"o.start", "o.update"}));
    engine.frame();
    EXPECT_EQ(take(), Lines{"o.update"});

    o.setActive(false);
    EXPECT_EQ(take(), Lines{"o.onDisable"});
    engine.frame();
    EXPECT_TRUE(take().empty());

    o.setActive(true);
    EXPECT_EQ(take(), Lines{"o.onEnable"});  // no second awake
    engine.frame();
    EXPECT_EQ(take(), Lines{"o.update"});    // no second start

    // Switches the component while its object stays active. The hooks are the same as for
    // switching the object, so a component cannot tell the two apart by them.
    o.getComponent<Probe>()->setEnabled(false);
    EXPECT_EQ(take(), Lines{"o.onDisable"});
    engine.frame();
    EXPECT_TRUE(take().empty());
    o.getComponent<Probe>()->setEnabled(true);
    engine.frame();
    EXPECT_EQ(take(), (Lines{"o.onEnable", "o.update"}));
}

TEST_F(ObjectTest, ComponentOnAnInactiveObjectWakesWhenFirstActivated) {
    GameObject& parent = engine.createObject("parent");
    parent.setActive(false);
    GameObject& o = engine.createObject("o", &parent);
    GameObject& self = engine.createObject("self");
    self.setActive(false);
    probe(o);
    probe(self);
    // Frames go by without a single hook: a component that has not been live yet is not woken by
    // time passing.
    for (int i = 0; i < 3; ++i) engine.frame();
    EXPECT_TRUE(take().empty());

    // `self` was created last but is switched on first, so it wakes first.
    self.setActive(true);
    parent.setActive(true);
    EXPECT_EQ(take(), (Lines{"self.awake", "self.onEnable", "o.awake", "o.onEnable"}));
    engine.frame();
    // Start follows the order of activation, update the order of creation.
    EXPECT_EQ(take(), (Lines{"self.start", "o.start", "o.update", "self.update"}));
}

TEST_F(ObjectTest, DeactivatedBeforeItsFirstFrameStartsOnceWhenBack) {
    GameObject& o = engine.createObject("o");
    probe(o);
    // The component is already waiting to start when it goes off. The frame that follows must pass
    // it over without losing or using up its start.
    o.setActive(false);
    engine.frame();
    // Off and on once more before the next frame: the component must not be put in the waiting
    // list twice, or `start` would show up twice below.
    o.setActive(true);
    o.setActive(false);
    o.setActive(true);
    take();
    engine.frame();
    engine.frame();
    EXPECT_EQ(take(), (Lines{"o.start", "o.update", "o.update"}));
}

TEST_F(ObjectTest, WaitingToStartKeepsTheOrderTheyFirstBecameLive) {
    GameObject& a = engine.createObject("a");
    GameObject& b = engine.createObject("b");
    probe(a);
    probe(b);
    a.setActive(false);
    b.setActive(false);
    for (int i = 0; i < 3; ++i) engine.frame();
    // Switched on in reverse, yet `a` starts first: both kept the places they took when they first
    // became live. This differs from objects created inactive, which take their place when they
    // are first switched on.
    b.setActive(true);
    a.setActive(true);
    take();
    engine.frame();
    EXPECT_EQ(take(), (Lines{"a.start", "b.start", "a.update", "b.update"}));
}

TEST_F(ObjectTest, AwakeThatHidesItsObjectGetsNoEnableOrDisable) {
    GameObject& o = engine.createObject("o");
    engine.addComponent(o, "ObjectTest_SelfHider");
    EXPECT_FALSE(o.activeSelf());
    EXPECT_EQ(take(), Lines{"o.awake"});
    engine.frame();
    EXPECT_TRUE(take().empty());

    // The wake hook has been used up, so this goes straight to enable. If it ran again the object
    // would hide itself once more and could not be shown.
    o.setActive(true);
    engine.frame();
    EXPECT_EQ(take(), (Lines{"o.onEnable", "o.start", "o.update"}));
}

TEST_F(ObjectTest, BuildDefersHooksUntilItEnds) {
    engine.beginBuild();
    GameObject& a = engine.createObject("a");
    GameObject& b = engine.createObject("b");
    probe(a);
    probe(b);
    GameObject& hidden = engine.createObject("hidden");
    probe(hidden);
    // Switched off before the build ends, so it is passed over and gets no wake hook, although it
    // was active when the probe was added.
    hidden.setActive(false);
    EXPECT_TRUE(take().empty());
    // Objects are finished one at a time: `a` is woken and enabled before `b` is woken.
    engine.endBuild();
    EXPECT_EQ(take(), (Lines{"a.awake", "a.onEnable", "b.awake", "b.onEnable"}));
}

TEST_F(ObjectTest, CreatedDuringUpdateWaitsForTheNextFrameAndAllUpdateInCreationOrder) {
    GameObject& a = engine.createObject("a");
    Probe& spawner = probe(a);
    spawner.duringUpdate = [this](Probe& self) {
        // Without this guard a new pair would be made in each frame, and the lists below would not
        // hold.
        if (self.updates != 1) return;
        probe(engine.createObject("b"));
        probe(engine.createObject("c"));
    };
    take();
    engine.frame();
    // New objects are woken and enabled right there, inside the update of `a`, but get no start or
    // update until the next frame.
    EXPECT_EQ(take(), (Lines{"a.start", "a.update", "b.awake", "b.onEnable", "c.awake", "c.onEnable"}));
    engine.frame();
    EXPECT_EQ(take(), (Lines{"b.start", "c.start", "a.update", "b.update", "c.update"}));

    // A slot freed by a removal and reused does not move the new one forward.
    engine.remove(*engine.find("b"));
    // Runs the frame that frees the slot of "b". Without it "d" could not take that slot and the
    // check on order would prove nothing.
    engine.frame();
    probe(engine.createObject("d"));
    take();
    engine.frame();
    EXPECT_EQ(take(), (Lines{"d.start", "a.update", "c.update", "d.update"}));
}

TEST_F(ObjectTest, ObjectCreatedInUpdateGetsNoGuiPassBeforeStart) {
    struct Drawer : tl::Component {
        static void describe(tl::TypeBuilder<Drawer>&) {}
        void onStart() override { note(*this, "start"); }
        void onGUI() override { note(*this, "onGUI"); }
    };
    tl::registry().add<Drawer>("ObjectTest_Drawer");
    Probe& spawner = probe(engine.createObject("a"));
    spawner.duringUpdate = [this](Probe& self) {
        // Made in the middle of a frame, after that frame's starts are over. Drawing it in the
        // same frame would call `onGUI` on a component that has not started.
        if (self.updates == 1) engine.addComponent(engine.createObject("ui"), "ObjectTest_Drawer");
    };
    engine.frame();
    engine.frame();
    const Lines lines = take();
    // Gives the position of a line's first appearance, or the size of the list when it is absent.
    // The assertion below rules out an absent start before positions are compared.
    const auto at = [&](const std::string& s) { return std::find(lines.begin(), lines.end(), s) - lines.begin(); };
    ASSERT_NE(at("ui.start"), static_cast<long>(lines.size()));
    EXPECT_LT(at("ui.start"), at("ui.onGUI"));
}

// --- Finding ----------------------------------------------------------------

TEST_F(ObjectTest, FindByTagAndTypeSeesActiveObjectsOnlyInCreationOrder) {
    GameObject& first = engine.createObject("first");
    GameObject& gone = engine.createObject("gone");
    GameObject& hidden = engine.createObject("hidden");
    for (GameObject* o : {&first, &gone, &hidden}) o->setTag("Deer");
    hidden.setActive(false);
    engine.remove(first);
    // Frees the slot of "first", which sets up the case where slot order and creation order
    // disagree.
    engine.frame();
    // "late" takes first's freed slot, yet was created after "gone".
    GameObject& late = engine.createObject("late");
    late.setTag("Deer");
    EXPECT_EQ(engine.findAllWithTag("Deer"), (std::vector<GameObject*>{&gone, &late}));
    EXPECT_EQ(engine.findWithTag("Deer"), &gone);
    gone.setActive(false);
    EXPECT_EQ(engine.findWithTag("Deer"), &late);
    EXPECT_EQ(engine.findWithTag("Bear"), nullptr);

    // By component type: inactive, disabled and removed ones are skipped.
    const tl::ComponentType& type = *tl::registry().find("ObjectTest_Probe");
    GameObject& off = engine.createObject("off");
    probe(off);
    off.setActive(false);
    GameObject& disabled = engine.createObject("disabled");
    probe(disabled).setEnabled(false);
    GameObject& removed = engine.createObject("removed");
    probe(removed);
    engine.remove(removed);
    // Three probes exist here, one on an inactive object, one disabled and one removed, and none
    // of them may be found.
    EXPECT_EQ(engine.findObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(engine.findObjectOfType(type), nullptr);
    GameObject& on = engine.createObject("on");
    Probe& live = probe(on);
    EXPECT_EQ(engine.findObjectOfType<Probe>(), &live);
    EXPECT_EQ(engine.findObjectOfType(type), &live);

    // The answer follows every change of what is active, however it comes.
    GameObject& holder = engine.createObject("holder");
    GameObject& held = engine.createObject("held", &holder);
    Probe& inHeld = probe(held);
    Probe& offProbe = *off.getComponent<Probe>();
    Probe& disabledProbe = *disabled.getComponent<Probe>();
    Probe* added = nullptr;
    // `want` points to a pointer because the probe of the "one added" step does not exist until
    // that step has run. It is read after `act()`; a plain pointer would have been copied as null.
    struct Step { const char* what; std::function<void()> act; Probe* const* want; };
    Probe* const none = nullptr;
    Probe* const inHeldP = &inHeld, *const offP = &offProbe, *const disabledP = &disabledProbe;
    // The steps build on each other, and the answer is the earliest created probe that is live.
    // Creation order is off, disabled, on, held, new. So "off" wins as soon as it is switched on,
    // enabling "disabled" behind it changes nothing, and "held" takes over from "new" when its
    // parent returns.
    const Step steps[] = {
        {"the found one switched off", [&] { on.setActive(false); }, &inHeldP},
        {"an earlier one switched on", [&] { off.setActive(true); }, &offP},
        {"an earlier one enabled", [&] { disabledProbe.setEnabled(true); }, &offP},
        {"the found one disabled", [&] { offProbe.setEnabled(false); }, &disabledP},
        {"the found one removed", [&] { engine.remove(disabled); }, &inHeldP},
        {"its parent switched off", [&] { holder.setActive(false); }, &none},
        {"one added", [&] { added = &probe(engine.createObject("new")); }, &added},
        {"the parent back on", [&] { holder.setActive(true); }, &inHeldP},
    };
    // Both ways of asking are checked after each step, so an answer remembered from an earlier
    // step would show up in either.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        Probe* want = *step.want;
        EXPECT_EQ(engine.findObjectOfType<Probe>(), want);
        EXPECT_EQ(engine.findObjectOfType(type), want);
    }
}

TEST_F(ObjectTest, FindByPathAndChild) {
    GameObject& world = engine.createObject("World");
    GameObject& camp = engine.createObject("Camp", &world);
    GameObject& tent = engine.createObject("Tent", &camp);
    GameObject& canvas1 = engine.createObject("Canvas");
    // Two roots share the name, and the panel is under the second. The bare name gives the first,
    // while "Canvas/Panel" has to go on past the first when it finds no such child there.
    GameObject& canvas2 = engine.createObject("Canvas");
    GameObject& panel = engine.createObject("Panel", &canvas2);
    camp.setActive(false);  // find sees inactive objects too

    struct Case { const char* path; GameObject* want; };
    // A bare name is found at any depth, so "Tent" works. A path with a slash begins at a root, so
    // "Camp/Tent" finds nothing although the tent is in the camp.
    for (const Case c : {Case{"World", &world}, Case{"World/Camp", &camp}, Case{"World/Camp/Tent", &tent},
                         Case{"Tent", &tent}, Case{"Canvas", &canvas1}, Case{"Canvas/Panel", &panel},
                         Case{"World/Tent", nullptr}, Case{"World/Camp/Tent/Peg", nullptr},
                         Case{"Nowhere", nullptr}, Case{"Camp/Tent", nullptr}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(engine.find(c.path), c.want);
    }
    EXPECT_EQ(world.findChild("Camp"), &camp);
    EXPECT_EQ(world.findChild("Tent"), nullptr);  // direct children only
    EXPECT_EQ(world.findPath("Camp/Tent"), &tent);
    EXPECT_EQ(camp.findPath("Tent"), &tent);

    // No frame runs before the checks: a removed object must drop out of the search at once,
    // though its memory is still there.
    engine.remove(tent);
    EXPECT_EQ(engine.find("World/Camp/Tent"), nullptr);
    EXPECT_EQ(camp.findChild("Tent"), nullptr);
    EXPECT_EQ(engine.find("Tent"), nullptr);
}

// --- Messages ---------------------------------------------------------------

TEST_F(ObjectTest, SendMessageReachesEveryComponentWithThatOperation) {
    GameObject& o = engine.createObject("o");
    Probe& p1 = probe(o);
    Echo& e = engine.addComponent<Echo>(o, "ObjectTest_Echo");
    engine.addComponent(o, "ObjectTest_Mute");
    Probe& p2 = probe(o);
    // The result counts the components reached: two probes and one echo. The mute component has no
    // such operation and is passed over without an error.
    EXPECT_EQ(o.sendMessage("Ping"), 3);
    EXPECT_EQ(p1.pings, 1);
    EXPECT_EQ(p2.pings, 1);
    EXPECT_EQ(e.pings, 1);
    EXPECT_EQ(o.sendMessage("Pong"), 0);
    EXPECT_EQ(o.sendMessage("Poke"), 0);  // takes an argument, so no message reaches it
    // Neither the unknown name nor the operation with an argument called anything, so the total is
    // still the three from the first message.
    EXPECT_EQ(p1.pings + p2.pings + e.pings, 3);
    EXPECT_EQ(engine.createObject("empty").sendMessage("Ping"), 0);
}

// --- Transform --------------------------------------------------------------

TEST_F(ObjectTest, WorldPoseThroughRotatedScaledParents) {
    GameObject& top = engine.createObject("top");
    top.setLocalPosition({0, 5, 0});
    top.setLocalScale({3, 3, 3});
    GameObject& parent = engine.createObject("parent", &top);
    parent.setLocalPosition({1, 0, 0});
    parent.setLocalRotation(tl::quatFromEulerDegrees({0, 90, 0}));
    parent.setLocalScale({2, 1, 1});
    GameObject& child = engine.createObject("child", &parent);
    child.setLocalPosition({1, 0, 0});
    child.setLocalRotation(tl::quatFromEulerDegrees({0, 90, 0}));

    // A yaw of 90 turns +x into -z; each scale applies in its own object's frame.
    EXPECT_TRUE(near(parent.position(), {3, 5, 0}));
    // Traced from the inside out: (1, 0, 0) scaled by the parent's (2, 1, 1) is (2, 0, 0), the yaw
    // turns it to (0, 0, -2), the top's scale of 3 makes it (0, 0, -6), and the parent's world
    // position (3, 5, 0) is added.
    EXPECT_TRUE(near(child.position(), {3, 5, -6})) << child.position().x << " " << child.position().z;
    EXPECT_TRUE(sameRotation(child.rotation(), tl::quatFromEulerDegrees({0, 180, 0})));
    EXPECT_TRUE(near(child.forward(), {0, 0, -1}));

    // Setting world values goes back through the same chain.
    child.setPosition({0, 2, 0});
    EXPECT_TRUE(near(child.position(), {0, 2, 0}));
    // The same chain backwards: (0, 2, 0) less (3, 5, 0) is (-3, -3, 0), divided by 3 is (-1, -1,
    // 0), and turned back by the yaw is (0, -1, -1). The parent's scale of 2 acts on x, which is 0
    // by then.
    EXPECT_TRUE(near(child.localPosition(), {0, -1, -1}));
    child.setRotation(tl::quatFromEulerDegrees({10, 20, 30}));
    EXPECT_TRUE(sameRotation(child.rotation(), tl::quatFromEulerDegrees({10, 20, 30})));
}

TEST_F(ObjectTest, SetParentKeepsWorldPose) {
    GameObject& a = engine.createObject("a");
    a.setLocalPosition({4, 1, -2});
    a.setLocalRotation(tl::quatFromEulerDegrees({0, 90, 0}));
    a.setLocalScale({2, 2, 2});
    GameObject& b = engine.createObject("b", &a);
    b.setLocalPosition({0, 0, 3});
    b.setLocalScale({0.5f, 1, 1});
    GameObject& o = engine.createObject("o");
    o.setPosition({1, 2, 3});
    o.setRotation(tl::quatFromEulerDegrees({15, 30, 45}));

    const Vec3 pos = o.position();
    const Quat rot = o.rotation();
    // Goes in and out of nested, turned and scaled parents and through the root, comparing with
    // the first pose each time so that small errors cannot add up unseen. The cast gives the null
    // the same type as the other entries, which the list needs.
    for (GameObject* p : {&b, &a, static_cast<GameObject*>(nullptr), &b}) {
        o.setParent(p);
        EXPECT_EQ(o.parent(), p);
        EXPECT_TRUE(near(o.position(), pos));
        EXPECT_TRUE(sameRotation(o.rotation(), rot));
    }
    // A cycle is refused.
    a.setParent(&o);
    EXPECT_EQ(a.parent(), nullptr);
}

// --- Removal ----------------------------------------------------------------

TEST_F(ObjectTest, RemovedObjectReadsAbsentAtOnceAndIsFreedAtFrameEnd) {
    GameObject& o = engine.createObject("o");
    GameObject& kid = engine.createObject("kid", &o);
    probe(o);
    probe(kid);
    const tl::ObjectRef ref = o.ref(), kidRef = kid.ref();
    // Handles are taken for the child as well, since removing the parent must make the whole
    // subtree read absent.
    const tl::Ref<Probe> comp = o.getRef<Probe>(), kidComp = kid.getRef<Probe>();
    engine.frame();
    take();

    engine.remove(o);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(kidRef);
    EXPECT_EQ(comp.get(), nullptr);
    EXPECT_EQ(kidComp.get(), nullptr);
    EXPECT_EQ(engine.find("o"), nullptr);
    EXPECT_EQ(engine.find("kid"), nullptr);
    EXPECT_TRUE(engine.roots().empty());
    // Children are disabled before their parent, so a child's hook still runs while the parent has
    // not been told.
    EXPECT_EQ(take(), (Lines{"kid.onDisable", "o.onDisable"}));
    EXPECT_EQ(probesDestroyed, 0);  // memory stays until the frame ends

    // The destructors run here, without any further hook in the journal.
    engine.frame();
    EXPECT_EQ(probesDestroyed, 2);
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(engine.components().empty());

    // The freed slot goes to the next object; the old handles stay absent.
    GameObject& next = engine.createObject("next");
    probe(next);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(kidRef);
    EXPECT_EQ(comp.get(), nullptr);
    // Compares the handles and not just what they resolve to: a new object in the old slot must
    // not pass for the old one.
    EXPECT_FALSE(ref == next.ref());
    EXPECT_EQ(next.ref().get(), &next);
}

// Handles made of an object already removed, or of a child made under a
// removed parent, read absent too, and never reach the slot's next object.
TEST_F(ObjectTest, HandleTakenAfterRemovalReadsAbsent) {
    GameObject& o = engine.createObject("o");
    engine.remove(o);
    // Creating under a removed parent still returns an object that can be used until the frame
    // ends, but it counts as removed from birth.
    GameObject& lateKid = engine.createObject("lateKid", &o);
    const tl::ObjectRef late = o.ref(), kid = lateKid.ref();
    EXPECT_FALSE(late);
    EXPECT_FALSE(kid);
    engine.frame();
    // The frame has freed two slots and these two objects may take them. The old handles must stay
    // absent even then, instead of resolving to `a` or `b`.
    GameObject& a = engine.createObject("a");
    GameObject& b = engine.createObject("b");
    EXPECT_FALSE(late);
    EXPECT_FALSE(kid);
    EXPECT_EQ(a.ref().get(), &a);
    EXPECT_EQ(b.ref().get(), &b);
}

TEST(ObjectRefTest, HandleOutlivingItsEngineReadsAbsent) {
    // A class-wide handle (a singleton, say) can outlive the engine that made it.
    tl::ObjectRef kept;
    {
        tl::Engine first;
        kept = first.createObject("singleton").ref();
        EXPECT_TRUE(kept);
    }
    EXPECT_FALSE(kept);
    tl::Engine second;  // may take the same address; the handle must not wake
    second.createObject("other");
    EXPECT_FALSE(kept);
}

TEST_F(ObjectTest, RemovingOnlyAChildLeavesTheParent) {
    GameObject& o = engine.createObject("o");
    GameObject& a = engine.createObject("a", &o);
    GameObject& b = engine.createObject("b", &o);
    engine.remove(a);
    engine.frame();
    // The list of children is read after the frame, when `a` has been freed, so a pointer left
    // behind would show here.
    EXPECT_EQ(o.children(), std::vector<GameObject*>{&b});
    EXPECT_EQ(engine.find("o/b"), &b);
}

TEST_F(ObjectTest, RemoveAfterSecondsOfGameTime) {
    GameObject& o = engine.createObject("o");
    probe(o);
    const tl::ObjectRef ref = o.ref();
    engine.remove(o, 5.0f);
    EXPECT_TRUE(ref);
    engine.stepSeconds(2.0);
    engine.setTimeScale(0.0f);
    for (int i = 0; i < 1000; ++i) engine.frame();  // stopped time does not count
    EXPECT_TRUE(ref);
    engine.setTimeScale(1.0f);
    // Two seconds are already 120 frames at 60 a second. With these 179 the count is 299, one
    // short of 300, so the removal may not have happened yet.
    for (int i = 0; i < 179; ++i) engine.frame();
    EXPECT_TRUE(ref) << engine.time().time;
    engine.frame();  // 300 frames of game time: 5 s
    EXPECT_FALSE(ref);

    // Removed by hand first: the delayed removal finds nothing to do.
    GameObject& p = engine.createObject("p");
    // Two removals are set for one object. The immediate one wins, and the later one must cope
    // with its target being gone when its time comes.
    engine.remove(p, 1.0f);
    engine.remove(p);
    engine.stepSeconds(2.0);
    EXPECT_EQ(engine.find("p"), nullptr);
}

TEST_F(ObjectTest, RemovalDuringAnotherUpdateIsSafe) {
    GameObject& before = engine.createObject("before");
    GameObject& killer = engine.createObject("killer");
    GameObject& after = engine.createObject("after");
    GameObject& afterKid = engine.createObject("afterKid", &after);
    probe(before);
    Probe& pk = probe(killer);
    probe(after);
    probe(afterKid);
    // Gets the starts out of the way, so that the frame under test holds updates and removals
    // alone.
    engine.frame();
    // Covers the three positions an object can have in the walk: already updated, still to come,
    // and the one being updated now.
    pk.duringUpdate = [this](Probe& self) {
        engine.remove(*engine.find("before"));
        engine.remove(*engine.find("after"));
        // The component removes itself while its own callback is running. That works because its
        // memory is kept until the end of the frame, so the callback can go on and create another
        // object.
        engine.remove(self.gameObject());
        // A new object in the same frame must not land on a slot still in use.
        probe(engine.createObject("fresh"));
    };
    take();
    engine.frame();
    // "before" had run already; "after" and its child get no update once removed.
    EXPECT_EQ(take(), (Lines{"before.update", "killer.update", "before.onDisable", "afterKid.onDisable",
                             "after.onDisable", "killer.onDisable", "fresh.awake", "fresh.onEnable"}));
    // The three objects removed by name or by themselves, plus the child of "after", which went
    // with its parent.
    EXPECT_EQ(probesDestroyed, 4);
    engine.frame();
    EXPECT_EQ(take().back(), "fresh.update");
    ASSERT_EQ(engine.roots().size(), 1u);
    EXPECT_EQ(engine.roots()[0]->name(), "fresh");
}

TEST_F(ObjectTest, ChildrenMadeWhileTheParentGoesAwayGoWithIt) {
    GameObject& o = engine.createObject("o");
    Probe& p = probe(o);
    // Adds a child while the removal of its parent is under way. A walk that had listed the
    // children beforehand would miss it and leave it behind without a parent.
    p.onDisabled = [this](Probe& self) { engine.createObject("debris", &self.gameObject()); };
    engine.remove(o);
    engine.frame();
    EXPECT_EQ(engine.find("debris"), nullptr);

    GameObject& q = engine.createObject("q");
    engine.remove(q);
    const tl::ObjectRef late = engine.createObject("late", &q).ref();
    EXPECT_FALSE(late);
    GameObject& r = engine.createObject("r");
    // `r` was a live root of its own. Moving it under a removed parent takes it into the same
    // fate, just as creating "late" there does.
    r.setParent(&q);
    engine.frame();
    EXPECT_EQ(engine.find("late"), nullptr);
    EXPECT_EQ(engine.find("r"), nullptr);
}

TEST_F(ObjectTest, HooksThatAddSiblingsWhileAParentSwitchesAreSafe) {
    GameObject& parent = engine.createObject("parent");
    // Adding the component to an active object already makes one sibling for each kid, so the
    // count below is taken after that first round.
    for (int i = 0; i < 8; ++i) engine.addComponent(engine.createObject("kid", &parent), "ObjectTest_SiblingMaker");
    const size_t before = parent.children().size();
    parent.setActive(false);
    // Eight hooks add to the list of children while it is being walked. The objects made on the
    // way must come out active as well, which the last loop checks.
    parent.setActive(true);
    EXPECT_GT(parent.children().size(), before);
    for (GameObject* c : parent.children()) EXPECT_TRUE(c->activeInHierarchy());
}

// --- Scenes and keepAlive ---------------------------------------------------

class FakeScenes : public tl::SceneSource {
public:
    // The position in this list is a scene's index, so "Second" is 1 and `loadScene(0)` means
    // "First".
    const std::vector<std::string>& buildOrder() const override { return order_; }
    // A refusal is an empty function with the reason in `error`. On success nothing is built yet:
    // the returned function does that later, and it holds its own copy of `name` because the
    // argument may be gone by then.
    std::function<void(tl::Engine&)> prepare(const std::string& name, std::string& error) override {
        if (name == "Broken") {
            error = "refused";
            return {};
        }
        return [name](tl::Engine& e) {
            GameObject& o = e.createObject(name + "Thing");
            e.addComponent(o, "ObjectTest_Probe");
        };
    }
    GameObject* instantiate(tl::Engine&, const tl::TemplateData&) override { return nullptr; }

private:
    std::vector<std::string> order_{"First", "Second", "Broken"};
};

TEST_F(ObjectTest, KeepAliveObjectsSurviveASceneLoad) {
    tl::EngineConfig config;
    config.scenes = std::make_unique<FakeScenes>();
    // The configuration owns the scene source through a unique pointer, so it has to be moved into
    // the engine.
    tl::Engine e(std::move(config));
    ASSERT_TRUE(e.loadSceneNow("First"));
    GameObject& keeper = e.createObject("Keeper");
    GameObject& kept = e.createObject("Kept", &keeper);
    Probe& kp = e.addComponent<Probe>(kept, "ObjectTest_Probe");
    e.keepAlive(keeper);
    GameObject& loose = e.createObject("Loose");
    e.keepAlive(e.createObject("Child", &loose));  // not a root: refused
    const tl::ObjectRef firstThing = e.find("FirstThing")->ref();
    e.frame();
    take();

    // Just asks for the load. The old scene stays until the next frame, so code that calls this
    // from a hook does not lose its own object beneath it.
    e.loadScene("Second");
    EXPECT_TRUE(e.hasPendingLoad());
    e.frame();
    EXPECT_EQ(e.sceneName(), "Second");
    EXPECT_EQ(e.sceneIndex(), 1);
    EXPECT_FALSE(firstThing);
    EXPECT_EQ(e.find("Loose"), nullptr);
    EXPECT_EQ(e.find("Keeper/Kept"), &kept);
    EXPECT_NE(e.find("SecondThing"), nullptr);
    // One update from the frame before the load and one from the frame that did it: a kept object
    // misses no frame and gets no extra one.
    EXPECT_EQ(kp.updates, 2);
    const Lines lines = take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Kept.awake"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Kept.start"), 0);

    // A refused scene leaves the current one in place.
    EXPECT_FALSE(e.loadSceneNow("Broken"));
    // The source above would accept this name; it is refused because it is not in the build order.
    // "Broken" is the opposite case, listed but turned down by the source.
    EXPECT_FALSE(e.loadSceneNow("Missing"));
    EXPECT_EQ(e.sceneName(), "Second");
    EXPECT_NE(e.find("SecondThing"), nullptr);
    e.loadScene(0);
    e.frame();
    EXPECT_EQ(e.sceneName(), "First");
    EXPECT_EQ(e.find("Keeper/Kept"), &kept);
}

// --- Math -------------------------------------------------------------------

TEST(MathTest, EulerRoundTrip) {
    // Angles outside the gimbal band come back as given (in 0..360).
    const Vec3 plain[] = {{0, 0, 0},     {10, 20, 30},    {-30, 45, -60}, {80, 170, -170}, {-85, 359, 1},
                          {45, -90, 180}, {89.0f, 10, 20}, {0, 0, 270},    {0, 270, 0},     {-0.00001f, 0, 0}};
    for (const Vec3& e : plain) {
        SCOPED_TRACE(::testing::Message() << e.x << " " << e.y << " " << e.z);
        const Vec3 back = tl::eulerDegrees(tl::quatFromEulerDegrees(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            // The tiny negative pitch in the list is there for this bound: adding 360 to -0.00001
            // rounds to exactly 360 in a float, which is outside the range.
            EXPECT_LT(back[i], 360.0f);
            // Compares angles around the circle. For -30 given and 330 returned this is fmod(1080,
            // 360) = 0. The 720 keeps the value positive before `fmod`, and taking the smaller of
            // `d` and 360 - `d` accepts a result that lands just below a full turn.
            const float d = std::fmod(back[i] - e[i] + 720.0f, 360.0f);
            EXPECT_LT(std::min(d, 360.0f - d), 2e-3f) << "axis " << i << " got " << back[i];
        }
    }
    // At and near pitch ±90 only the rotation itself is sure to come back.
    const Vec3 gimbal[] = {{90, 30, 0},   {90, 30, 40},   {-90, 10, 20},  {270, 0, 0},     {89.99f, 10, 20},
                           {89.9f, 50, 60}, {89.5f, 10, 20}, {-89.8f, 200, 15}, {90.2f, 5, 5}, {120, 30, 60}};
    for (const Vec3& e : gimbal) {
        SCOPED_TRACE(::testing::Message() << e.x << " " << e.y << " " << e.z);
        const Quat q = tl::quatFromEulerDegrees(e);
        const Vec3 back = tl::eulerDegrees(q);
        // The rotation left over between the two; it is the identity when the angles describe the
        // same one. Angles are not compared here, since near the pole yaw and roll turn about
        // almost the same axis, and {120, 30, 60} may as well come back as {60, 210, 240}.
        const Quat d = glm::inverse(q) * tl::quatFromEulerDegrees(back);
        // The angle of that leftover. The absolute value treats a quaternion and its negative
        // alike, and `atan2` stays exact for tiny angles, where an arc cosine of `w` would lose
        // its digits.
        const float err = glm::degrees(2.0f * std::atan2(glm::length(Vec3{d.x, d.y, d.z}), std::abs(d.w)));
        EXPECT_LT(err, 1e-3f) << back.x << " " << back.y << " " << back.z;
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
}

// Fixes the signs of the axes. The expected positions in the transform tests above rest on yaw
// taking +x to -z, so a change of convention shows up here in its simplest form.
TEST(MathTest, YawOfNinetyFacesPlusX) {
    const Quat q = tl::quatFromEulerDegrees({0, 90, 0});
    EXPECT_TRUE(near(q * tl::kForward, {1, 0, 0}));
    EXPECT_TRUE(near(q * Vec3{1, 0, 0}, {0, 0, -1}));
    // Pitch positive looks down (towards -y), roll keeps forward.
    EXPECT_TRUE(near(tl::quatFromEulerDegrees({90, 0, 0}) * tl::kForward, {0, -1, 0}));
    EXPECT_TRUE(near(tl::quatFromEulerDegrees({0, 0, 90}) * tl::kForward, tl::kForward));
}

}  // namespace
