/*
 * Keeps a chapter's series list and moves through it by id. The lookups search in list order and
 * leave the series they found in _currentSceneSeries, which getSceneSeries() then tries first.
 * getNextScene() looks in the given series, then at the start of the series that one names as
 * next.
 */
#include "core/chapter_model.h"

namespace novel {

void ChapterModel::AddSceneSeries(std::shared_ptr<SceneSeriesModel> series)
{
    if (!_sceneSeries)
        _sceneSeries.emplace();
    _sceneSeries->push_back(std::move(series));
}

void ChapterModel::destroySceneSeries()
{
    _sceneSeries.reset();
    _currentSceneSeries.reset();
}

std::shared_ptr<SceneSeriesModel> ChapterModel::getSceneSeries(int sceneSeriesId)
{
    if (_currentSceneSeries && _currentSceneSeries->sceneSeriesId == sceneSeriesId)
        return _currentSceneSeries;
    if (!_sceneSeries)
        return nullptr;
    for (auto& series : *_sceneSeries) {
        if (series->sceneSeriesId == sceneSeriesId) {
            _currentSceneSeries = series;
            return series;
        }
    }
    return nullptr;
}

std::shared_ptr<SceneModel> ChapterModel::getScene(int sceneId)
{
    if (!_sceneSeries)
        return nullptr;
    for (auto& series : *_sceneSeries) {
        if (auto scene = series->GetScene(sceneId)) {
            _currentSceneSeries = series;
            return scene;
        }
    }
    return nullptr;
}

std::shared_ptr<SceneModel> ChapterModel::getNextScene(int currentSceneId, int currentSceneSeriesId)
{
    if (_sceneSeries) {
        // Stays 0 when the given series is not in the list, and the chapter then ends here.
        int nextSeries = 0;
        for (auto& series : *_sceneSeries) {
            if (series->sceneSeriesId != currentSceneSeriesId)
                continue;
            nextSeries = series->nextSeriesID;
            auto candidate = series->GetNextScene(currentSceneId);
            // A scene id below 1 marks the empty record that stands for no scene, so the result is
            // tested by id and not for null.
            if (candidate->sceneID >= 1) {
                _currentSceneSeries = getSceneSeries(candidate->sceneSeriesID);
                return candidate;
            }
        }
        // One link is followed and no more: if the next series has no scene either, the chapter
        // counts as finished.
        if (nextSeries >= 1) {
            for (auto& series : *_sceneSeries) {
                if (series->sceneSeriesId != nextSeries)
                    continue;
                auto candidate = series->GetFirstScene();
                if (candidate->sceneID >= 1) {
                    _currentSceneSeries = getSceneSeries(candidate->sceneSeriesID);
                    return candidate;
                }
            }
        }
    }
    _currentSceneSeries.reset();
    return std::make_shared<SceneModel>();
}

} // namespace novel
