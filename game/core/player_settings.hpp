// The player's settings: volumes, aim, window and drawing, each a whole
// number in the key store beside the other settings (the keys of the four
// actions are the kit's, kit/controls.hpp). Written through here, a setting
// takes effect at once: the volumes reach the audio backend, the aim the kit
// (which reads it each frame), the window's the loop (which reads
// windowSettings each frame).
#pragma once

#include <array>
#include <string_view>

#include "game/core/keys.hpp"

namespace tl {
class Engine;
}

namespace tl::game {

enum class SettingKind { Percent, Switch };

struct PlayerSetting {
    std::string_view key;
    std::string_view label;
    SettingKind kind;
    int min, max, step;
    int fallback;  // kept when nothing is; mouse-look's depends on the platform (see settingDefault)
};

inline constexpr std::array<PlayerSetting, 10> kPlayerSettings = {{
    {keys::kMasterVolume, "Master volume", SettingKind::Percent, 0, 100, 10, 100},
    {keys::kEffectsVolume, "Effects volume", SettingKind::Percent, 0, 100, 10, 100},
    {keys::kMusicVolume, "Music volume", SettingKind::Percent, 0, 100, 10, 80},
    {keys::kAimSensitivity, "Mouse sensitivity", SettingKind::Percent, 25, 300, 25, 100},
    {keys::kTouchSensitivity, "Touch sensitivity", SettingKind::Percent, 25, 300, 25, 100},
    {keys::kInvertAim, "Invert vertical aim", SettingKind::Switch, 0, 1, 1, 0},
    {keys::kMouseLook, "Mouse-look", SettingKind::Switch, 0, 1, 1, 1},
    {keys::kFullscreen, "Fullscreen", SettingKind::Switch, 0, 1, 1, 0},
    {keys::kVsync, "Vertical sync", SettingKind::Switch, 0, 1, 1, 1},
    {keys::kRenderScale, "Render scale", SettingKind::Percent, 50, 100, 10, 100},
}};

// The row of a key, or nullptr.
const PlayerSetting* playerSetting(std::string_view key);
int settingDefault(Engine& engine, const PlayerSetting& setting);
// The kept value within the setting's range, else its default.
int settingValue(Engine& engine, const PlayerSetting& setting);
int settingValue(Engine& engine, std::string_view key);
// Keeps `value` (brought into range) and applies it.
void setSetting(Engine& engine, const PlayerSetting& setting, int value);
// Every setting and key binding back to its default, in one write.
void resetSettings(Engine& engine);

// The volumes to the engine's audio backend.
void applyAudioSettings(Engine& engine);

struct WindowSettings {
    bool fullscreen = false;
    bool vsync = true;
    float renderScale = 1.0f;
    bool operator==(const WindowSettings&) const = default;
};
WindowSettings windowSettings(Engine& engine);

}  // namespace tl::game
