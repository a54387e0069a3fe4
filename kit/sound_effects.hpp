// Sound effects: the "FX" key switches them on (1) and off for the kit and
// the game alike, so every effect asks here.
#pragma once

#include "engine/core/math.hpp"
#include "engine/core/refs.hpp"

namespace tl {
class Component;
class Engine;
class KeyStore;
}  // namespace tl

namespace tl::kit {

// Whether "FX" holds 1: sound effects play.
bool effectsOn(const KeyStore& keys);
// Plays `clip` once on the sound source of `self`'s object, when "FX" holds 1.
void playEffect(const Component& self, const SoundRef& clip);
// Plays `clip` once at a point of the world, when "FX" holds 1.
void playEffectAt(Engine& engine, const SoundRef& clip, const Vec3& at);

}  // namespace tl::kit
