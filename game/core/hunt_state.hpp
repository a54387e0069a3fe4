// The hunt's state in one engine: what the launch sets for the next hunt
// (time limit, hint, reward, target, the map hunt), the hunt controller's
// flags, the counters, the hunter's health and the name a body hit publishes
// for the frame. The hunt, the animals and the menus read and write it here
// rather than in class-wide fields, so two engines in one process never see
// each other's hunt and a new engine starts clean. The driver reaches it by
// the registry's names (`GUI_Controller.gameover`, `Hit_Body.name`, ...).
// It sits at the bottom of the game so the animals need no hunt header.
#pragma once

#include <string>

#include "engine/core/object.hpp"

namespace tl {
class Engine;
}

namespace tl::game {

struct HuntState {
    // Set by the launch, before the hunt scene loads.
    int time_Limit = 0;    // seconds
    std::string hint;      // drawn on the Ready panel
    int Reward = 0;        // the map hunt's advertised reward
    int mapHunt = 0;       // the level map's hunt being played; 0: an animal's hunt
    int adcount = 0;
    int totalanimals = 0;  // kills needed to win

    // The hunt controller's flags.
    bool gameover = true;  // play is not running; animals stay idle
    bool timerstop = false;  // countdown held: target reached
    bool pause = false;      // nothing sets it
    bool missionfailed = false;
    bool missionsuccess = false;
    bool adstatus = false;   // the pay-out is still due

    // Counted during the hunt.
    int killedanimals = 0;  // kills without a head or body distinction
    int headshoots = 0;
    int bodyshoots = 0;
    int score = 0;          // dead-body copies spawned; shown nowhere
    int earning = 0;        // "Earnings" as last read; the pay-out adds to it
    float playerhealth = 100.0f;  // 100 is full; charging animals lower it per bite

    // Hits. A body hit publishes the struck object's name; every animal
    // compares it with its own body's name each frame.
    std::string hitName;
    bool hitbody = false;    // a body receiver was hit since it started
    bool bodytext = false;   // cleared at start; nothing sets it
    bool hithead = false;    // cleared at start; nothing sets it
    bool headtext = false;   // cleared at start; nothing sets it
    bool hitbullet = false;  // a bullet touched a BulletHit since the scene started
};

// The menus' signals in one engine.
struct MenuState {
    bool loadingstart = false;  // the splash's loading has begun
    ObjectRef showcase;         // the animal the selection camera circles
    bool ducksFly = false;      // the take-off signal for the menu's ducks
};

// The hunt state of `engine`, made with the defaults above on first use.
HuntState& huntState(Engine& engine);
// The menu state of `engine`.
MenuState& menuState(Engine& engine);

}  // namespace tl::game
