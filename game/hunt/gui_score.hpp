// The count of dead bodies spawned since the hunt scene started.
#pragma once

#include "engine/core/object.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::game {

class GUI_Score : public tl::Component {
public:

    static void describe(TypeBuilder<GUI_Score>& t);
    // A new hunt scene starts the count again.
    void onCreate() override;
};

}  // namespace tl::game
