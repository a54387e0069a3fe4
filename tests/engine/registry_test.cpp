/*
 * Tests a component registry by name: a test component describes its fields and operations once,
 * and the tests then reach them through JSON values. Most class-wide fields are statics shared by
 * the whole process, while two live in a service of each engine, so tests that change the statics
 * use resetShared to get back to known values. Refusals get the closest attention: a bad write or
 * call must return false, give a reason and leave its target alone. The last test uses its own
 * component for operations that share a name.
 */
#include "engine/core/registry.hpp"

#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tl::FieldKind;
using tl::Json;

// Class-wide state kept per engine.
struct TunableState {
    // An engine that nobody has written to must read 3 here, whatever other engines hold.
    int lives = 3;
    std::string hint;
};
// Handed to shared() as the accessor for lives and hint, so the registry finds the storage from
// the engine passed to a read or write.
TunableState& tunableState(tl::Engine& e) { return e.service<TunableState>(); }

// The operations only record what reached them, so a test can tell a call that ran from one that
// was refused and can check the converted arguments.
struct Tunable : tl::Component {
    // Class-wide fields, at their program-start values.
    static inline int count = 7;
    // 2.5 is exact in binary, so the tests compare it for equality without a tolerance.
    static inline float speed = 2.5f;
    static inline std::string title = "Hunt";
    static inline bool gameover = false;
    static inline tl::Vec3 spawn{1, 2, 3};
    static inline std::vector<int> levels{1, 2};
    // Refers to nothing at first. The reset test points it at an object of a local engine, and the
    // reset clears it before that engine goes away.
    static inline tl::ObjectRef player;
    static inline tl::SoundRef music;

    // The one per-object field that is described. Writing it as a class-wide name must fail, as
    // the table of refused writes checks.
    int lastInt = 0;
    float lastFloat = 0;
    std::string lastText;
    bool lastFlag = false;
    // Raised once by each operation, so after being zeroed it reads 1 for an accepted call and 0
    // for a refused one.
    int calls = 0;

    // Describes ten shared values and three operations; the first test checks both counts, so an
    // addition here must be matched there. The last two shared entries take an accessor and a
    // member pointer instead of an address, because their storage depends on the engine.
    static void describe(tl::TypeBuilder<Tunable>& t) {
        t.field("lastInt", &Tunable::lastInt)
            .shared("count", &count)
            .shared("speed", &speed)
            .shared("title", &title)
            .shared("gameover", &gameover)
            .shared("spawn", &spawn)
            .shared("levels", &levels)
            .shared("player", &player)
            .shared("music", &music)
            .shared("lives", &tunableState, &TunableState::lives)
            .shared("hint", &tunableState, &TunableState::hint)
            .op("Set", &Tunable::Set)
            .op("Name", &Tunable::Name)
            .op("Ping", &Tunable::Ping);
    }
    void Set(int i, float f, std::string s, bool b) {
        ++calls;
        lastInt = i;
        lastFloat = f;
        lastText = std::move(s);
        lastFlag = b;
    }
    void Name(const std::string& s) {
        ++calls;
        lastText = s;
    }
    void Ping() { ++calls; }
};

// Tests that need Tunable come through here, so each can run alone or in any order. Adding the
// type again on each call relies on registration being idempotent.
tl::Registry& reg() {
    tl::log::setEcho(false);
    tl::registry().add<Tunable>("RegistryTest_Tunable");
    return tl::registry();
}

TEST(RegistryTest, RegistrationByNameIsIdempotent) {
    tl::Registry& r = reg();
    tl::ComponentType& again = r.add<Tunable>("RegistryTest_Tunable");
    EXPECT_EQ(&again, r.find("RegistryTest_Tunable"));
    // If a repeated add appended to the same lists, these would be at least 6 and 20.
    EXPECT_EQ(again.ops.size(), 3u);
    EXPECT_EQ(again.shared.size(), 10u);
    EXPECT_FALSE(again.hasUpdate);
    EXPECT_FALSE(again.hasGui);
    EXPECT_EQ(r.find("RegistryTest_Nope"), nullptr);
}

