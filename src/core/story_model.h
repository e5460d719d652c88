#pragma once
// StoryModel: one story of a route (main story, point of view, epilogue, ...).
#include "core/chapter_model.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace novel {

struct StoryModel {
    int storyId = 0;
    int routeId = 0;
    std::optional<std::string> storyName;
    int storyType = 0;
    int storyIsComingSoon = 0;
    std::vector<std::shared_ptr<ChapterModel>> chapters;
};

} // namespace novel
