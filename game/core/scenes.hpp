// Scene names and object tags, spelled once. The build order itself lives in content/.
#pragma once

#include <string_view>

#include "kit/bullet.hpp"

namespace tl::game::scenes {

inline constexpr std::string_view kNewmenu_OLD = "Newmenu_OLD";  // main menu and gun locker
inline constexpr std::string_view kAnimalSelection = "AnimalSelection";
inline constexpr std::string_view kLevelSelection = "LevelSelection";
inline constexpr std::string_view kGunSelection = "GunSelection";  // the gun shop
inline constexpr std::string_view kSettings = "Settings";  // the settings screen, from the gun locker
inline constexpr std::string_view kRecords = "Records";  // the hunter's record

// Hunt scenes; there is no "Level7".
inline constexpr std::string_view kLevel1 = "Level1";
inline constexpr std::string_view kLevel2 = "Level2";
inline constexpr std::string_view kLevel3 = "Level3";
inline constexpr std::string_view kLevel4 = "Level4";
inline constexpr std::string_view kLevel5 = "Level5";
inline constexpr std::string_view kLevel6 = "Level6";
inline constexpr std::string_view kLevel8 = "Level8";
inline constexpr std::string_view kLevel9 = "Level9";

// Named by the level map, the front menu, the numbered list and animal status.
inline constexpr std::string_view kNewmenu = "Newmenu";
inline constexpr std::string_view kLevels = "Levels";
inline constexpr std::string_view kMainmenu = "mainmenu";
inline constexpr std::string_view kMenu = "Menu";
inline constexpr std::string_view kGame = "Game";

}  // namespace tl::game::scenes

// Object tags the game's scripts test.
namespace tl::game::tags {

inline constexpr std::string_view kBullet = kit::kBulletTag;  // every flying bullet
inline constexpr std::string_view kPlayer = "Player";         // the hunter's object

}  // namespace tl::game::tags
