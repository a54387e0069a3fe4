/*
 * Reads and writes the player's settings in the key store, with kPlayerSettings giving each one's
 * range and default. Values are clamped both when stored and when read, and every write then
 * pushes the volumes to the audio backend. Window settings are instead gathered afresh on each
 * call.
 */
#include "game/core/player_settings.hpp"

#include <algorithm>

#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/store/key_store.hpp"
#include "kit/controls.hpp"

namespace tl::game {

const PlayerSetting* playerSetting(std::string_view key) {
    for (const PlayerSetting& s : kPlayerSettings)
        if (s.key == key) return &s;
    return nullptr;
}

int settingDefault(Engine& engine, const PlayerSetting& setting) {
    if (setting.key == keys::kMouseLook) return kit::mouseLookByDefault(engine) ? 1 : 0;
    return setting.fallback;
}

int settingValue(Engine& engine, const PlayerSetting& setting) {
    if (!engine.keys().hasKey(setting.key)) return settingDefault(engine, setting);
    // A stored render scale of 500 reads as 100, while the store itself keeps 500.
    return std::clamp(engine.keys().getInt(setting.key), setting.min, setting.max);
}

int settingValue(Engine& engine, std::string_view key) {
    const PlayerSetting* s = playerSetting(key);
    // An unknown key reads as 0, just like a switch that is off.
    return s ? settingValue(engine, *s) : 0;
}

void setSetting(Engine& engine, const PlayerSetting& setting, int value) {
    engine.keys().setInt(setting.key, std::clamp(value, setting.min, setting.max));
    applyAudioSettings(engine);
}

void resetSettings(Engine& engine) {
    KeyStore& store = engine.keys();
    {
        // The inner scope ends the batch before the volumes are read back from the store below.
        KeyStore::Batch batch(store);
        for (const PlayerSetting& s : kPlayerSettings) store.setInt(s.key, settingDefault(engine, s));
        kit::resetBindings(store);
    }
    applyAudioSettings(engine);
}

void applyAudioSettings(Engine& engine) {
    // Turns percent into a factor: the default music volume of 80 becomes 0.8.
    const auto unit = [&](std::string_view key) { return static_cast<float>(settingValue(engine, key)) / 100.0f; };
    engine.audio().setVolumes(unit(keys::kMasterVolume), unit(keys::kEffectsVolume), unit(keys::kMusicVolume));
}

WindowSettings windowSettings(Engine& engine) {
    WindowSettings w;
    w.fullscreen = settingValue(engine, keys::kFullscreen) == 1;
    w.vsync = settingValue(engine, keys::kVsync) == 1;
    w.renderScale = static_cast<float>(settingValue(engine, keys::kRenderScale)) / 100.0f;
    return w;
}

}  // namespace tl::game
