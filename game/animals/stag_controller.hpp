// The stag: the wolf's patrol until the hunt's first shot, a 3 s look, then
// it flees over three run points and stays at the last. It never attacks.
#pragma once

#include "game/animals/fleeing_stag.hpp"

namespace tl::game {

class Stag_Controller : public animals::FleeingStag {
public:
    static void describe(TypeBuilder<Stag_Controller>& t);
    void onStart() override;
    void onUpdate() override;

private:
    Routine Waitlook();
    bool looking_ = false;
};

}  // namespace tl::game
