#pragma once
// SceneSeriesModel: a run of scenes played in order, optionally ending in a choice.
// The scene and option lists are absent until their first element is added; the
// sorting done by GetFirstScene and GetOptions is in place and lasting.
#include "core/options_model.h"
#include "core/scene_model.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace novel {

using SceneList = std::vector<std::shared_ptr<SceneModel>>;
using OptionList = std::vector<std::shared_ptr<OptionsModel>>;

class SceneSeriesModel {
public:
    int sceneSeriesId = 0;
    int chapterId = 0;
    std::optional<std::string> transitionEffect;
    std::optional<std::string> effectOption1;
    std::optional<std::string> effectOption2;
    std::optional<std::string> sceneTitle;
    int backgroundImageID = 0;
    std::optional<std::string> seriesType;
    int gameEndSeriesPoints = 0;
    int gameEndAfterSeries = 0;
    int nextSeriesID = 0;
    int nextChapterID = 0; // 0 keeps the current chapter
    int displayOrder = 0;
    std::optional<SceneList> _scenes;
    std::optional<OptionList> _options;

    void AddScene(std::shared_ptr<SceneModel> scene);
    void AddOption(std::shared_ptr<OptionsModel> option);

    // Sorts the options by stackOrder and returns the series' own list; nullptr when
    // the series has no options.
    OptionList* GetOptions();

    // Sorts the scenes by sceneDisplayOrder and returns the first; an empty scene
    // record when there are none.
    std::shared_ptr<SceneModel> GetFirstScene();
    bool IsLastScene(int sceneId) const;
    std::shared_ptr<SceneModel> GetScene(int sceneId);
    // The scene after `sceneId` in the list's present order, or an empty scene record.
    std::shared_ptr<SceneModel> GetNextScene(int sceneId);
};

} // namespace novel
