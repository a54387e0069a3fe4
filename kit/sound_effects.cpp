/*
 * Gates one-shot sounds on the stored effects setting, which is read again on every call, so a
 * changed key takes effect with the next sound.
 */
#include "kit/sound_effects.hpp"

#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/store/key_store.hpp"
#include "engine/core/object.hpp"
#include "kit/kit_keys.hpp"

namespace tl::kit {

bool effectsOn(const KeyStore& keys) { return keys.getInt(keys::kFX) == 1; }

void playEffect(const Component& self, const SoundRef& clip) {
    if (!effectsOn(self.keys())) return;
    // An object without a sound source stays silent.
    if (auto* source = self.gameObject().getComponent<AudioSource>()) source->PlayOneShot(clip);
}

void playEffectAt(Engine& engine, const SoundRef& clip, const Vec3& at) {
    if (effectsOn(engine.keys())) engine.audio().playAt(clip, at);
}

}  // namespace tl::kit
