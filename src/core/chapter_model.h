#pragma once
// ChapterModel: one chapter of a story. The index file gives its id, story and title,
// the chapter catalogue its start position and return menu, and the chapter's own file
// its scene series, held only while this is the loader's current chapter.
#include "core/scene_series_model.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace novel {

using SceneSeriesList = std::vector<std::shared_ptr<SceneSeriesModel>>;

class ChapterModel {
public:
    int chapterId = 0;
    int storyId = 0;
    std::optional<std::string> chapterTitle;
    bool isGameStart = false;
    bool chapterIsLocked = false;
    std::optional<std::string> returnScene;
    int firstSceneId = 0;
    int firstSceneSeriesId = 0;
    bool statusIsSet = false;
    std::optional<SceneSeriesList> _sceneSeries;
    // The series most recently found by the navigation operations.
    std::shared_ptr<SceneSeriesModel> _currentSceneSeries;

    void AddSceneSeries(std::shared_ptr<SceneSeriesModel> series);
    // Drops the series list. The cursor goes with it: a dropped series must not be
    // found through the chapter any more, even when a screen still holds it.
    void destroySceneSeries();

    std::shared_ptr<SceneModel> getScene(int sceneId);
    std::shared_ptr<SceneSeriesModel> getSceneSeries(int sceneSeriesId);
    // The scene to show after the given one; an empty scene record when the chapter has
    // nothing more. Never null.
    std::shared_ptr<SceneModel> getNextScene(int currentSceneId, int currentSceneSeriesId);
};

} // namespace novel
