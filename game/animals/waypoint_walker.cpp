/*
 * Sets a walker alive under its body's name, which the published-name kill later matches while
 * animstate is true.
 */
#include "game/animals/waypoint_walker.hpp"

namespace tl::game::animals {

void WaypointWalker::startWalker(bool ownBody) {
    death = false;
    animstate = true;
    // Comes before the name lookup, so transformname is read from the new body.
    if (ownBody) myTransform = gameObject().ref();
    if (GameObject* body = myTransform.get()) transformname = body->name();
}

bool WaypointWalker::killedByName(bool tagsDeadBody) {
    if (!namePublished(*this, transformname) || !animstate) return false;
    kill(namedKill(tagsDeadBody), &deathsound, animstate, death);
    return true;
}

}  // namespace tl::game::animals
