// Scenes: load, scene.
#include "app/driver_commands.hpp"

namespace tl::app {

using namespace args;

void addSceneCommands(CommandTable& t) {
    // The load finishes inside the handler, so the name and index in the answer are read from the
    // engine afterwards. When it fails, the engine's own reason becomes the error.
    t.add("load", [](Engine& e, const Json& r) {
        const std::string scene = text(r, "scene");
        std::string error;
        if (!e.loadSceneNow(scene, &error)) fail(error);
        return Json{{"scene", e.sceneName()}, {"index", e.sceneIndex()}};
    });

    // Roots are listed by name, and "scenes" is the build order.
    t.add("scene", [](Engine& e, const Json&) {
        Json roots = Json::array();
        for (GameObject* o : e.roots()) roots.push_back(o->name());
        return Json{{"scene", e.sceneName()}, {"index", e.sceneIndex()}, {"roots", roots}, {"scenes", e.buildOrder()}};
    });
}

}  // namespace tl::app
