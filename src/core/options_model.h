#pragma once
// OptionsModel: one option of the choice offered after a series' last scene.
#include <optional>
#include <string>

namespace novel {

struct OptionsModel {
    int optionID = 0;
    std::optional<std::string> optionName;
    int jumpToSceneSeriesID = 0;
    int jumpToChapterID = 0; // 0 keeps the current chapter
    int awardGamePoints = 0;
    int stackOrder = 0;
};

} // namespace novel
