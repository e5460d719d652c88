#pragma once
// What an object shows, as the headless runner's `inspect` prints it: found, active,
// position, scale and what each component describes. The page build answers the same.
#include "engine/core/engine.h"

#include <nlohmann/json.hpp>

#include <string>

namespace novel {

nlohmann::ordered_json describeObject(engine::Engine& engine, const std::string& name);

} // namespace novel
