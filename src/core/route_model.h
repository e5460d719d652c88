#pragma once
// RouteModel: one route and its stories.
#include "core/story_model.h"

#include <memory>
#include <vector>

namespace novel {

struct RouteModel {
    int routeId = 0;
    std::vector<std::shared_ptr<StoryModel>> stories;
};

} // namespace novel
