// The driver's own commands, by topic (driver_*.cpp), and what they share.
// The kit's and the game's commands are theirs; start-up adds them beside these.
#pragma once

#include "engine/core/commands.hpp"
#include "engine/core/engine.hpp"

namespace tl::app {

void addSceneCommands(CommandTable& table);   // load, scene
void addTimeCommands(CommandTable& table);    // step, timescale, time
void addInputCommands(CommandTable& table);   // press, touch, keypress
void addObjectCommands(CommandTable& table);  // call, object, active, field, animation, ground
void addStateCommands(CommandTable& table);   // key, gui, seed, log, device, sounds
void addReplayCommands(CommandTable& table);  // hash, record, replay

// The commands of the layers above the engine (start-up wiring: app/layer_commands.cpp).
void addLayerCommands(CommandTable& table);

// Shared by the topics.
Json vec(const Vec3& v);
Json rect(const Rect& r);
Json timeState(const Engine& e);
GameObject& objectNamed(Engine& e, const Json& r);

}  // namespace tl::app
