#pragma once
// StoryServices: what the screens ask the game for while it runs (chapters, pictures,
// clips). The game controller answers, on the persistent object tagged
// "GameController"; the screens find it with `find` and never see the account
// components beside it.
#include "core/chapter_model.h"
#include "core/story_error.h"
#include "engine/render/picture_ref.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AudioClip;
class Engine;
} // namespace engine

namespace novel {

class GameDataLoader;

class StoryServices {
public:
    // The services on the object tagged "GameController" in `engine`, or null.
    static StoryServices* find(engine::Engine& engine);

    // The story loader, or null while the story index cannot be read.
    virtual GameDataLoader* loader() = 0;
    // Why the story index could not be read ("file:line: what"); empty once it was.
    virtual std::string storyProblem() const = 0;
    // The chapter made current and loaded; null only when no loader can be built. A
    // chapter file that fails to read still yields its record (with what was read).
    virtual std::shared_ptr<ChapterModel> getChapterById(int id) = 0;
    // Why chapter `id` failed to read when getChapterById last took it; null when it read
    // cleanly (or was not the last asked for).
    virtual const StoryError* chapterReadError(int id) const = 0;
    // The record the index lists under `id`, without loading the chapter: titles and
    // start positions for the menus. Null when the index lists none or cannot be read;
    // builds the loader first when there is none yet.
    virtual std::shared_ptr<ChapterModel> findChapter(int id) = 0;
    // True when the story index was read and does not list chapter `id` (not 0): there
    // is no such chapter to play, wherever the id came from, and the game shows it as
    // coming soon without touching the saved position.
    virtual bool lacksChapter(int id) = 0;
    // The one way to such a chapter: one log line, "End_Game_Redirect" set to where the
    // coming-soon screen returns, and the switch to it.
    virtual void showUnlistedChapter(int id, const std::string& returnScene) = 0;
    virtual engine::PictureRef getActorSprite(std::string_view spriteName) = 0;
    virtual engine::PictureRef getBackgroundSprite(std::string_view spriteName) = 0;
    virtual std::shared_ptr<engine::AudioClip> getAudioClip(std::string_view audioClipName) = 0;
    virtual std::vector<std::shared_ptr<ChapterModel>> GetChaptersInStory(int storyId) const = 0;

protected:
    ~StoryServices() = default;
};

} // namespace novel
