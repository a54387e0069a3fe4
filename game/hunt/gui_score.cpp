/*
 * Registers the hunt state's score for this component and zeroes it when the component is created.
 */
#include "game/hunt/gui_score.hpp"

#include "engine/core/registry.hpp"
#include "game/core/hunt_state.hpp"

namespace tl::game {

void GUI_Score::describe(TypeBuilder<GUI_Score>& t) { t.shared("score", &huntState, &HuntState::score); }

void GUI_Score::onCreate() { huntState(engine()).score = 0; }

}  // namespace tl::game
