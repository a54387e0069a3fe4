// The first-person shooting kit.
#pragma once

namespace tl::kit {
// Registers the kit's components. Idempotent.
void registerKitTypes();
}  // namespace tl::kit
