// Clip names, tags, label texts and log lines of the animals, spelled once.
// The spellings are the scenes' ("Run" beside "run", "4LegsDeath"): keep them.
#pragma once

#include <string>
#include <string_view>

namespace tl::game::clips {

inline constexpr std::string_view kWalk = "walk";
inline constexpr std::string_view kIdle = "idle";
inline constexpr std::string_view kRun = "run";
inline constexpr std::string_view kBite = "bite";
inline constexpr std::string_view kDie = "die";
inline constexpr std::string_view kDeath = "death";                   // the lion's death
inline constexpr std::string_view kClawsAttackCombo = "clawsAttackCombo";
inline constexpr std::string_view kIdle4Legs = "idle4Legs";
inline constexpr std::string_view kTwoLegsBiteAttack = "2LegsBiteAttack";
inline constexpr std::string_view kFourLegsDeath = "4LegsDeath";
inline constexpr std::string_view kRunCapital = "Run";                // BearEnemy's run
// The birds'.
inline constexpr std::string_view kFly = "fly";
inline constexpr std::string_view kFlyNormal = "flyNormal";           // the eagle's flight
inline constexpr std::string_view kFalling = "falling";
inline constexpr std::string_view kFallingToHitTheFloor = "FallingToHitTheFloor";
inline constexpr std::string_view kHitTheGround = "hitTheGround";     // the eagle's landing

}  // namespace tl::game::clips

namespace tl::game::tags {

inline constexpr std::string_view kDeadBody = "deadbody";
// Roaming targets "target1".."target3" and bear attack points "Attack1".."Attack5".
inline constexpr std::string_view kTargetPrefix = "target";
inline constexpr std::string_view kAttackPrefix = "Attack";

// A tag made of a word and a number in decimal digits: ("target", 2) is "target2".
inline std::string numbered(std::string_view word, int number) { return std::string(word) + std::to_string(number); }

}  // namespace tl::game::tags

namespace tl::game::labels {

inline constexpr std::string_view kHeadShoot = "Head Shoot\n$50";
inline constexpr std::string_view kBodyShoot = "Body Shoot\n$25";
// The snow stag's, with a space before the line break.
inline constexpr std::string_view kHeadShootSnow = "Head Shoot \n$50";
inline constexpr std::string_view kBodyShootSnow = "Body Shoot \n$25";

// Diagnostic lines of the stags.
inline constexpr std::string_view kHeadShootLog = "head shoot";
inline constexpr std::string_view kBodyShootLog = "body shoot";

}  // namespace tl::game::labels
