/*
 * Registers Model's fields by name with a TypeBuilder, each through its member pointer.
 */
#include "engine/model.hpp"

#include "engine/registry.hpp"

namespace tl {

void Model::describe(TypeBuilder<Model>& t) {
    t.field("mesh", &Model::mesh).field("tint", &Model::tint).field("scale", &Model::scale).field("offset", &Model::offset);
}

}  // namespace tl
