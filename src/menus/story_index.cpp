#include "menus/story_index.h"

#include "core/game_data_loader.h"
#include "engine/assets/resources.h"

#include <filesystem>
#include <optional>

namespace novel {

namespace {

struct Cache {
    std::filesystem::path root;
    bool read = false;
    std::unique_ptr<GameDataLoader> loader;
};

Cache& cache()
{
    static Cache c;
    return c;
}

GameDataLoader* loader()
{
    auto& c = cache();
    if (c.read && c.root == engine::Resources::contentRoot())
        return c.loader.get();
    c.root = engine::Resources::contentRoot();
    c.read = true;
    auto created = GameDataLoader::create();
    c.loader = created ? std::move(created.value()) : nullptr;
    return c.loader.get();
}

}

std::shared_ptr<ChapterModel> StoryIndex::chapter(int chapterId)
{
    auto* l = loader();
    return l ? l->findChapter(chapterId) : nullptr;
}

std::string StoryIndex::chapterTitle(int chapterId, const std::string& fallback)
{
    auto record = chapter(chapterId);
    if (!record || !record->chapterTitle || record->chapterTitle->empty())
        return fallback;
    return *record->chapterTitle;
}

void StoryIndex::reset() { cache() = Cache {}; }

} // namespace novel
