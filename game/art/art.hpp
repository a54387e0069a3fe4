// What the game shows and sounds like, made in code: the animal figures, the
// poses their clips mean, and the calls, jingles and effects. The engine draws
// and plays only what is registered with it, so every engine the game runs on
// gets these at start-up.
#pragma once

#include <optional>
#include <string_view>

#include "engine/render/mesh.hpp"
#include "engine/animation/pose.hpp"
#include "engine/audio/sound_library.hpp"

namespace tl {
class Engine;
}

namespace tl::game {

// Registers the figures, poses and sounds below with the engine.
void registerGameContent(Engine& engine);

// The figures by name (wolf, stag, rabbit, boar, duck, eagle, lion, bear):
// feet on the origin, facing +Z, about life size.
void registerFigures(MeshLibrary& meshes);
// A four-legged figure's skull as it stands, in the figure's space: what a
// pose moves with the neck and a head receiver must hold. None for a bird.
struct FigureHead {
    Vec3 centre, size;  // size: half its width, height and depth
};
std::optional<FigureHead> figureHead(std::string_view mesh);
// The seven guns of the locker and the shop ("gun1".."gun7"): rifles along +Z,
// lying on the origin's plane, each with its own barrel, stock, scope and fittings;
// and "gun_stand", the studio they are shown in: a pale sweep from a table up
// into a wall behind +Z, and the post a rifle rests on at the origin.
void registerGuns(MeshLibrary& meshes);
// Which pose each clip of the scenes means.
void registerPoses(PoseTable& poses);
// gunshot, click, clock_tick (one second, so a loop ticks once a second),
// impact, mission_complete, mission_failed, the animal calls "<animal>_call"
// and music_loop (16 s that loop without a seam); with them the menus' music
// and the field's sounds below. Each is registered with its kind (sound_kind.hpp).
void registerCalls(SoundLibrary& clips);
// The menus' longer pieces: music_locker (gun locker and shop), music_trail
// (the animal and level screens).
void registerMusic(SoundLibrary& clips);
// The worlds' ambience (day, night, snow), the gun's works (bolt_cycle,
// reload, reload_close, scope_click), strike_ground and footstep.
void registerWorldSounds(SoundLibrary& clips);

}  // namespace tl::game
