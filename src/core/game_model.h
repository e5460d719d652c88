#pragma once
// GameModel: the root of the story tree.
#include "core/route_model.h"

#include <memory>
#include <vector>

namespace novel {

struct GameModel {
    int gameId = 0; // the index file's game id is kept by the loader, not here
    std::vector<std::shared_ptr<RouteModel>> routes;
};

} // namespace novel
