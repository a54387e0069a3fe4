// The shaders' bodies (no version line: gl::buildProgram puts the prelude
// first), from the files in engine/platform/shaders/, built into the binary.
#pragma once

namespace tl::platform::shaders {

extern const char* const world_vert;  // the figures, scenery and ground, lit and fogged
extern const char* const world_frag;
extern const char* const sky_vert;    // the dome and the stars
extern const char* const sky_frag;
extern const char* const sun_vert;    // the sun's (the moon's) disc and glow
extern const char* const sun_frag;
extern const char* const night_vision_vert;  // the scope's night vision over the frame
extern const char* const night_vision_frag;
extern const char* const gui_vert;  // the GUI's plates, text and scope
extern const char* const gui_frag;

}  // namespace tl::platform::shaders
