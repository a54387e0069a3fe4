#include "game/animals/ground_movement.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/store/key_store.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/physics.hpp"
#include "engine/terrain/terrain.hpp"
#include "engine/core/transform.hpp"
#include "game/animals/clips.hpp"
#include "game/core/hunt_state.hpp"
#include "game/core/keys.hpp"
#include "game/hunt/player_health.hpp"
#include "kit/sound_effects.hpp"

namespace tl::game::animals {

namespace {
// Every patrol leg steps while farther than this and has arrived within it.
constexpr MoveTest kPatrolMoves = above(3.0f);
constexpr float kPatrolArrive = 3.0f;
// The first leg, then legs 1 to 4.
constexpr int kFirstLeg = 0;
// Roaming bears blend into their walk over this long.
constexpr float kWalkFade = 0.1f;
}  // namespace

void killBody(Component& self, GameObject* body, ClipPlayer& clips, const KillTable& table, const SoundRef* call,
              bool& alive, bool& dead) {
    if (call) kit::playEffect(self, *call);
    if (table.tagsDeadBody) self.gameObject().setTag(std::string(tags::kDeadBody));
    clips.Play(body, table.clip);
    if (table.switchesShapeOff) switchShapeOff(body);
    alive = false;
    if (table.counts) huntState(self.engine()).killedanimals += 1;
    dead = true;
}

// --- Small pieces --------------------------------------------------------------

void followTerrain(GameObject* body, TerrainCell& cell) {
    if (!body) return;
    const Terrain* ground = body->engine().terrain();
    if (!ground) return;
    Vec3 p = body->position();
    const float h = ground->sampleHeight(p, cell);
    // An animal standing on the ground is not moved, so the physics world need not look at it again.
    if (p.y == h) return;
    p.y = h;
    body->setPosition(p);
}

namespace {
// The turn of an upright body (a rotation about the vertical alone), said in
// its yaw: the same spherical interpolation towards the upright facing along
// (x, 0, z) as turnTowards, without building and interpolating quaternions.
// False when the body leans, which the general turn handles.
bool turnUpright(const Quat& q, const Vec3& h, float fraction, Quat& out) {
    constexpr float kUpright = 1e-6f;
    if (std::fabs(q.x) > kUpright || std::fabs(q.z) > kUpright) return false;
    // The facing (sin a, 0, cos a) of the yaw a held by q, without trigonometry.
    const float sinA = 2.0f * q.y * q.w, cosA = q.w * q.w - q.y * q.y;
    // The signed angle from the facing to h: already the shorter way round, as the interpolation takes it.
    const float turn = arcTangent2(cosA * h.x - sinA * h.z, sinA * h.x + cosA * h.z);
    const float half = 0.5f * std::clamp(fraction, 0.0f, 1.0f) * turn;
    const float c = std::cos(half), s = std::sin(half);
    // q followed by the part turn about the vertical, renormalised so no drift builds up over the frames.
    const float w = q.w * c - q.y * s, y = q.w * s + q.y * c;
    const float n = 1.0f / std::sqrt(w * w + y * y);
    out = Quat{w * n, 0.0f, y * n, 0.0f};
    return true;
}
}  // namespace

// The body takes its new facing and steps along it. A body without a parent
// keeps what it was given, so its position and facing are known without
// reading them back, and both are set at once (thousands of animals a frame
// make each read and write count).
void stepAlong(GameObject& body, const Vec3& from, const Quat& facing, float step) {
    if (body.parent()) {
        body.setRotation(facing);
        body.setPosition(body.position() + body.forward() * step);
        return;
    }
    // The facing's forward (+Z turned by it), written out.
    const Quat& q = facing;
    const Vec3 forward{2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)};
    body.setPose(from + forward * step, facing);
}

void steerTowards(GameObject& body, const Vec3& point, float speed, float turnRate, float dt) {
    const Vec3 from = body.position();
    Quat facing = body.rotation();
    const Vec3 d = point - from;
    const Vec3 h = flattened(d);
    // A point straight above or below leaves the facing as it is.
    if (glm::dot(h, h) > 1e-12f) {
        Quat turned;
        if (!turnUpright(facing, h, turnRate * dt, turned)) turned = turnTowards(facing, d, turnRate * dt);
        facing = turned;
    }
    // Along the facing, not at the point: a point to the side is reached in a curve.
    stepAlong(body, from, facing, speed * dt);
}

void moveStraight(GameObject& self, const Vec3& point, float maxStep) {
    lookAt(self, point);
    self.setPosition(moveTowards(self.position(), point, maxStep));
}

float distanceBetween(const GameObject* a, const GameObject* b) {
    return a && b ? glm::length(a->position() - b->position()) : 0.0f;
}

void switchShapeOff(GameObject* body) {
    if (!body) return;
    if (auto* shape = body->getComponent<Collider>()) shape->setEnabled(false);
}

void biteHunter(const Component& self, const GameObject* biter, float damage) {
    float& health = huntState(self.engine()).playerhealth;
    if (health >= 0.0f) health -= damage;
    const GameObject& from = biter ? *biter : self.gameObject();
    if (auto* shown = self.engine().findObjectOfType<PlayerHealth>()) shown->hurtFrom(from.position());
}

GameObject* findNumbered(const Engine& engine, std::string_view word, int number) {
    return engine.findWithTag(tags::numbered(word, number));
}

