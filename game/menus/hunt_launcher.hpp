// Launches a hunt of the catalogue as its scene starts: the start scene's
// one job until the menus take over (wolf hunt 1 by default).
#pragma once

#include <string>

#include "engine/core/object.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::game {

class HuntLauncher : public tl::Component {
public:
    std::string animal = "wolf";  // an animal's hunts; empty: a map hunt
    int number = 1;               // the hunt's (or map's) number
    int timeLimit = 60;           // a map hunt's seconds

    static void describe(TypeBuilder<HuntLauncher>& t);
    void onStart() override;
};

}  // namespace tl::game
