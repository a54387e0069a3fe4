// How ground animals move, written once for all of them: terrain following,
// steering along the facing towards a point, the four-point patrol with one
// wait per arrival, the staged routes of the charge and the flight, and the
// straight moves between tagged targets, and the turning flight of a bird.
// Each controller calls these with
// its own numbers, clips and distance tests; its table of differences stays
// in its own file.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/animation/animation.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/refs.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/routine.hpp"
#include "engine/terrain/terrain.hpp"

namespace tl::game::animals {

// --- Small pieces --------------------------------------------------------------

// A leg's move test: the animal steps while its distance to the point is
// above the limit, or at or above it.
struct MoveTest {
    float limit;
    bool orEqual;
    bool passes(float d) const { return orEqual ? d >= limit : d > limit; }
};
constexpr MoveTest above(float limit) { return {limit, false}; }
constexpr MoveTest atLeast(float limit) { return {limit, true}; }

// Puts the object at the active terrain's height under it; with no terrain its
// height stays. `cell` is the body's own, kept from frame to frame.
void followTerrain(GameObject* body, TerrainCell& cell);
// Turns the body towards the horizontal direction to `point` by the fraction
// turnRate × dt, then steps it along its new facing by speed × dt.
void steerTowards(GameObject& body, const Vec3& point, float speed, float turnRate, float dt);
// Gives the body, standing at `from`, the facing `facing` and steps it along
// that facing by `step`: a flight step once its turn is known (turnToLook).
void stepAlong(GameObject& body, const Vec3& from, const Quat& facing, float step);
// Turns the object to look at `point` and moves it straight there by at most `maxStep`.
void moveStraight(GameObject& self, const Vec3& point, float maxStep);
// The three-dimensional distance between two objects (0 when either is missing).
float distanceBetween(const GameObject* a, const GameObject* b);

// Switches the body's collision shape off, so bullets pass through the dead.
void switchShapeOff(GameObject* body);
// Takes `damage` off the hunter's health while it is 0 or more, so it never falls below -1.
// `biter` is the animal's body (or nullptr), for the danger marker of the hunter's screen.
void biteHunter(const Component& self, const GameObject* biter, float damage);
// The first active object with the tag word + number ("target2"), or nullptr.
GameObject* findNumbered(const Engine& engine, std::string_view word, int number);
// Copies a template where the template itself stands (Engine::spawn places copies elsewhere).
ObjectRef spawnAsPlaced(Engine& engine, const TemplateRef& templ);

// What a member's kill does beyond the clip: whether the controller's object is
// tagged "deadbody", the body's shape goes off (bullets pass through the dead)
// and the kill counts in the hunt state's killedanimals.
struct KillTable {
    std::string_view clip;
    bool tagsDeadBody;
    bool switchesShapeOff;
    bool counts;
};

// A uniform whole number from `low` to `high`, both included, from the
// engine's random source (Engine::random(); seed it for a repeatable run).
int randomWhole(Engine& engine, int low, int high);

// Clips on an object, through its Animation. The lookup is kept while the
// object stays the same, as animals ask for a clip every frame.
class ClipPlayer {
public:
    void Play(GameObject* body, std::string_view clip) {
        if (Animation* a = of(body)) a->Play(clip);
    }
    void CrossFade(GameObject* body, std::string_view clip, float seconds) {
        if (Animation* a = of(body)) a->CrossFade(clip, seconds);
    }

private:
    Animation* of(GameObject* body) {
        if (!body) return nullptr;
        if (!(owner_ == body->ref())) lookUp(*body);
        return animation_;
    }
    void lookUp(GameObject& body);
    ObjectRef owner_;
    Animation* animation_ = nullptr;
};

// The kill sequence every animal that can be shot shares, top to bottom: the
// call (none for nullptr; when "FX" holds 1), the tag, the clip on the body,
// the shape off, `alive` false, the count, `dead` true.
void killBody(Component& self, GameObject* body, ClipPlayer& clips, const KillTable& table, const SoundRef* call,
              bool& alive, bool& dead);

// --- The patrolling animals ------------------------------------------------------

// A member's patrol: moving and arrival clips, and the waits started on
// arrival at the first point and then on legs 1 to 4. `arriveOnLeg` names
// the arrival clip of a leg where it is not `arrive` (the rabbit bites at two).
struct PatrolTable {
    std::string_view walk;
    std::string_view arrive;
    std::array<float, 5> waits;
    std::array<std::string_view, 5> arriveOnLeg{};
    std::string_view arrivalClip(int leg) const {
        const std::string_view own = arriveOnLeg[static_cast<size_t>(leg)];
        return own.empty() ? arrive : own;
    }
};

// The stages of a route towards scene points: moving clip, move test and arrival limit.
struct RouteTable {
    std::string_view clip;
    MoveTest moves;
    float arriveBelow;
};

// The part every charging and fleeing animal shares: the fields from
// `moveSpeed` to `number`, in this order, the patrol and its waits, and
// moving towards a point.
class GroundAnimal : public tl::Component {
public:
    float moveSpeed = 3;      // walking speed on the patrol, units per second
    float runSpeed = 3;       // running speed after the look
    float rotationSpeed = 3;  // turn rate: slerp fraction per second
    ObjectRef starttarget;    // first patrol point, where each loop returns
    ObjectRef target2;
    ObjectRef target3;
    ObjectRef target4;
    ObjectRef myTransform;    // the body: moved, turned, animated; its name is the identity
    ObjectRef player;
    float distance = 0;       // to the point of the current leg or stage, before the step
    bool starttar = true;     // still on the first leg
    float number = 0;         // the current patrol leg, 0 to 4

protected:
    // The shared fields, for a member's describe (before its own).
    template <class T>
    static void describeGround(TypeBuilder<T>& t) {
        t.field("moveSpeed", &GroundAnimal::moveSpeed)
            .field("runSpeed", &GroundAnimal::runSpeed)
            .field("rotationSpeed", &GroundAnimal::rotationSpeed)
            .field("starttarget", &GroundAnimal::starttarget)
            .field("target2", &GroundAnimal::target2)
            .field("target3", &GroundAnimal::target3)
            .field("target4", &GroundAnimal::target4)
            .field("myTransform", &GroundAnimal::myTransform)
            .field("player", &GroundAnimal::player)
            .field("distance", &GroundAnimal::distance)
            .field("starttar", &GroundAnimal::starttar)
            .field("number", &GroundAnimal::number);
    }

