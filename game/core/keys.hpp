// Every key the game keeps in the key store, spelled once. Several families
// differ in case ("Staglevel1" beside "RabbitLevel1"); the spelling is the
// saved data's, so never tidy it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "kit/kit_keys.hpp"

namespace tl::game::keys {

// --- Cash and settings -------------------------------------------------------
inline constexpr std::string_view kEarnings = "Earnings";
inline constexpr std::string_view kFX = kit::keys::kFX;  // 1: sound effects play
inline constexpr std::string_view kMusic = "Music";  // 1: start the music, 2: stop it
inline constexpr std::string_view kSoundfx = "soundfx";  // read by the more-games button; nothing writes it

// --- The settings screen (game/core/player_settings.hpp) -----------------------
// Volumes in percent; 0 is silent, yet "FX" and "Music" still say on or off.
inline constexpr std::string_view kMasterVolume = "MasterVolume";
inline constexpr std::string_view kEffectsVolume = "EffectsVolume";
inline constexpr std::string_view kMusicVolume = "MusicVolume";
inline constexpr std::string_view kAimSensitivity = kit::keys::kAimSensitivity;
inline constexpr std::string_view kTouchSensitivity = kit::keys::kTouchSensitivity;
inline constexpr std::string_view kInvertAim = kit::keys::kInvertAim;
inline constexpr std::string_view kMouseLook = kit::keys::kMouseLook;
inline constexpr std::string_view kFullscreen = "Fullscreen";    // 1: desktop fullscreen
inline constexpr std::string_view kVsync = "Vsync";              // 1: held to the screen's refresh
inline constexpr std::string_view kRenderScale = "RenderScale";  // percent of the window the world is drawn at
inline constexpr std::string_view kKeyFire = kit::keys::kKeyFire;
inline constexpr std::string_view kKeyZoom = kit::keys::kKeyZoom;
inline constexpr std::string_view kKeyReload = kit::keys::kKeyReload;
inline constexpr std::string_view kKeyPause = kit::keys::kKeyPause;

// --- Guns --------------------------------------------------------------------
inline constexpr std::string_view kGun = kit::keys::kGun;  // gun equipped on the gun screen, 1 to 7
inline constexpr std::string_view kPlayerGuns = kit::keys::kPlayerGuns;
inline constexpr std::string_view kShoot = kit::keys::kShoot;
// "Gun1".."Gun7": texts "true"/"false" for the gun locker; "Gun2".."Gun7" also
// hold integer 1 for a gun bought on the gun screen.
inline constexpr std::array<std::string_view, 7> kGunOwned = {"Gun1", "Gun2", "Gun3", "Gun4",
                                                              "Gun5", "Gun6", "Gun7"};

// --- Hunt selection and progress -----------------------------------------------
inline constexpr std::string_view kSelectedAnimal = "SelectedAnimal";
inline constexpr std::string_view kLastLevel = "LastLevel";  // how far the level map reaches

inline constexpr std::string_view kStagLevelCompleted = "StagLevelCompleted";
inline constexpr std::string_view kWolfLevelCompleted = "WolfLevelCompleted";
inline constexpr std::string_view kRabbitLevelCompleted = "RabbitLevelCompleted";
inline constexpr std::string_view kBoarLevelCompleted = "BoarLevelCompleted";
inline constexpr std::string_view kDuckLevelCompleted = "DuckLevelCompleted";
inline constexpr std::string_view kEagleLevelCompleted = "EagleLevelCompleted";

// Purchase keys of map hunts 2 to 25; map hunt 1 needs none.
inline constexpr std::array<std::string_view, 24> kMapBought = {
    "Level2",  "Level3",  "Level4",  "Level5",  "Level6",  "Level7",  "Level8",  "Level9",
    "Level10", "Level11", "Level12", "Level13", "Level14", "Level15", "Level16", "Level17",
    "Level18", "Level19", "Level20", "Level21", "Level22", "Level23", "Level24", "Level25"};

// --- One-hot hunt flags: one family per animal, hunts 1 to 8 -----------------
using FlagFamily = std::array<std::string_view, 8>;
inline constexpr FlagFamily kStaglevel = {"Staglevel1", "Staglevel2", "Staglevel3", "Staglevel4",
                                          "Staglevel5", "Staglevel6", "Staglevel7", "Staglevel8"};
inline constexpr FlagFamily kWolflevel = {"Wolflevel1", "Wolflevel2", "Wolflevel3", "Wolflevel4",
                                          "Wolflevel5", "Wolflevel6", "Wolflevel7", "Wolflevel8"};
inline constexpr FlagFamily kRabbitLevel = {"RabbitLevel1", "RabbitLevel2", "RabbitLevel3", "RabbitLevel4",
                                            "RabbitLevel5", "RabbitLevel6", "RabbitLevel7", "RabbitLevel8"};
inline constexpr FlagFamily kBoarlevel = {"Boarlevel1", "Boarlevel2", "Boarlevel3", "Boarlevel4",
                                          "Boarlevel5", "Boarlevel6", "Boarlevel7", "Boarlevel8"};
inline constexpr FlagFamily kDucklevel = {"Ducklevel1", "Ducklevel2", "Ducklevel3", "Ducklevel4",
                                          "Ducklevel5", "Ducklevel6", "Ducklevel7", "Ducklevel8"};
inline constexpr FlagFamily kEaglelevel = {"Eaglelevel1", "Eaglelevel2", "Eaglelevel3", "Eaglelevel4",
                                           "Eaglelevel5", "Eaglelevel6", "Eaglelevel7", "Eaglelevel8"};

// Flags only the level map writes. Some map hunts reuse per-animal flags
// ("Staglevel1", "RabbitLevel1", ...); those are the same keys as above.
inline constexpr std::string_view kWolflevelNight = "WolflevelNight";
inline constexpr std::string_view kBearLevel1 = "BearLevel1";
inline constexpr std::string_view kBearlevel2 = "Bearlevel2";
inline constexpr std::string_view kBear_NightLevel1 = "Bear_NightLevel1";
inline constexpr std::string_view kLion_NightLevel1 = "Lion_NightLevel1";
inline constexpr std::string_view kLionlevel1 = "Lionlevel1";
inline constexpr std::string_view kLionlevel2 = "Lionlevel2";
inline constexpr std::string_view kDuckLevel1 = "DuckLevel1";  // capital L: not "Ducklevel1"
inline constexpr std::string_view kStaglevel1Night = "Staglevel1Night";
inline constexpr std::string_view kDucklevel1Night = "Ducklevel1Night";
inline constexpr std::string_view kStag_Snow_Level1 = "Stag_Snow_Level1";
inline constexpr std::string_view kStag_Snow_Level2 = "Stag_Snow_Level2";
inline constexpr std::string_view kBear_Snow_Level1 = "Bear_Snow_Level1";
inline constexpr std::string_view kBear_Snow_Level2 = "Bear_Snow_Level2";
inline constexpr std::string_view kLion_Snow_Level1 = "Lion_Snow_Level1";
inline constexpr std::string_view kLion_Snow_Level2 = "Lion_Snow_Level2";

// --- Helpers for the numbered families -----------------------------------------
// The flag of hunt `number` (1 to 8) of a family; empty outside 1 to 8.
constexpr std::string_view flag(const FlagFamily& family, int number) {
    return number >= 1 && number <= 8 ? family[static_cast<size_t>(number - 1)] : std::string_view{};
}
// "Gun1".."Gun7"; empty outside 1 to 7.
constexpr std::string_view gunOwned(int number) {
    return number >= 1 && number <= 7 ? kGunOwned[static_cast<size_t>(number - 1)] : std::string_view{};
}
// The purchase key of map hunt `number` (2 to 25); empty for 1 and outside.
constexpr std::string_view mapBought(int number) {
    return number >= 2 && number <= 25 ? kMapBought[static_cast<size_t>(number - 2)] : std::string_view{};
}

}  // namespace tl::game::keys
