#include "app/game_controller.h"

#include "engine/assets/picture_bundle.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "online/vellix_l_authenticate.h"
#include "online/vellix_l_save_state.h"
#include "state/pref_access.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace novel {

GameController* GameController::instance = nullptr;

GameController::GameController() = default;
GameController::~GameController() = default;

GameController* GameController::find(engine::Engine& engine)
{
    engine::Object* object = engine.findWithTag(kTag);
    return object ? object->getComponent<GameController>() : nullptr;
}

void GameController::awake()
{
    if (instance && instance != this) {
        // A scene that also holds a controller object does not replace the first one.
        object().destroy();
        return;
    }
    instance = this;
    object().markPersistent();
    Auth = getComponent<Vellix_L_Authenticate>();
    if (Auth) {
        m_authListener = Auth->addOnAuthenticated(
            [this](const Vellix_Profile& profile, const Vellix_Login& credential, AuthState state, bool is_steam) {
                HandleOnAuthenticated(profile, credential, state, is_steam);
            });
    }
    SaveState = getComponent<Vellix_L_SaveState>();
}

void GameController::start()
{
    // A menu may have asked for a title already, which built the loader.
    if (!gameDataLoader && !buildLoader())
        return;
    assets = engine::PictureBundle::open(engine::Resources::streamingAssetsPath() / "AssetBundles/sprite_assets");
    if (!assets)
        return;
    if (SaveState) {
        // Side by side, each owned by the cloud-save component.
        SaveState->SavePrefs();
        SaveState->LoadPrefs();
    }
}

bool GameController::buildLoader()
{
    auto loader = GameDataLoader::create(textSource);
    if (!loader)
        return false; // the loader has logged where the index failed
    gameDataLoader = std::move(loader.value());
    return true;
}

void GameController::update()
{
    const engine::Input& input = engine().input();
    bool control = input.getKey(engine::Key::RightControl) || input.getKey(engine::Key::LeftControl);
    if (control && input.getKeyDown(engine::Key::Q)) {
        engine().quit();
        return;
    }
    m_escapeHeld = input.getKey(engine::Key::Escape) ? m_escapeHeld + engine().clock().deltaTime() : 0;
    if (m_escapeHeld >= kEscapeQuitSeconds) {
        m_escapeHeld = 0;
        engine().quit();
    }
}

void GameController::onDestroy()
{
    if (instance != this)
        return;
    instance = nullptr;
    if (Auth)
        Auth->removeOnAuthenticated(m_authListener);
}

void GameController::onApplicationQuit()
{
    if (instance == this && SaveState)
        SaveState->SavePrefs();
}

void GameController::describe(nlohmann::ordered_json& out) const
{
    out["loader"] = gameDataLoader != nullptr;
    out["assets"] = assets != nullptr;
}

std::shared_ptr<ChapterModel> GameController::getChapterById(int id)
{
    if (!gameDataLoader && !buildLoader())
        return nullptr;
    auto chapter = gameDataLoader->GetChapter(id);
    if (chapter)
        return chapter.value();
    // A chapter file that broke part way: the chapter is current and keeps what was read.
    auto current = gameDataLoader->GetCurrentChapter();
    if (current && current->chapterId == id)
        return current;
    return nullptr;
}

std::shared_ptr<ChapterModel> GameController::findChapter(int id)
{
    if (!gameDataLoader && !buildLoader())
        return nullptr;
    return gameDataLoader->findChapter(id);
}

bool GameController::lacksChapter(int id)
{
    if (id == 0 || (!gameDataLoader && !buildLoader()))
        return false;
    return !gameDataLoader->findChapter(id);
}

void GameController::showUnlistedChapter(int id, const std::string& returnScene)
{
    engine::DebugLog::log("Chapter " + std::to_string(id) + " is not in the story index; showing it as coming soon");
    pref::set<PrefKey::End_Game_Redirect>(returnScene);
    engine().loadScene("Game_Play_ComingSoon");
}

engine::PictureRef GameController::getActorSprite(std::string_view spriteName)
{
    if (!assets)
        return nullptr;
    return assets->load("Sprite" + std::string(spriteName));
}

engine::PictureRef GameController::getBackgroundSprite(std::string_view spriteName)
{
    // Portraits and backgrounds share one name space.
    return getActorSprite(spriteName);
}

std::shared_ptr<engine::AudioClip> GameController::getAudioClip(std::string_view audioClipName)
{
    return engine::AudioClip::load("AudioClips/AudioClip" + std::string(audioClipName));
}

std::vector<std::shared_ptr<ChapterModel>> GameController::GetChaptersInStory(int storyId) const
{
    std::vector<std::shared_ptr<ChapterModel>> list;
    if (!gameDataLoader || !gameDataLoader->GetGameData())
        return list;
    const GameModel& game = *gameDataLoader->GetGameData();
    for (const auto& route : game.routes) {
        for (const auto& story : route->stories) {
            if (story->storyId != storyId)
                continue;
            for (const auto& chapter : story->chapters)
                list.push_back(chapter);
            std::sort(list.begin(), list.end(),
                      [](const auto& a, const auto& b) { return a->chapterId < b->chapterId; });
            break;
        }
    }
    return list;
}

void GameController::Authenticate(const Vellix_Login& credentials)
{
    if (Auth)
        Auth->Login(credentials);
}

void GameController::HandleOnAuthenticated(const Vellix_Profile& profile, const Vellix_Login& credential,
                                           AuthState authState, bool is_steam)
{
    (void)is_steam;
    switch (authState) {
    case AuthState::NotAuthenticated:
    case AuthState::IsBanned:
        pref::set<PrefKey::username>("");
        pref::set<PrefKey::id>(0);
        break;
    case AuthState::IsAuthenticated:
        pref::set<PrefKey::username>(credential.username);
        pref::set<PrefKey::id>(profile.userid);
        if (SaveState)
            SaveState->LoadPrefs();
        break;
    case AuthState::NetworkError:
        break;
    }
}

} // namespace novel
