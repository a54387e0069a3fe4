// The hunt scenes as shipped: each loads, carries its set-up with every
// reference wired to the object of that name, and places its animals on the
// ground, in rifle range and in sight of the positions they are shot from.
#include <algorithm>
#include <cmath>
#include <ostream>

#include "content_fixture.hpp"
#include "engine/terrain/terrain.hpp"
#include "game/core/scenes.hpp"
#include "game/hunt/hit_receivers.hpp"
#include "game/hunt/player_health.hpp"

namespace tl::game::test {
namespace {

using Names = std::vector<std::string>;

// Both ends are included: names("Duck", 6, 15) gives the ten names Duck6 to Duck15. If from is
// above to, the list is empty.
Names names(const std::string& prefix, int from, int to) {
    Names out;
    for (int i = from; i <= to; ++i) out.push_back(prefix + std::to_string(i));
    return out;
}

// The first list is taken by value, so the caller's copy stays as it was. Its entries come first,
// then those of b.
Names join(Names a, const Names& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Animals and the position they are shot from ("Player": where the player
// stands when the set-up does not move it).
struct Stand {
    // Looked up with obj() just as the animals are, so it must name an object in the scene.
    std::string from;
    Names animals;
    // Defaults to empty so that a stand without birds can leave it out. Which list an animal is in
    // decides whether its height is checked against the ground or against kMinFlight.
    Names birds = {};  // in the air, not on the ground
};
struct HuntScene {
    std::string scene;
    // Serves twice: as the type name looked up in the registry, and, when empty, as the sign that
    // the scene must hold no set-up component.
    std::string setup;  // the set-up component, empty for none
    std::vector<Stand> stands;
};

// GoogleTest finds this by argument-dependent lookup and prints the scene name for a failing
// parameter instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& o, const HuntScene& h) { return o << h.scene; }

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. An animal may be listed under two stands, as Stag1 to Stag8 are in Level5, and must then
// pass the checks from both.
const std::vector<HuntScene>& huntScenes() {
    static const std::vector<HuntScene> all = {
        {"Level1", "LevelController",
         {{"Player", names("wolfnight", 1, 7)}, {"Player", {"Bear1", "Bear2", "Lion1"}}, {"Player", names("Boar", 1, 6)}}},
        {"Level2", "Level_2_Controller", {{"Player", names("Rabbit", 1, 8), names("Eagle", 1, 8)}}},
        {"Level3", "DuckLevelController",
         {{"Player", names("Stag", 1, 7)},
          {"Player", {}, join(names("DuckTree/Duck", 1, 5), names("Duck", 6, 15))}}},
        {"Level4", "WolfInstantiate",
         {{"wolfcampoint", names("wolf", 1, 3)}, {"Player", names("Boar", 1, 7), names("Eagle", 1, 8)}}},
        {"Level5", "StagInstantiate",
         {{"campoint1", names("Stag", 1, 10)},
          {"campoint2", names("Stag", 1, 8)},
          {"Rabbitcampoint", names("Rabbit", 0, 4)},
          {"Rabbitcampoint2", names("Rabbit", 0, 10)}}},
        {"Level6", "Level_Controller_Snow",
         {{"stagcampoint", names("Stag", 1, 4)},
          {"WolfCamPoint", names("Wolf", 1, 6)},
          {"Player", {"Bear1", "Bear2"}, names("Eagle", 1, 4)}}},
        {"Level8", "", {{"Player", {"Lion1", "Lion2", "Stag1", "Stag2", "Stag3", "Stag4", "Rabbit1"}}}},
        {"Level9", "", {{"Player", {"Bear1", "Bear2", "Bear3", "Bear4", "Lion1", "Lion2", "Lion3", "Lion4", "Stag1", "Stag2", "Stag3", "Stag4"}}}},
    };
    return all;
}

constexpr float kEye = 1.7f;  // the player object is the view
// Limits on the distance over the ground, with height left out; both ends are allowed.
constexpr float kMinRange = 50.0f, kMaxRange = 200.0f;
constexpr float kMinFlight = 8.0f;  // a bird flies well above the ground

class HuntScenesTest : public ContentTest, public ::testing::WithParamInterface<HuntScene> {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        std::string error;
        // A fatal failure here keeps GoogleTest from running the test body, so the tests can rely
        // on a loaded scene.
        ASSERT_TRUE(engine->loadSceneNow(GetParam().scene, &error)) << error;
        // Borrowed from the engine. It may be null, so tests that sample heights assert it first.
        terrain = engine->terrain();
    }
    // The middle of an animal's shape, in the world.
    static Vec3 bodyCentre(const GameObject& animal) {
        const auto* shape = animal.getComponent<Collider>();
        // The shape's centre is an offset in the animal's own frame, so it is turned with the
        // animal before the position is added. For an animal turned half round, an offset of (0,
        // 1, 0.5) becomes (0, 1, -0.5). An animal without a shape falls back to its position.
        return shape ? animal.position() + animal.rotation() * shape->center : animal.position();
    }
    Terrain* terrain = nullptr;
};

TEST_P(HuntScenesTest, ItsSetUpIsWiredToTheObjectsItNames) {
    const HuntScene& h = GetParam();
    // Counts components of all six set-up kinds, each match adding one, so a second set-up or one
    // of the wrong kind beside the right one fails too.
    int setups = 0;
    for (const char* kind : {"StagInstantiate", "WolfInstantiate", "LevelController", "Level_2_Controller",
                             "Level_Controller_Snow", "DuckLevelController"})
        for (Component* c : engine->components()) setups += c->type().name == kind;
    EXPECT_EQ(setups, h.setup.empty() ? 0 : 1);
    if (h.setup.empty()) return;

    // The count above doesn't tell which kind was found; this lookup by the expected type does.
    Component* setup = engine->findObjectOfType(*registry().find(h.setup));
    ASSERT_NE(setup, nullptr);
    // Goes through the registered fields rather than a fixed list, so a field added to a set-up's
    // description is checked without a change here.
    for (const FieldDesc& f : setup->type().fields) {
        ASSERT_EQ(f.kind, FieldKind::Object) << f.name;
        // The address is untyped, and the cast holds only because the kind was asserted to be
        // Object just before.
        const GameObject* target = static_cast<ObjectRef*>(f.address(setup))->get();
        ASSERT_NE(target, nullptr) << h.scene << ": " << f.name << " is not set";
        // These two field names both stand for the player. Any other field must have the same name
        // as the object it refers to.
        const bool isPlayer = f.name == "player" || f.name == "playerTransform";
        EXPECT_EQ(target->name(), isPlayer ? "Player" : f.name) << h.scene;
        if (isPlayer) {
            EXPECT_TRUE(target->compareTag(tags::kPlayer));
        }
    }
}

TEST_P(HuntScenesTest, EveryHuntSceneHasGroundAndTheHuntersHealth) {
    ASSERT_NE(terrain, nullptr);
    EXPECT_NE(terrain->gameObject().getComponent<Collider>(), nullptr);
    EXPECT_EQ(terrain->gameObject().getComponent<Collider>()->shape, "terrain");
    EXPECT_NE(obj("Player").getComponent<PlayerHealth>(), nullptr);
    // The player's own spot is on the ground at eye height.
    const Vec3 p = obj("Player").position();
    // With the tolerance, heights from 1.65 to 1.75 above the ground pass.
    EXPECT_NEAR(p.y - terrain->sampleHeight(p), kEye, 0.05f);
}

TEST_P(HuntScenesTest, AnimalsAreShootableBodiesOfTheirOwnName) {
    Names seen;
    for (const Stand& s : GetParam().stands)
        for (const std::string& path : join(s.animals, s.birds)) {
            const GameObject& a = obj(path);
            EXPECT_NE(a.getComponent<Collider>(), nullptr) << path;
            EXPECT_NE(a.getComponent<Hit_Body>(), nullptr) << path;
            // Keeps the object's own name and not the path used to find it, because the list of
            // bodies below is made of such names too.
            seen.push_back(a.name());
        }
    std::sort(seen.begin(), seen.end());
    // unique drops only neighbouring duplicates, hence the sort before it. Duplicates are normal
    // here, since an animal can belong to two stands.
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    // No two hit bodies of one scene share a name: one shot must kill one animal.
    Names bodies;
    for (Component* c : engine->components())
        if (dynamic_cast<Hit_Body*>(c)) bodies.push_back(c->gameObject().name());
    // Both adjacent_find, as a test for duplicates, and binary_search need this order.
    std::sort(bodies.begin(), bodies.end());
    EXPECT_EQ(std::adjacent_find(bodies.begin(), bodies.end()), bodies.end());
    for (const auto& n : seen) EXPECT_TRUE(std::binary_search(bodies.begin(), bodies.end(), n)) << n;
}

TEST_P(HuntScenesTest, AnimalsStandOnTheGroundInRangeAndInSight) {
    ASSERT_NE(terrain, nullptr);
    for (const Stand& s : GetParam().stands) {
        const GameObject& from = obj(s.from);
        const Vec3 eye = from.position();
        EXPECT_NEAR(eye.y - terrain->sampleHeight(eye), kEye, 0.05f) << s.from << " at eye height";
        for (const std::string& path : join(s.animals, s.birds)) {
            const GameObject& a = obj(path);
            // Measured from the object's position, not from the middle of its shape, which is used
            // for range and sight.
            const float above = a.position().y - terrain->sampleHeight(a.position());
            if (std::find(s.birds.begin(), s.birds.end(), path) == s.birds.end()) {
                EXPECT_NEAR(above, 0.0f, 0.05f) << path << " on the ground";
            } else {
                EXPECT_GT(above, kMinFlight) << path << " in the air";
            }
            const Vec3 to = bodyCentre(a);
            // Only x and z count, so a bird's height adds nothing. A body 30 along x and 40 along
            // z from the eye is at 50, just inside the lower limit.
            const float range = glm::length(Vec2{to.x - eye.x, to.z - eye.z});
            EXPECT_GE(range, kMinRange) << s.from << " > " << path;
            EXPECT_LE(range, kMaxRange) << s.from << " > " << path;
            // No rise of the ground between the eye and the body.
            for (float t = 0.01f; t < 1.0f; t += 0.5f / range) {
                const Vec3 p = eye + (to - eye) * t;
                if (terrain->sampleHeight(p) > p.y) {
                    ADD_FAILURE() << s.from << " cannot see " << path << " past " << p.x << ", " << p.z;
                    // One report per blocked animal is enough; the remaining animals are still
                    // checked.
                    break;
                }
            }
        }
    }
}

TEST_P(HuntScenesTest, MarkersFaceTheirAnimals) {
    for (const Stand& s : GetParam().stands) {
        // Only markers have a direction to check; the player is left out.
        if (s.from == "Player") continue;
        const GameObject& m = obj(s.from);
        Vec3 ahead = m.forward();
        // Flattened, as is the direction to the animal below, so a marker's tilt or a slope
        // doesn't count towards the angle.
        ahead.y = 0;
        ahead = glm::normalize(ahead);
        for (const std::string& path : s.animals) {
            Vec3 to = obj(path).position() - m.position();
            to.y = 0;
            // Rounding can push the dot product of two unit vectors just past 1, where acos gives
            // NaN and the comparison below would fail for a marker that faces its animal exactly.
            const float degrees = glm::degrees(std::acos(std::clamp(glm::dot(ahead, glm::normalize(to)), -1.0f, 1.0f)));
            EXPECT_LT(degrees, 45.0f) << s.from << " looks away from " << path;
        }
    }
}

TEST_P(HuntScenesTest, ABulletFromEachPositionMeetsTheAnimalFirst) {
    if (!realPhysics()) GTEST_SKIP() << "the physics does not meet shapes yet";
    // Everyone on, so each shape is in the world; the first frame puts them there.
    for (const Stand& s : GetParam().stands)
        for (const std::string& path : join(s.animals, s.birds)) obj(path).setActive(true);
    engine->frame();
    for (const Stand& s : GetParam().stands) {
        const Vec3 eye = obj(s.from).position();
        for (const std::string& path : join(s.animals, s.birds)) {
            const GameObject& a = obj(path);
            RaycastHit hit;
            // The distance is unlimited, so a miss can't come from a ray that is too short. A miss
            // ends the test for this scene, while a wrong object below is reported and the loop
            // goes on.
            ASSERT_TRUE(engine->physics().raycast(eye, bodyCentre(a) - eye, kInfinity, hit)) << s.from << " > " << path;
            // Compares the object itself, not its name, so ground or another animal in the way
            // fails and is named in the message.
            EXPECT_EQ(hit.object.get(), &a) << s.from << " > " << path << " meets "
                                            << (hit.object ? hit.object->name() : std::string("nothing"));
        }
    }
}

// The scene name becomes part of the test name, which GoogleTest requires to be unique and made of
// letters, digits and underscores. A scene can therefore have only one row in the table.
INSTANTIATE_TEST_SUITE_P(Shipped, HuntScenesTest, ::testing::ValuesIn(huntScenes()),
                         [](const ::testing::TestParamInfo<HuntScene>& info) { return info.param.scene; });

}  // namespace
}  // namespace tl::game::test
