/*
 * Keeps one series' scenes and options in the order they were added until a reader sorts them in
 * place. GetFirstScene puts the scenes into display order; the last-scene test and GetNextScene go
 * by the vector's present order, so it has to run before them. The scene records are shared, and
 * their isLastScene is rewritten at handout.
 */
#include "core/scene_series_model.h"

#include <algorithm>

namespace novel {

void SceneSeriesModel::AddScene(std::shared_ptr<SceneModel> scene)
{
    if (!_scenes)
        _scenes.emplace();
    _scenes->push_back(std::move(scene));
}

void SceneSeriesModel::AddOption(std::shared_ptr<OptionsModel> option)
{
    if (!_options)
        _options.emplace();
    _options->push_back(std::move(option));
}

OptionList* SceneSeriesModel::GetOptions()
{
    if (!_options)
        return nullptr;
    // std::sort is not stable, so options with equal stackOrder come out in no fixed order.
    std::sort(_options->begin(), _options->end(),
              [](const auto& a, const auto& b) { return a->stackOrder < b->stackOrder; });
    return &*_options;
}

std::shared_ptr<SceneModel> SceneSeriesModel::GetFirstScene()
{
    if (!_scenes || _scenes->empty())
        return std::make_shared<SceneModel>();
    std::sort(_scenes->begin(), _scenes->end(),
              [](const auto& a, const auto& b) { return a->sceneDisplayOrder < b->sceneDisplayOrder; });
    auto& first = _scenes->front();
    first->isLastScene = IsLastScene(first->sceneID);
    return first;
}

bool SceneSeriesModel::IsLastScene(int sceneId) const
{
    // Looks only at the tail. Scenes added with display orders 3, 1, 2 end in order 2 before the
    // sort and in 3 after it.
    return _scenes && !_scenes->empty() && _scenes->back()->sceneID == sceneId;
}

std::shared_ptr<SceneModel> SceneSeriesModel::GetScene(int sceneId)
{
    if (!_scenes)
        return nullptr;
    for (auto& scene : *_scenes) {
        if (scene->sceneID == sceneId) {
            scene->isLastScene = IsLastScene(sceneId);
            return scene;
        }
    }
    return nullptr;
}

std::shared_ptr<SceneModel> SceneSeriesModel::GetNextScene(int sceneId)
{
    // With ids 10, 11, 12, asking after 10 gives 11; asking after 12 or an unknown id gives the
    // empty record.
    if (!_scenes || IsLastScene(sceneId))
        return std::make_shared<SceneModel>();
    // IsLastScene was false, so a match is never the last element.
    auto& scenes = *_scenes;
    for (std::size_t i = 0; i + 1 < scenes.size(); ++i) {
        if (scenes[i]->sceneID == sceneId) {
            auto& next = scenes[i + 1];
            next->isLastScene = IsLastScene(next->sceneID);
            return next;
        }
    }
    return std::make_shared<SceneModel>();
}

} // namespace novel
