// The animal choice (stag 0, rabbit 1, wolf 2) with its orbiting showcase
// camera, and the level choice that shows the chosen animal's panel.
#pragma once

#include <string>

#include "engine/core/object.hpp"
#include "engine/core/refs.hpp"
#include "engine/core/routine.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::game {

class AnimalSecletion : public tl::Component {
public:
    int counter = 0;            // the animal in view, 0 to 2
    std::string counerstring;   // `counter` as text: the tag of the showcase animal in view
    SoundRef btnClick;
    StyleRef nameStyle{"title"};  // the name of the animal on show

    static void describe(TypeBuilder<AnimalSecletion>& t);
    void onStart() override;
    // The back key does what Back does.
    void onUpdate() override;
    void onGUI() override;

    void NextAnimal();
    void PresAnimal();
    void HuntBtn();
    void BackBtn();

private:
    void step(int by);
    // Only the animal on show is drawn: the three stand in the one clearing.
    void showOnly(int animal);
};

class LevelsChoice : public tl::Component {
public:
    ObjectRef staglevel, map1, rabbitlevel, map2, wolflevel, map3;
    SoundRef btnaudio;

    static void describe(TypeBuilder<LevelsChoice>& t);
    void onStart() override;
    void onUpdate() override;
    void BackBtn();
};

// Circles `target` at `distance` behind, 2 above, looking down 15 degrees.
class Cameramove_New : public tl::Component {
public:
    float distance = 15.0f;
    float x = 0.0f;       // yaw of the orbit, degrees
    float y = 0.0f;       // not used
    float xSpeed = 250.0f;  // not used

    static void describe(TypeBuilder<Cameramove_New>& t);
    void onStart() override;
    void onUpdate() override;

private:
    bool placed_ = false;  // the first frame's view stands over the orbit's centre
};

}  // namespace tl::game
