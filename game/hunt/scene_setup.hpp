// The set-up scripts of the hunt scenes. Several hunts share one scene; when
// the scene starts, its set-up reads the one-hot hunt flags the launch wrote
// and switches the chosen hunt's animals on and the others off, and in some
// scenes moves the player to the hunt's shooting position (a marker whose
// position and rotation the player takes). Objects a set-up does not name,
// and every object when no flag of the scene is set, keep their built state.
#pragma once

#include "engine/core/object.hpp"
#include "engine/core/refs.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::game {

// "Level5": stag and rabbit hunts; every row that matches is applied, in order.
class StagInstantiate : public tl::Component {
public:
    ObjectRef Stag1, Stag2, Stag3, Stag4, Stag5, Stag6, Stag7, Stag8, Stag9, Stag10;
    ObjectRef Rabbit0, Rabbit1, Rabbit2, Rabbit3, Rabbit4, Rabbit5, Rabbit6, Rabbit7, Rabbit8, Rabbit9, Rabbit10;
    ObjectRef campoint1, campoint2, Rabbitcampoint, Rabbitcampoint2;
    ObjectRef player;

    static void describe(TypeBuilder<StagInstantiate>& t);
    // Time scale 1, a log line with "Staglevel1", then the rows.
    void onStart() override;
};

// "Level4": wolf hunts; the first matching row only.
class WolfInstantiate : public tl::Component {
public:
    ObjectRef wolf1, wolf2, wolf3;
    ObjectRef wolfcampoint;
    ObjectRef player;

    static void describe(TypeBuilder<WolfInstantiate>& t);
    void onStart() override;
};

// "Level1": night wolf hunts; the first matching row only, the player stays.
class LevelController : public tl::Component {
public:
    ObjectRef wolfnight1, wolfnight2, wolfnight3, wolfnight4, wolfnight5, wolfnight6, wolfnight7;

    static void describe(TypeBuilder<LevelController>& t);
    void onStart() override;
};

// "Level2": rabbit hunts; the first matching row only, the player stays.
class Level_2_Controller : public tl::Component {
public:
    ObjectRef Rabbit1, Rabbit2, Rabbit3, Rabbit4, Rabbit5, Rabbit6, Rabbit7, Rabbit8;

    static void describe(TypeBuilder<Level_2_Controller>& t);
    void onStart() override;
};

// "Level6": snow stag and wolf hunts; every row that matches is applied, in order.
class Level_Controller_Snow : public tl::Component {
public:
    ObjectRef stagcampoint, WolfCamPoint;
    ObjectRef playerTransform;
    ObjectRef Stag1, Stag2, Stag3, Stag4;
    ObjectRef Wolf1, Wolf2, Wolf3, Wolf4, Wolf5, Wolf6;

    static void describe(TypeBuilder<Level_Controller_Snow>& t);
    void onStart() override;
};

// "Level3": duck and stag hunts; the first matching duck row, then the first
// matching stag row, whatever the duck group did. The player stays.
class DuckLevelController : public tl::Component {
public:
    ObjectRef Stag1, Stag2, Stag3, Stag4, Stag5, Stag6, Stag7;
    ObjectRef DuckTree;  // the group of ducks some duck hunts use

    static void describe(TypeBuilder<DuckLevelController>& t);
    void onStart() override;
};

}  // namespace tl::game
