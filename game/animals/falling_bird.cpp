/*
 * Each fallStep call advances a shot bird's fall by one frame: it measures the height, then either
 * keeps the bird falling or passes on to land. Here grounded is only ever set, so a later reading
 * above the limit still leads to land. The routine started by land sets fallen, after which land
 * does nothing but repeat the freeze.
 */
#include "game/animals/falling_bird.hpp"

#include "engine/animation/animation.hpp"
#include "engine/core/engine.hpp"
#include "game/animals/clips.hpp"
#include "game/core/hunt_state.hpp"

namespace tl::game::animals {

namespace {
constexpr float kLandingHeight = 0.3f;
constexpr float kFallingMass = 5000.0f;
constexpr Vec3 kDown{0.0f, -1.0f, 0.0f};

bool clipPlaying(const GameObject& o, std::string_view clip) {
    const auto* a = o.getComponent<Animation>();
    return a && a->IsPlaying(clip);
}
}  // namespace

void FallingBird::fallStep(Component& self, GameObject* body, const FallTable& table) {
    if (!body) return;
    // Unlimited length; missing everything keeps the last height (0 before any).
    RaycastHit down;
    if (self.engine().physics().raycast(body->position(), kDown, kInfinity, down)) {
        hit = down;
        heightAboveGround = down.distance;
    }

    // The test is strict: 0.25 lands, exactly 0.3 still falls. A ray that has never hit leaves the
    // initial 0, which lands at once.
    if (heightAboveGround < kLandingHeight) {
        freeze();
        grounded = true;
    } else if (!grounded) {
        fallClips_.Play(body, clips::kFalling);
        if (!falltogroundplayed) {
            falltogroudname = falltogroud;
            GameObject* falling = myobject.get();
            // The clip is started on `body` but checked on the controller's own object; until it
            // plays there, no physics body is added and the next frame tries again.
            if (falling && clipPlaying(self.gameObject(), falltogroudname)) {
                // A body the scene gave it already is made to fall as well.
                auto* rb = falling->getComponent<Rigidbody>();
                if (!rb) rb = static_cast<Rigidbody*>(self.engine().addComponent(*falling, "Rigidbody"));
                if (rb) {
                    rb->mass = kFallingMass;
                    rb->isKinematic = false;
                    rb->refresh();
                    falltogroundplayed = true;
                }
            }
        }
        if (!grounded) return;
    }
    land(self, body, table);
}

void FallingBird::land(Component& self, GameObject* body, const FallTable& table) {
    freeze();
    if (fallen) return;
    fallClips_.Play(body, table.landing);
    if (table.countsOnLanding && counter) huntState(self.engine()).killedanimals += 1;
    // Landing repeats each frame until fallen is set, so clearing this keeps one bird from
    // counting twice.
    counter = false;
    if (!waitStarted_) {
        waitStarted_ = true;
        self.startRoutine(waitforfall());
    }
}

void FallingBird::freeze() {
    // A bird hit below 0.3, or whose ray never met the ground, has no body: nothing to freeze.
    GameObject* falling = myobject.get();
    auto* rb = falling ? falling->getComponent<Rigidbody>() : nullptr;
    if (rb && !rb->isKinematic) rb->setKinematic(true);
}

Routine FallingBird::waitforfall() {
    co_await wait(0.0f);
    fallen = true;
}

}  // namespace tl::game::animals
