// The animals that stand where they are placed until they are shot: the
// wolf, the boar and the rabbit. Each dies by the name Hit_Body publishes.
#pragma once

#include <string>

#include "game/animals/ground_movement.hpp"

namespace tl::game {

class Wolf_Idle : public tl::Component {
public:
    ObjectRef myTransform;      // the body: animated, kept on the ground; its name is the identity
    std::string transformname;
    bool death = false;
    bool animstate = true;      // can still be killed
    SoundRef deathsound;

    static void describe(TypeBuilder<Wolf_Idle>& t);
    void onStart() override;
    void onUpdate() override;

private:
    TerrainCell ground_;
};

class BoarController_Idle : public tl::Component {
public:
    ObjectRef myTransform;      // its own object, taken when the scene starts
    ObjectRef player;           // not read
    std::string transformname;
    bool death = false;
    bool animstate = true;
    SoundRef deathsound;

    static void describe(TypeBuilder<BoarController_Idle>& t);
    void onStart() override;
    void onUpdate() override;

private:
    animals::ClipPlayer clips_;
    TerrainCell ground_;
};

class Rabbit_Idle : public tl::Component {
public:
    ObjectRef Myself;           // the body: animated, shape switched off at death
    ObjectRef player;           // not read
    std::string objname;        // the identity: the controller's own object's name
    bool animstatus = true;     // can still be killed
    bool death = false;
    SoundRef deathsound;

    static void describe(TypeBuilder<Rabbit_Idle>& t);
    void onStart() override;
    void onUpdate() override;

private:
    animals::ClipPlayer clips_;
};

}  // namespace tl::game
