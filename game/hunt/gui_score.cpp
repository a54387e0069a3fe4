#include "game/hunt/gui_score.hpp"

#include "engine/core/registry.hpp"

namespace tl::game {

void GUI_Score::describe(TypeBuilder<GUI_Score>& t) { t.shared("score", &GUI_Score::score); }

void GUI_Score::onCreate() { score = 0; }

}  // namespace tl::game
