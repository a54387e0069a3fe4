// The game's settings from content/settings/: the ad network's formats and
// unit ids and the video service's game identifier (ads.json), the web pages
// the menus open (links.json).
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "game/core/admob_info_holder.hpp"

namespace tl {
class Engine;
}

namespace tl::game {

struct GameSettings {
    AdmobInfoHolder admob;
    std::string videoGameId;    // the video ad service's game identifier
    std::string storePage;      // the game's page in the store
    std::string privacyPolicy;  // the privacy policy page
    std::string developerPage;  // the maker's page in the store (more games)
};

// The settings of an engine's game (defaults until loaded), kept with the
// engine's services, so two engines in one process never share them.
GameSettings& gameSettings(Engine& engine);
// Reads <content>/settings/ads.json and links.json into the engine's
// settings. A missing, unreadable or wrongly written file changes nothing of
// what it would have set, and `error` names the file and the key.
bool loadGameSettings(Engine& engine, const std::filesystem::path& contentDir, std::string& error);
// Reads one settings object into `out`; false (and `out` untouched) on an unknown key or a wrong type.
bool readAdSettings(const nlohmann::json& j, GameSettings& out, std::string& error);
bool readLinkSettings(const nlohmann::json& j, GameSettings& out, std::string& error);

}  // namespace tl::game
