#include "engine/render/model.hpp"

#include "engine/core/registry.hpp"

namespace tl {

void Model::describe(TypeBuilder<Model>& t) {
    t.field("mesh", &Model::mesh).field("tint", &Model::tint).field("scale", &Model::scale).field("offset", &Model::offset);
}

}  // namespace tl
