/*
 * Loads ads.json and links.json into the engine's one GameSettings object. loadGameSettings takes
 * the files in turn: it resolves the path, reads and parses the text, then hands the JSON to that
 * file's reader. Each reader pairs the accepted keys with small setters, and readWith runs them on
 * a copy that replaces the settings only after the whole object has passed. The two files stand
 * apart, so a bad one is reported and the other still counts.
 */
#include "game/core/settings.hpp"

#include <functional>
#include <map>

#include "engine/core/engine.hpp"
#include "engine/core/files.hpp"
#include "engine/core/json_read.hpp"
#include "engine/core/log.hpp"

namespace tl::game {

namespace {

using Json = nlohmann::json;
using Setter = std::function<bool(const Json&, GameSettings&)>;

// The setter keeps only a pointer to member, so one static table serves the settings of any
// engine. Types are strict: 1 or "true" for a flag is refused, not converted.
Setter flag(bool AdmobInfoHolder::*m) {
    return [m](const Json& v, GameSettings& s) {
        if (!v.is_boolean()) return false;
        s.admob.*m = v.get<bool>();
        return true;
    };
}
Setter text(std::string AdmobInfoHolder::*m) {
    return [m](const Json& v, GameSettings& s) {
        if (!v.is_string()) return false;
        s.admob.*m = v.get<std::string>();
        return true;
    };
}
// The pointer's class picks the overload: &GameSettings::storePage lands here,
// &AdmobInfoHolder::AppID in the one above.
Setter text(std::string GameSettings::*m) {
    return [m](const Json& v, GameSettings& s) {
        if (!v.is_string()) return false;
        s.*m = v.get<std::string>();
        return true;
    };
}

bool readWith(const std::map<std::string, Setter>& keys, const Json& j, GameSettings& out, std::string& error) {
    if (!j.is_object()) {
        error = "expected an object";
        return false;
    }
    // Starting from the present values, not from a blank object, keeps what the other file set and
    // what this one leaves out. If the third key is bad, the first two were written only to this
    // copy and vanish with it.
    GameSettings next = out;
    for (const auto& [key, value] : j.items()) {
        auto it = keys.find(key);
        if (it == keys.end()) {
            error = "unknown key \"" + key + "\"";
            return false;
        }
        if (!it->second(value, next)) {
            error = "\"" + key + "\" has the wrong type: " + value.dump();
            return false;
        }
    }
    out = std::move(next);
    return true;
}

// A settings file is a small flat object: bounded like every file the game reads.
constexpr JsonLimits kSettingsLimits{size_t{1} << 20, 16};

bool readFile(const std::filesystem::path& file, Json& out, std::string& error) {
    std::string text, why;
    // The || stops at the first failure, so the text is parsed only after a good read.
    if (!readRegularFile(file, kSettingsLimits.maxBytes, text, why) || !readJson(text, out, why, kSettingsLimits)) {
        error = file.string() + ": " + why;
        return false;
    }
    return true;
}

}  // namespace

GameSettings& gameSettings(Engine& engine) { return engine.service<GameSettings>(); }

bool readAdSettings(const Json& j, GameSettings& out, std::string& error) {
    static const std::map<std::string, Setter> keys = {
        {"AdmobAds", flag(&AdmobInfoHolder::AdmobAds)},
        {"AppID", text(&AdmobInfoHolder::AppID)},
        {"BannerAds", flag(&AdmobInfoHolder::BannerAds)},
        {"BannerID", text(&AdmobInfoHolder::BannerID)},
        {"InterstitialAds", flag(&AdmobInfoHolder::InterstitialAds)},
        {"InterstitialID", text(&AdmobInfoHolder::InterstitialID)},
        {"RewardBasedVideo", flag(&AdmobInfoHolder::RewardBasedVideo)},
        {"RewardVideoID", text(&AdmobInfoHolder::RewardVideoID)},
        {"VideoGameId", text(&GameSettings::videoGameId)},
    };
    return readWith(keys, j, out, error);
}

bool readLinkSettings(const Json& j, GameSettings& out, std::string& error) {
    static const std::map<std::string, Setter> keys = {
        {"StorePage", text(&GameSettings::storePage)},
        {"PrivacyPolicy", text(&GameSettings::privacyPolicy)},
        {"DeveloperPage", text(&GameSettings::developerPage)},
    };
    return readWith(keys, j, out, error);
}

bool loadGameSettings(Engine& engine, const std::filesystem::path& contentDir, std::string& error) {
    bool ok = true;
    error.clear();
    const std::pair<const char*, bool (*)(const Json&, GameSettings&, std::string&)> files[] = {
        {"ads.json", &readAdSettings}, {"links.json", &readLinkSettings}};
    for (const auto& [name, read] : files) {
        // Like a scene file: a regular file inside the content folder, never one a link leads out to.
        std::filesystem::path file;
        Json j;
        std::string why;
        if (!pathInside(contentDir, std::string("settings/") + name, file, why)) {
            why = (contentDir / "settings" / name).string() + ": " + why;
        } else if (!readFile(file, j, why)) {
        } else if (!read(j, gameSettings(engine), why)) {
            why = file.string() + ": " + why;
        } else {
            // Only a file that passed all three steps skips the report below.
            continue;
        }
        log::line("settings: " + why + "; its settings keep their defaults");
        // Reasons are joined with "; ", so two bad files both show in one message.
        error += (error.empty() ? "" : "; ") + why;
        ok = false;
    }
    return ok;
}

}  // namespace tl::game
