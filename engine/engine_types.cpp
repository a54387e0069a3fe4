#include "engine/audio.hpp"
#include "engine/registry.hpp"
#include "engine/ui.hpp"

namespace tl {

void registerEngineTypes() {
    Registry& r = registry();
    r.add<AudioSource>("AudioSource");
    r.add<UiImage>("UiImage");
    r.add<UiText>("UiText");
    r.add<UiButton>("UiButton");
}

}  // namespace tl
