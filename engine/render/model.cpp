/*
 * Lists the component's fields by name for its type description, and pairs the add to the engine's
 * DrawList in onEnable with a remove in onDisable.
 */
#include "engine/render/model.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "engine/render/draw_list.hpp"

namespace tl {

void Model::describe(TypeBuilder<Model>& t) {
    t.field("mesh", &Model::mesh).field("tint", &Model::tint).field("scale", &Model::scale).field("offset", &Model::offset)
        .field("shadow", &Model::shadow);
}

void Model::onEnable() { engine().service<DrawList>().add(*this); }

void Model::onDisable() { engine().service<DrawList>().remove(*this); }

}  // namespace tl
