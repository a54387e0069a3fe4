// Our own ways between the screens, beside the screens' scripts: a button
// that goes to a scene by name, and the boar, duck and eagle entries, which
// the animal choice itself does not offer (it steps through stag, rabbit and
// wolf only).
#pragma once

#include <string>

#include "engine/core/object.hpp"
#include "engine/core/refs.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::game {

// Go: the click (with "FX" 1), `wait` seconds, the small busy indicator, `scene`.
class SceneLink : public tl::Component {
public:
    std::string scene;
    SoundRef btnClick;
    float wait = 0.5f;
    bool backKey = false;  // the screen's way back: the back key goes too

    static void describe(TypeBuilder<SceneLink>& t);
    void onUpdate() override;
    void Go();
};

// On the animal choice: Boar, Duck and Eagle write "SelectedAnimal" 3, 4 or 5
// and go on to "LevelSelection", as Hunt does for the showcase animals.
class MoreAnimalsChoice : public tl::Component {
public:
    SoundRef btnClick;

    static void describe(TypeBuilder<MoreAnimalsChoice>& t);
    void BoarBtn() { choose(3); }
    void DuckBtn() { choose(4); }
    void EagleBtn() { choose(5); }

private:
    void choose(int animal);
};

// On the level choice: shows the boar, duck or eagle panel (with its map) for
// "SelectedAnimal" 3, 4 or 5, and hides all three for any other value.
class MoreAnimalsPanels : public tl::Component {
public:
    ObjectRef boarlevel, map4, ducklevel, map5, eaglelevel, map6;

    static void describe(TypeBuilder<MoreAnimalsPanels>& t);
    void onStart() override;
};

}  // namespace tl::game