TEST(RegistryTest, ResetSharedRestoresProgramStartValues) {
    tl::Registry& r = reg();
    tl::Engine e;
    // Each static gets a value different from its initial one, so a field skipped by the reset
    // would show below.
    Tunable::count = 99;
    Tunable::speed = -1;
    Tunable::title = "Over";
    Tunable::gameover = true;
    Tunable::spawn = {9, 9, 9};
    Tunable::levels = {5};
    Tunable::player = e.createObject("p").ref();
    Tunable::music = tl::SoundRef{"theme"};
    r.resetShared();
    EXPECT_EQ(Tunable::count, 7);
    EXPECT_EQ(Tunable::speed, 2.5f);
    EXPECT_EQ(Tunable::title, "Hunt");
    EXPECT_FALSE(Tunable::gameover);
    EXPECT_EQ(Tunable::spawn, (tl::Vec3{1, 2, 3}));
    EXPECT_EQ(Tunable::levels, (std::vector<int>{1, 2}));
    EXPECT_EQ(Tunable::player, tl::ObjectRef{});
    EXPECT_TRUE(Tunable::music.empty());
}

TEST(RegistryTest, ReadAndWriteSharedByQualifiedName) {
    tl::Registry& r = reg();
    tl::Engine e;
    // Statics keep what an earlier test left in them, so reading 7 below depends on this reset.
    r.resetShared();
    Json v;
    ASSERT_TRUE(r.readShared(e, "RegistryTest_Tunable.count", v));
    EXPECT_EQ(v, 7);
    std::string error;
    ASSERT_TRUE(r.writeShared(e, "RegistryTest_Tunable.count", 12, error)) << error;
    EXPECT_EQ(Tunable::count, 12);
    ASSERT_TRUE(r.writeShared(e, "RegistryTest_Tunable.title", "Dusk", error)) << error;
    ASSERT_TRUE(r.readShared(e, "RegistryTest_Tunable.title", v));
    EXPECT_EQ(v, "Dusk");

    // Refused: nothing changes, and there is a reason.
    struct Case { const char* name; Json value; };
    // Covers wrong types, values out of range and names that don't resolve. 5000000000 is past the
    // int maximum of 2147483647, and 1e39 is past the float maximum of about 3.4e38. The lives and
    // hint rows send bad values down the per-engine path as well.
    const Case bad[] = {
        {"RegistryTest_Tunable.count", "12"},   {"RegistryTest_Tunable.count", 1.5},
        {"RegistryTest_Tunable.count", 5000000000LL}, {"RegistryTest_Tunable.count", -3000000000LL},
        {"RegistryTest_Tunable.count", nullptr}, {"RegistryTest_Tunable.speed", "fast"},
        {"RegistryTest_Tunable.speed", 1e39},   {"RegistryTest_Tunable.title", 3},
        {"RegistryTest_Tunable.gameover", "yes"}, {"RegistryTest_Tunable.spawn", Json::array({1, 2})},
        {"RegistryTest_Tunable.levels", Json::array({1, "2"})}, {"RegistryTest_Tunable.player", "p"},
        {"RegistryTest_Tunable.nope", 1},       {"RegistryTest_Nope.count", 1},
        {"RegistryTest_Tunablecount", 1},       {".count", 1},
        {"RegistryTest_Tunable.", 1},           {"", 1},
        {"RegistryTest_Tunable.lastInt", 1},    // a per-object field, not class-wide
        {"RegistryTest_Tunable.lives", "4"},    {"RegistryTest_Tunable.hint", 4},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(::testing::Message() << c.name << " = " << c.value.dump());
        Json before;
        // Some names in the table don't exist, so the first read may fail; what matters is that
        // the read after the refused write gives the same answer and the same value.
        const bool known = r.readShared(e, c.name, before);
        // The string is shared by all rows, and a message left from the previous one would satisfy
        // the check for a reason.
        error.clear();
        EXPECT_FALSE(r.writeShared(e, c.name, c.value, error));
        EXPECT_FALSE(error.empty());
        Json after;
        EXPECT_EQ(r.readShared(e, c.name, after), known);
        EXPECT_EQ(after, before);
    }
    for (const char* name : {"RegistryTest_Tunable.nope", "RegistryTest_Nope.count", "nodot", "RegistryTest_Tunable."}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(r.readShared(e, name, v));
    }
    // Still the values of the two accepted writes, so no refused row leaked into the statics.
    EXPECT_EQ(Tunable::count, 12);
    EXPECT_EQ(Tunable::title, "Dusk");
    r.resetShared();
}

