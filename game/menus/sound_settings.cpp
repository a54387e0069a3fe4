/*
 * Keeps the sound effects and music choices as integers in the key store, fills in missing ones at
 * start, flips them on a toggle and rewrites both button texts every frame. No copy is held here,
 * so a change made elsewhere to the keys shows too.
 */
#include "game/menus/sound_settings.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "engine/gui/ui.hpp"
#include "engine/store/key_store.hpp"
#include "game/core/keys.hpp"

namespace tl::game {

namespace {
// The two off values differ: effects go 1, 0, 1 and music goes 1, 2, 1. A stored value other than
// 1 counts as off, so the next toggle turns it on.
constexpr int kOn = 1;
constexpr int kEffectsOff = 0;
constexpr int kMusicStopped = 2;

void showText(const ObjectRef& button, const char* what, bool on) {
    if (GameObject* o = button.get())
        if (auto* b = o->getComponent<UiButton>()) b->text = std::string(what) + (on ? ": On" : ": Off");
}
}  // namespace

void SoundSettings::describe(TypeBuilder<SoundSettings>& t) {
    t.field("fxButton", &SoundSettings::fxButton)
        .field("musicButton", &SoundSettings::musicButton)
        .op("ToggleFX", &SoundSettings::ToggleFX)
        .op("ToggleMusic", &SoundSettings::ToggleMusic);
}

void SoundSettings::onStart() {
    // A new player hears the game; a choice made once is kept.
    if (!keys().hasKey(keys::kFX)) keys().setInt(keys::kFX, kOn);
    if (!keys().hasKey(keys::kMusic)) keys().setInt(keys::kMusic, kOn);
}

void SoundSettings::onUpdate() {
    showText(fxButton, "Sound", keys().getInt(keys::kFX) == kOn);
    showText(musicButton, "Music", keys().getInt(keys::kMusic) == kOn);
}

void SoundSettings::ToggleFX() {
    keys().setInt(keys::kFX, keys().getInt(keys::kFX) == kOn ? kEffectsOff : kOn);
}

void SoundSettings::ToggleMusic() {
    keys().setInt(keys::kMusic, keys().getInt(keys::kMusic) == kOn ? kMusicStopped : kOn);
}

}  // namespace tl::game
