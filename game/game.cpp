#include "game/game.hpp"

#include "engine/registry.hpp"
#include "game/ads/new_admob.hpp"
#include "game/hunt/dragon_counter.hpp"
#include "game/hunt/gui_controller.hpp"
#include "game/hunt/gui_score.hpp"
#include "game/hunt/player_health.hpp"
#include "kit/kit.hpp"

namespace tl::game {

void registerAllTypes() {
    registerEngineTypes();
    kit::registerKitTypes();
    Registry& r = registry();
    r.add<NewAdmob>("NewAdmob");
    r.add<GUI_Controller>("GUI_Controller");
    r.add<GUI_Score>("GUI_Score");
    r.add<DragonCounter>("DragonCounter");
    r.add<Coins>("Coins");
    r.add<PlayerHealth>("PlayerHealth");
}

}  // namespace tl::game
