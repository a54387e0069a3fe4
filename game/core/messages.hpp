// Messages with one text argument: every component of the object with an
// operation of that name receives it (one taking no argument runs without it).
#pragma once

#include <string>
#include <string_view>

#include "engine/core/object.hpp"

namespace tl::game {

// Returns how many components received it.
int sendMessage(GameObject& object, std::string_view op, const std::string& arg);

}  // namespace tl::game
