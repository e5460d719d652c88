#pragma once
// StoryServices: what the screens ask the game for while it runs (chapters, pictures,
// clips). The game controller answers, on the persistent object tagged
// "GameController"; the screens find it with `find` and never see the account
// components beside it.
#include "core/chapter_model.h"
#include "engine/render/picture_ref.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class AudioClip;
class Engine;
}

namespace novel {

class GameDataLoader;

class StoryServices {
public:
    // The services on the object tagged "GameController" in `engine`, or null.
    static StoryServices* find(engine::Engine& engine);

    // The story loader, or null while the story index cannot be read.
    virtual GameDataLoader* loader() = 0;
    // The chapter made current and loaded; null only when no loader can be built. A
    // chapter file that fails to read still yields its record (with what was read).
    virtual std::shared_ptr<ChapterModel> getChapterById(int id) = 0;
    virtual engine::PictureRef getActorSprite(std::string_view spriteName) = 0;
    virtual engine::PictureRef getBackgroundSprite(std::string_view spriteName) = 0;
    virtual std::shared_ptr<engine::AudioClip> getAudioClip(std::string_view audioClipName) = 0;
    virtual std::vector<std::shared_ptr<ChapterModel>> GetChaptersInStory(int storyId) const = 0;

protected:
    ~StoryServices() = default;
};

} // namespace novel
