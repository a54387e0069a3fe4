// The game's sounds, made by our code at start: mono samples from -1 to 1.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tl::platform {

// The clip of that name at a sample rate; empty for a name we do not make.
std::vector<float> synthesizeClip(std::string_view name, int sampleRate);
// Every name synthesizeClip makes: the clips of assets.json, animal calls, the music loop.
const std::vector<std::string>& synthesizedClipNames();

}  // namespace tl::platform