ObjectRef spawnAsPlaced(Engine& engine, const TemplateRef& templ) {
    if (!templ || !engine.scenes()) {
        log::line("spawn: no template");
        return {};
    }
    engine.beginBuild();
    GameObject* copy = engine.scenes()->instantiate(engine, *templ.data);
    engine.endBuild();
    return copy ? copy->ref() : ObjectRef{};
}

int randomWhole(Engine& engine, int low, int high) { return engine.random().inclusive(low, high); }

void ClipPlayer::lookUp(GameObject& body) {
    owner_ = body.ref();
    animation_ = body.getComponent<Animation>();
}

// --- The patrolling animals ------------------------------------------------------

void GroundAnimal::moveTo(const ObjectRef& point, float speed, std::string_view clip, MoveTest moves) {
    GameObject* body = myTransform.get();
    const GameObject* p = point.get();
    if (!body || !p) return;  // a set-up without its points does nothing
    const Vec3 target = p->position();
    distance = glm::length(target - body->position());
    if (!moves.passes(distance)) return;
    play(clip);
    steerTowards(*body, target, speed, rotationSpeed, time().deltaTime);
}

void GroundAnimal::routeStage(float& stageField, float stage, const ObjectRef& point, const RouteTable& route) {
    if (stageField != stage) return;
    moveTo(point, runSpeed, route.clip, route.moves);
    if (distance < route.arriveBelow) stageField = stage + 1;
}

void GroundAnimal::patrol(const PatrolTable& table) {
    // Only the waits move the animal on, so at most one leg acts in a frame.
    if (starttar) patrolLeg(kFirstLeg, starttarget, table);
    if (number == 1) patrolLeg(1, target2, table);
    if (number == 2) patrolLeg(2, target3, table);
    if (number == 3) patrolLeg(3, target4, table);
    if (number == 4) patrolLeg(4, starttarget, table);
}

void GroundAnimal::patrolLeg(int leg, const ObjectRef& point, const PatrolTable& table) {
    moveTo(point, moveSpeed, table.walk, kPatrolMoves);
    if (!(distance < kPatrolArrive)) return;
    play(table.arrivalClip(leg));
    // One wait per arrival: standing at the point asks for "idle" every frame, not for more waits.
    if (waitedLeg_ == leg) return;
    waitedLeg_ = leg;
    startWait(leg, table.waits[static_cast<size_t>(leg)]);
}

void GroundAnimal::startWait(int leg, float seconds) {
    switch (leg) {
        case kFirstLeg:
            starttar = false;
            startRoutine(Waitone(seconds));
            break;
        case 1: startRoutine(Waittwo(seconds)); break;
        case 2: startRoutine(Waitthree(seconds)); break;
        case 3: startRoutine(Waitfour(seconds)); break;
        default: startRoutine(Waitone(seconds)); break;
    }
}

void GroundAnimal::kill(const KillTable& table, const SoundRef* call, bool& alive, bool& dead) {
    killBody(*this, myTransform.get(), clips_, table, call, alive, dead);
}

Routine GroundAnimal::Waitone(float waitTime) {
    co_await wait(waitTime);
    number = 1;
}

Routine GroundAnimal::Waittwo(float waitTime) {
    co_await wait(waitTime);
    number = 2;
}

Routine GroundAnimal::Waitthree(float waitTime) {
    co_await wait(waitTime);
    number = 3;
}

Routine GroundAnimal::Waitfour(float waitTime) {
    co_await wait(waitTime);
    number = 4;
}

// --- Roaming between tagged targets -------------------------------------------------

void TaggedRoamer::drawOrder() {
    way1 = randomWhole(engine(), 1, 3);
    way2 = randomWhole(engine(), 1, 3);
    way3 = randomWhole(engine(), 1, 3);
    path = 0;
}

void TaggedRoamer::kill(const KillTable& table, const SoundRef* call) {
    killBody(*this, Myself.get(), clips_, table, call, animstatus, death);
}

void TaggedRoamer::takeTarget(int k) {
    GameObject* target = findNumbered(engine(), tags::kTargetPrefix, k);
    if (!target) return;  // a scene without the tag: the roamer keeps its old point
    player = target->ref();
    targetPosition = target->position();
}

void TaggedRoamer::roam() {
    GameObject& self = gameObject();
    // The three tests run one after another, so targets at one spot pass in one frame.
    if (positionsEqual(self.position(), targetPosition) && path == 0) {
        path = 1;
        takeTarget(way1);
    }
    if (positionsEqual(self.position(), targetPosition) && path == 1) {
        path = 2;
        takeTarget(way2);
    }
    if (positionsEqual(self.position(), targetPosition) && path == 2) {
        path = 0;
        takeTarget(way3);
    }
    targetPosition.y = self.position().y;
    moveStraight(self, targetPosition, Speed * time().deltaTime);
}

// --- The roaming bears -----------------------------------------------------------

void RoamingBear::startRoaming() {
    objname = gameObject().name();
    drawOrder();
    if (!huntState(engine()).gameover) crossFade(clips::kWalk, kWalkFade);
    takeTarget(way3);
}

void RoamingBear::roamingWalk() {
    crossFade(clips::kWalk, kWalkFade);
    roam();
}

}  // namespace tl::game::animals
