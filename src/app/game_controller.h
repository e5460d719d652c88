#pragma once
// GameController: the one component that lives for the whole run. It sits on the
// persistent object tagged "GameController" next to the account and cloud-save
// components, owns the story loader and the picture bundle, answers the screens'
// requests for chapters, pictures and clips, records login outcomes in the store and
// quits on the quit keys. A later copy of its object removes itself.
#include "core/chapter_model.h"
#include "core/game_data_loader.h"
#include "core/persistent_objects.h"
#include "core/story_services.h"
#include "engine/core/component.h"
#include "engine/render/picture_ref.h"
#include "online/auth_state.h"
#include "online/vellix_login.h"
#include "online/vellix_profile.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Selectable;
class AudioClip;
class PictureBundle;
} // namespace engine

namespace novel {

class Vellix_L_Authenticate;
class Vellix_L_SaveState;

class GameController : public engine::Component, public StoryServices {
public:
    static constexpr std::string_view kTag = kGameControllerTag;
    // How long Escape must be held to quit: a short press is the menus' back key.
    static constexpr double kEscapeQuitSeconds = 1.5;

    GameController();
    ~GameController() override;

    // The live controller, or null before the first one was created.
    static GameController* instance;
    // The controller on the object tagged "GameController" in `engine`, or null.
    static GameController* find(engine::Engine& engine);

    std::unique_ptr<GameDataLoader> gameDataLoader;
    std::unique_ptr<engine::PictureBundle> assets;
    Vellix_L_Authenticate* Auth = nullptr;
    Vellix_L_SaveState* SaveState = nullptr;
    // Where story text comes from; the content's resources unless a test says otherwise.
    GameDataLoader::TextSource textSource = GameDataLoader::resourceTextSource();

    void awake() override;
    void start() override;
    void update() override;

    // What self-voicing reads for a control: a field's text, else its first caption.
    static std::string spokenText(const engine::Selectable& control);
    void onDestroy() override;
    void onApplicationQuit() override;
    void describe(nlohmann::ordered_json& out) const override;

    GameDataLoader* loader() override { return gameDataLoader.get(); }
    std::string storyProblem() const override { return gameDataLoader ? std::string() : m_storyProblem; }
    std::shared_ptr<ChapterModel> getChapterById(int id) override;
    const StoryError* chapterReadError(int id) const override;
    std::shared_ptr<ChapterModel> findChapter(int id) override;
    bool lacksChapter(int id) override;
    void showUnlistedChapter(int id, const std::string& returnScene) override;
    engine::PictureRef getActorSprite(std::string_view spriteName) override;
    engine::PictureRef getBackgroundSprite(std::string_view spriteName) override;
    std::shared_ptr<engine::AudioClip> getAudioClip(std::string_view audioClipName) override;
    std::vector<std::shared_ptr<ChapterModel>> GetChaptersInStory(int storyId) const override;

    // Reads the story again while the game runs: the index and the current chapter
    // (current scene kept when the chapter still holds it). Either file failing to read,
    // or being cut off part way, keeps everything as it was and says where.
    engine::Result<void, StoryError> reloadStory();
    // Opens the picture bundle again, so that changed pictures show from their next use.
    void reloadPictures();

    void Authenticate(const Vellix_Login& credentials);
    void HandleOnAuthenticated(const Vellix_Profile& profile, const Vellix_Login& credential, AuthState authState,
                               bool is_steam);

private:
    bool buildLoader();
    std::string m_storyProblem; // the last failed read of the story index

    struct ChapterReadError {
        int chapterId = 0;
        StoryError error;
    };
    // Why the chapter asked for last failed to read, until another one is read.
    std::optional<ChapterReadError> m_chapterReadError;

    int m_authListener = 0;
    double m_escapeHeld = 0;
};

} // namespace novel