    // Terrain following of the body.
    void followTerrain() { animals::followTerrain(myTransform.get(), ground_); }
    // Plays a clip on the body.
    void play(std::string_view clip) { clips_.Play(myTransform.get(), clip); }
    ClipPlayer& clips() { return clips_; }
    // Moving towards a point: `distance` becomes the distance from the body to
    // it; while `moves` passes, plays `clip` and steps with `speed`.
    void moveTo(const ObjectRef& point, float speed, std::string_view clip, MoveTest moves);
    // One stage of a route: acts when `stageField` is `stage`, moves towards
    // the point and, once within the arrival limit, hands over to the next
    // stage, which acts at once when it is tried next in the same frame.
    void routeStage(float& stageField, float stage, const ObjectRef& point, const RouteTable& route);
    // The patrol: the first leg while `starttar`, then legs 1 to 4 by `number`.
    void patrol(const PatrolTable& table);
    // The kill, top to bottom: the call (none for nullptr; when "FX" holds 1),
    // the tag, the clip on the body, the shape off, the count; then `alive`
    // turns false and `dead` true.
    void kill(const KillTable& table, const SoundRef* call, bool& alive, bool& dead);

private:
    void patrolLeg(int leg, const ObjectRef& point, const PatrolTable& table);
    void startWait(int leg, float seconds);
    Routine Waitone(float waitTime);
    Routine Waittwo(float waitTime);
    Routine Waitthree(float waitTime);
    Routine Waitfour(float waitTime);

