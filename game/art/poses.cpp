/*
 * Maps the animals' clip names to pose kinds, and fills an engine's mesh, pose and sound stores
 * with the game's content in one call.
 */
#include "engine/core/engine.hpp"
#include "game/animals/clips.hpp"
#include "game/art/art.hpp"

namespace tl::game {

void registerPoses(PoseTable& poses) {
    using namespace clips;
    // Many clips share one kind: kDie, kDeath and kFourLegsDeath all become Death.
    const std::pair<std::string_view, PoseKind> table[] = {
        {kIdle, PoseKind::Graze},
        {kIdle4Legs, PoseKind::Graze},
        {kWalk, PoseKind::Walk},
        {kRun, PoseKind::Run},
        {kRunCapital, PoseKind::Run},
        {kBite, PoseKind::Attack},
        {kClawsAttackCombo, PoseKind::Attack},
        {kTwoLegsBiteAttack, PoseKind::Attack},
        {kDie, PoseKind::Death},
        {kDeath, PoseKind::Death},
        {kFourLegsDeath, PoseKind::Death},
        {kFly, PoseKind::Flap},
        {kFlyNormal, PoseKind::Flap},
        {kFalling, PoseKind::Fall},
        {kFallingToHitTheFloor, PoseKind::Fall},
        {kHitTheGround, PoseKind::Fall},
    };
    // A string_view does not convert to std::string implicitly, hence the explicit copy.
    for (const auto& [clip, kind] : table) poses.set(std::string(clip), kind);
}

void registerGameContent(Engine& engine) {
    // Brings the shot effects and birds too, since registerFigures registers them itself.
    registerFigures(engine.meshes());
    registerGuns(engine.meshes());
    registerPoses(engine.poses());
    registerCalls(engine.sounds());
}

}  // namespace tl::game
