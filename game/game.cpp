#include "game/game.hpp"

#include "engine/registry.hpp"
#include "game/ads/new_admob.hpp"
#include "kit/kit.hpp"

namespace tl::game {

void registerAllTypes() {
    registerEngineTypes();
    kit::registerKitTypes();
    Registry& r = registry();
    r.add<NewAdmob>("NewAdmob");
}

}  // namespace tl::game