    ClipPlayer clips_;
    int waitedLeg_ = -1;  // the leg whose arrival wait has been started
    TerrainCell ground_;  // under the body
};

// --- Roaming between tagged targets -------------------------------------------------

// What every animal that roams between the objects tagged "target1".."target3"
// shares (roaming bears, the roaming rabbit, the roaming birds): the fields,
// the random visiting order and the straight, level move. The visiting order
// is way3, way1, way2, way3, ...; a target is reached when the roamer's
// position equals it within 0.00001.
class TaggedRoamer : public tl::Component {
public:
    ObjectRef Myself;           // the body: animated, measured from, shape switched off at death
    float Speed = 3;            // units per second
    Vec3 targetPosition{0.0f};  // the point walked, run or flown to
    ObjectRef player;           // the roaming target found last (not the player)
    int path = 0;               // position in the visiting order, 0 to 2
    int way1 = 0, way2 = 0, way3 = 0;
    std::string objname;        // the identity: the name of the controller's own object
    bool animstatus = true;     // can still be killed
    bool death = false;

protected:
    // Draws way1..way3, each 1 to 3, and starts the order (path 0).
    void drawOrder();
    // Takes target number k: `player` and `targetPosition` become that target's.
    void takeTarget(int k);
    // Moves on in the visiting order when standing on the target (the three
    // tests in turn, so targets at one spot pass in one frame), then moves the
    // controller's object level and straight towards it by Speed × frame time.
    void roam();
    void play(std::string_view clip) { clips_.Play(Myself.get(), clip); }
    void crossFade(std::string_view clip, float seconds) { clips_.CrossFade(Myself.get(), clip, seconds); }
    // Terrain following of the body.
    void followTerrain() { animals::followTerrain(Myself.get(), ground_); }
    // The kill, as GroundAnimal's, on Myself; `animstatus` and `death` change.
    void kill(const KillTable& table, const SoundRef* call);

private:
    ClipPlayer clips_;
    TerrainCell ground_;  // under the body
};

// --- The roaming bears -----------------------------------------------------------

// What both roaming bears share: the roaming fields and the walk between the
// tagged targets "target1".."target3" in a random order, moving straight.
class RoamingBear : public TaggedRoamer {
public:
    ObjectRef myplayer;         // the player
    float distance = 0;         // from Myself to myplayer
    int attackpoint = 0;
    bool runattack1 = true;
    bool runattack2 = false;
    Vec3 attackposition{0.0f};
    int point = 0;

protected:
    // The shared fields, for a member's describe (before its own).
    template <class T>
    static void describeRoaming(TypeBuilder<T>& t) {
        t.field("Myself", &RoamingBear::Myself)
            .field("Speed", &RoamingBear::Speed)
            .field("targetPosition", &RoamingBear::targetPosition)
            .field("player", &RoamingBear::player)
            .field("path", &RoamingBear::path)
            .field("way1", &RoamingBear::way1)
            .field("way2", &RoamingBear::way2)
            .field("way3", &RoamingBear::way3)
            .field("objname", &RoamingBear::objname)
            .field("animstatus", &RoamingBear::animstatus)
            .field("death", &RoamingBear::death)
            .field("myplayer", &RoamingBear::myplayer)
            .field("distance", &RoamingBear::distance)
            .field("attackpoint", &RoamingBear::attackpoint)
            .field("runattack1", &RoamingBear::runattack1)
            .field("runattack2", &RoamingBear::runattack2)
            .field("attackposition", &RoamingBear::attackposition)
            .field("point", &RoamingBear::point);
    }

    // Start steps 2, 3 and 5: identity, the random order, the first target.
    void startRoaming();
    // The roaming walk.
    void roamingWalk();
};

}  // namespace tl::game::animals