// Per-engine fields: each engine has its own, a new one starts from the
// service's defaults, and resetting the process-wide ones leaves them alone.
TEST(RegistryTest, PerEngineSharedFieldsAreTheEnginesOwn) {
    tl::Registry& r = reg();
    tl::Engine a, b;
    std::string error;
    ASSERT_TRUE(r.writeShared(a, "RegistryTest_Tunable.lives", 9, error)) << error;
    ASSERT_TRUE(r.writeShared(a, "RegistryTest_Tunable.hint", "north", error)) << error;
    EXPECT_EQ(tunableState(a).lives, 9);
    EXPECT_EQ(tunableState(a).hint, "north");
    // Takes no engine, so it can only restore the statics; the 9 and "north" written to the first
    // engine must survive it.
    r.resetShared();
    Json v;
    struct Case { tl::Engine* engine; const char* name; Json value; };
    const Case cases[] = {
        {&a, "RegistryTest_Tunable.lives", 9}, {&a, "RegistryTest_Tunable.hint", "north"},
        {&b, "RegistryTest_Tunable.lives", 3}, {&b, "RegistryTest_Tunable.hint", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(r.readShared(*c.engine, c.name, v));
        EXPECT_EQ(v, c.value);
    }
    // Changes the second engine's state directly, past the registry, to show that the first still
    // reads its own 9.
    tunableState(b).lives = 1;
    ASSERT_TRUE(r.readShared(a, "RegistryTest_Tunable.lives", v));
    EXPECT_EQ(v, 9);
    // Created after both other engines were changed, so reading 3 shows that the defaults come
    // from TunableState and not from an existing engine.
    tl::Engine fresh;
    ASSERT_TRUE(r.readShared(fresh, "RegistryTest_Tunable.lives", v));
    EXPECT_EQ(v, 3);
}

TEST(RegistryTest, OperationsCheckTheirArguments) {
    const tl::ComponentType& type = *reg().find("RegistryTest_Tunable");
    tl::Engine e;
    auto& t = e.addComponent<Tunable>(e.createObject("t"), "RegistryTest_Tunable");
    struct Case { const char* op; Json args; bool ok; };
    // A refused call must fail before the operation runs, whichever argument is wrong. 3.5 is no
    // int, and 5000000000 doesn't fit one, while a number in quotes is never converted. An
    // operation without arguments accepts both null and an empty array.
    const Case cases[] = {
        {"Set", Json::array({3, 2.5, "x", true}), true},
        {"Set", Json::array({-4, 1, "", false}), true},      // a whole number is a fine float
        {"Set", Json::array({3, 2.5, "x"}), false},          // too few
        {"Set", Json::array({3, 2.5, "x", true, 1}), false}, // too many
        {"Set", nullptr, false},
        {"Set", Json::array({"3", 2.5, "x", true}), false},
        {"Set", Json::array({3.5, 2.5, "x", true}), false},
        {"Set", Json::array({5000000000LL, 2.5, "x", true}), false},
        {"Set", Json::array({3, "2.5", "x", true}), false},
        {"Set", Json::array({3, 2.5, 4, true}), false},
        {"Set", Json::array({3, 2.5, "x", "true"}), false},
        {"Set", Json::array({3, 2.5, "x", nullptr}), false},
        {"Name", "deer", true},                                // one argument may stand alone
        {"Name", Json::array({"deer"}), true},
        {"Name", 5, false},
        {"Name", Json::array({"a", "b"}), false},
        {"Ping", nullptr, true},
        {"Ping", Json::array(), true},
        {"Ping", Json::array({1}), false},
        {"Ping", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.op << " " << c.args.dump());
        // The same component serves all rows, so the count has to start from zero each time.
        t.calls = 0;
        const tl::OpDesc* op = type.op(c.op);
        ASSERT_NE(op, nullptr);
        std::string error;
        EXPECT_EQ(op->call(t, c.args, error), c.ok);
        EXPECT_EQ(t.calls, c.ok ? 1 : 0);
        EXPECT_EQ(error.empty(), c.ok) << error;
    }
    std::string error;
    // The table leaves lastInt at -4, lastText at "deer" and lastFlag false, so the values checked
    // next can only come from this call.
    ASSERT_TRUE(type.op("Set")->call(t, Json::array({3, 2.5, "x", true}), error));
    EXPECT_EQ(t.lastInt, 3);
    EXPECT_EQ(t.lastFloat, 2.5f);
    EXPECT_EQ(t.lastText, "x");
    EXPECT_TRUE(t.lastFlag);
    EXPECT_EQ(type.op("Nope"), nullptr);
    EXPECT_EQ(type.op("Set")->arity, 4);
}

TEST(RegistryTest, PlainValuesRoundTrip) {
    bool b = false;
    int i = 0;
    float f = 0;
    std::string s;
    tl::Vec3 v3{0};
    tl::Quat q = tl::kIdentity;
    tl::Rect rect;
    std::vector<int> il;
    std::vector<float> fl;
    std::vector<std::string> sl;
    // The pointer is untyped, so each row must pair a kind with a variable of exactly that type;
    // the compiler can't catch a mismatch.
    struct Case { FieldKind kind; void* at; Json value; };
    // Fractions such as -0.375 and 300.5 are exact in a float and so can be compared for equality.
    // The two int rows are the ends of the range; the lower is written as a subtraction because
    // 2147483648 alone doesn't fit an int.
    const Case cases[] = {
        {FieldKind::Bool, &b, true},
        {FieldKind::Bool, &b, false},
        {FieldKind::Int, &i, -2147483647 - 1},
        {FieldKind::Int, &i, 2147483647},
        {FieldKind::Float, &f, -0.375},
        {FieldKind::String, &s, "Deer \"Stag\" ü"},
        {FieldKind::String, &s, ""},
        {FieldKind::Vec3, &v3, Json::array({1.5, -2, 1e6})},
        {FieldKind::Quat, &q, Json::array({10.0, 20.0, 30.0})},
        {FieldKind::Quat, &q, Json::array({350.0, 0.0, 180.0})},
        {FieldKind::Rect, &rect, Json::array({10, 20, 300.5, 40})},
        {FieldKind::IntList, &il, Json::array({3, -1, 0})},
        {FieldKind::IntList, &il, Json::array()},
        {FieldKind::FloatList, &fl, Json::array({0.5, 2})},
        {FieldKind::StringList, &sl, Json::array({"a", "", "c"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << tl::kindName(c.kind) << " " << c.value.dump());
        std::string error;
        ASSERT_TRUE(tl::writeValue(c.kind, c.at, c.value, error)) << error;
        const Json back = tl::readValue(c.kind, c.at);
        // Angles in degrees pass through a quaternion and back, which rounds, hence the tolerance.
        // 350 must return as 350 and not as the equal turn of -10.
        if (c.kind == FieldKind::Quat) {
            ASSERT_EQ(back.size(), 3u);
            for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(back[k].get<double>(), c.value[k].get<double>(), 1e-3);
        } else {
            EXPECT_EQ(back, c.value);
        }
    }
}

TEST(RegistryTest, BadValuesAreRefusedAndChangeNothing) {
    int i = 4;
    float f = 1.5f;
    bool b = true;
    std::string s = "keep";
    tl::Vec3 v3{1, 2, 3};
    tl::Quat q = tl::quatFromEulerDegrees({0, 45, 0});
    tl::Rect rect{1, 2, 3, 4};
    std::vector<int> il{1, 2};
    std::vector<std::string> sl{"a"};
    tl::ObjectRef ref;
    struct Case { FieldKind kind; void* at; Json value; };
    // 2147483648 is one past the int maximum, and 18446744073709551615 would become -1 if merely
    // cut down to 32 bits. In the list {"b", 2} the first element is good, so a writer that stored
    // elements as it went would leave "b" behind.
    const Case cases[] = {
        {FieldKind::Int, &i, 2.5},          {FieldKind::Int, &i, "4"},
        {FieldKind::Int, &i, 2147483648LL}, {FieldKind::Int, &i, 18446744073709551615ULL},
        {FieldKind::Float, &f, "1"},        {FieldKind::Float, &f, true},
        {FieldKind::Float, &f, -1e300},     {FieldKind::Bool, &b, "false"},
        {FieldKind::String, &s, 1},         {FieldKind::String, &s, nullptr},
        {FieldKind::Vec3, &v3, Json::array({1, 2, 3, 4})}, {FieldKind::Vec3, &v3, Json::array({1, "2", 3})},
        {FieldKind::Quat, &q, Json::array({0, 90})},       {FieldKind::Rect, &rect, Json::array({1, 2, 3})},
        {FieldKind::Rect, &rect, "wide"},                  {FieldKind::IntList, &il, Json::array({1, 2.5})},
        {FieldKind::IntList, &il, 3},                      {FieldKind::StringList, &sl, Json::array({"b", 2})},
        {FieldKind::Object, &ref, "player"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << tl::kindName(c.kind) << " " << c.value.dump());
        // Comparing through readValue lets one check serve all kinds, despite the untyped pointer.
        const Json before = tl::readValue(c.kind, c.at);
        std::string error;
        EXPECT_FALSE(tl::writeValue(c.kind, c.at, c.value, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(tl::readValue(c.kind, c.at), before);
    }
}

}  // namespace

namespace {

// Only the overload without arguments touches calls, and the other two set last, so the fields
// tell which one ran.
struct Overloaded : tl::Component {
    int calls = 0, last = 0;
    void Hit() { ++calls; }
    void Hit(int damage) { last = damage; }
    void Hit(int damage, int times) { last = damage * times; }
    static void describe(tl::TypeBuilder<Overloaded>& t) {
        // The casts are needed because the bare name of an overloaded method is ambiguous. All
        // three go in under one name and are told apart by their number of parameters.
        t.op("Hit", static_cast<void (Overloaded::*)(int, int)>(&Overloaded::Hit))
            .op("Hit", static_cast<void (Overloaded::*)(int)>(&Overloaded::Hit))
            .op("Hit", static_cast<void (Overloaded::*)()>(&Overloaded::Hit));
    }
};

TEST(RegistryOps, OverloadsAreFoundByTheirNumberOfArguments) {
    const tl::ComponentType& type = tl::registry().add<Overloaded>("RegistryOverloaded");
    tl::Engine engine;
    tl::GameObject& o = engine.createObject("o");
    // The downcast holds because this type was registered for Overloaded just above.
    auto& c = *static_cast<Overloaded*>(engine.addComponent(o, type));
    std::string error;
    ASSERT_NE(type.op("Hit", 1), nullptr);
    EXPECT_TRUE(type.op("Hit", 1)->call(c, tl::Json::array({7}), error));
    EXPECT_EQ(c.last, 7);
    EXPECT_TRUE(type.op("Hit", 2)->call(c, tl::Json::array({3, 4}), error));
    // 3 * 4, so the overload with two parameters ran and got both arguments.
    EXPECT_EQ(c.last, 12);
    // No overload takes three arguments, and the lookup must not fall back to a near match.
    EXPECT_EQ(type.op("Hit", 3), nullptr);
    EXPECT_EQ(o.sendMessage("Hit"), 1);  // a message takes the overload without arguments
    EXPECT_EQ(c.calls, 1);
}

}  // namespace
