#include "app/game_controller.h"

#include "engine/assets/picture_bundle.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "engine/platform/speech.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/selectable.h"
#include "online/vellix_l_authenticate.h"
#include "online/vellix_l_save_state.h"
#include "state/pref_access.h"
#include "state/reader_settings.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace novel {

// Set by the first controller to awake and cleared when that one is destroyed; null at other
// times.
GameController* GameController::instance = nullptr;

GameController::GameController() = default;
GameController::~GameController() = default;

// Goes by the object's tag, not by the static instance. Null when no object has the tag or the one
// found has no controller on it.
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
    // Both this component and SaveState may be absent, so each use tests for null.
    Auth = getComponent<Vellix_L_Authenticate>();
    if (Auth) {
        // The listener captures this, so its handle is kept for onDestroy() to remove it;
        // otherwise a later login would call into a dead controller.
        m_authListener = Auth->addOnAuthenticated(
            [this](const Vellix_Profile& profile, const Vellix_Login& credential, AuthState state, bool is_steam) {
                HandleOnAuthenticated(profile, credential, state, is_steam);
            });
    }
    SaveState = getComponent<Vellix_L_SaveState>();
    applyReaderSettings(engine());
    // Captures nothing, so it stays valid even after this controller is gone.
    engine().ui().setKeyFocusListener([](engine::Selectable& control) { engine::Speech::say(spokenText(control)); });
}

// A field is read by what was typed, or by its placeholder while empty. Other controls are
// searched depth first, an object's own label before those of its children, passing over empty
// labels; the object's name is the last resort.
std::string GameController::spokenText(const engine::Selectable& control)
{
    if (auto* field = control.getComponent<engine::InputField>())
        return field->text().empty() ? field->placeholder : field->text();
    // The first caption on or under the control.
    std::function<std::string(const engine::Object&)> caption = [&](const engine::Object& o) -> std::string {
        if (auto* label = o.getComponent<engine::Label>(); label && !label->text.empty())
            return label->text;
        for (const auto& child : o.children())
            if (std::string text = caption(*child); !text.empty())
                return text;
        return {};
    };
    std::string text = caption(control.object());
    return text.empty() ? control.object().name() : text;
}

void GameController::start()
{
    // A menu may have asked for a title already, which built the loader.
    if (!gameDataLoader && !buildLoader())
        return;
    assets = engine::PictureBundle::open(engine::Resources::streamingAssetsPath() / "AssetBundles/sprite_assets");
    // Without the bundle start() ends here, so the preference sync below is skipped as well.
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
    if (!loader) {
        // The loader has logged where the index failed; a screen that cannot go on tells the player.
        m_storyProblem = loader.error().describe();
        return false;
    }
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
    if (input.getKeyDown(engine::Key::F11) || (input.altHeld() && input.getKeyDown(engine::Key::Return)))
        toggleFullscreen(engine());
    // V switches reading aloud, except while a field takes the typing.
    if (input.getKeyDown(engine::Key::V) && !engine().ui().focus())
        setSelfVoicing(!engine::Speech::enabled());
    // Adds up the seconds Escape has been held without a break; one frame with the key up puts it
    // back to zero.
    m_escapeHeld = input.getKey(engine::Key::Escape) ? m_escapeHeld + engine().clock().deltaTime() : 0;
    if (m_escapeHeld >= kEscapeQuitSeconds) {
        // Starts the count afresh, so a key still held does not ask to quit again on every
        // following frame.
        m_escapeHeld = 0;
        engine().quit();
    }
}

void GameController::onDestroy()
{
    // A duplicate turned away in awake() never added a listener, and it must not clear the
    // instance that belongs to the first controller.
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

namespace {

// A file cut off part way (as an editor may leave it while saving) is a failure here,
// where the game itself would read what comes before the fault.
engine::Result<void, StoryError> requireWhole(const GameDataLoader& loader, std::string_view fileName)
{
    std::unique_ptr<StoryDocument> doc = NOVEL_TRY(loader.loadXml(fileName));
    if (!doc->wellFormed()) {
        StoryError error;
        error.file = std::string(fileName);
        error.offset = doc->faultOffset();
        // The loader parses without a line index; the line is counted from the file again.
        if (auto bytes = loader.loadBytes(fileName))
            error.line = StoryDocument::lineInFile(error.file, std::move(*bytes), error.offset);
        error.message = "the XML is broken here (" + doc->faultDescription() + ")";
        return engine::fail(std::move(error));
    }
    return {};
}

} // namespace

engine::Result<void, StoryError> GameController::reloadStory()
{
    std::unique_ptr<GameDataLoader> fresh = NOVEL_TRY(GameDataLoader::create(textSource));
    NOVEL_TRY(requireWhole(*fresh, GameDataLoader::kIndexFileName));
    int chapterId =
        gameDataLoader && gameDataLoader->GetCurrentChapter() ? gameDataLoader->GetCurrentChapter()->chapterId : 0;
    // No chapter read yet: the one play would resume is checked, so that a reload before
    // playing says what is wrong with it.
    const bool loaded = chapterId > 0;
    if (!loaded)
        chapterId = pref::get<PrefKey::SavedChapterId>();
    if (chapterId > 0 && fresh->findChapter(chapterId)) {
        NOVEL_TRY(requireWhole(*fresh, GameDataLoader::chapterFileName(chapterId)));
        NOVEL_TRY(fresh->loadChapter(chapterId));
        if (auto scene = loaded ? gameDataLoader->GetCurrentScene() : nullptr; scene && scene->sceneID > 0)
            fresh->loadScene(scene->sceneID);
    }
    gameDataLoader = std::move(fresh);
    m_chapterReadError.reset();
    engine::DebugLog::log("Story reloaded");
    return {};
}

void GameController::reloadPictures()
{
    // The old bundle goes first: a second open of the same archive would share its
    // mount, and with it the archive as it was.
    assets.reset();
    // If this fails, assets stays null and getActorSprite() returns null until a later reload
    // succeeds.
    assets = engine::PictureBundle::open(engine::Resources::streamingAssetsPath() / "AssetBundles/sprite_assets");
}

const StoryError* GameController::chapterReadError(int id) const
{
    return m_chapterReadError && m_chapterReadError->chapterId == id ? &m_chapterReadError->error : nullptr;
}

std::shared_ptr<ChapterModel> GameController::getChapterById(int id)
{
    if (!gameDataLoader && !buildLoader())
        return nullptr;
    auto chapter = gameDataLoader->GetChapter(id);
    if (chapter) {
        // Asked again for the chapter that failed, the loader answers from memory
        // without reading: the error still holds.
        if (m_chapterReadError && m_chapterReadError->chapterId != id)
            m_chapterReadError.reset();
        return chapter.value();
    }
    m_chapterReadError = ChapterReadError {id, chapter.error()};
    // A chapter file that broke part way: the chapter is current and keeps what was read.
    auto current = gameDataLoader->GetCurrentChapter();
    if (current && current->chapterId == id)
        return current;
    return nullptr;
}

// Asks the loader's findChapter() and not GetChapter(), so there is no fallback to a partly read
// chapter.
std::shared_ptr<ChapterModel> GameController::findChapter(int id)
{
    if (!gameDataLoader && !buildLoader())
        return nullptr;
    return gameDataLoader->findChapter(id);
}

// True only when the index was read and does not list the id. False is no proof that the chapter
// exists: id 0 and an unreadable index give false too.
bool GameController::lacksChapter(int id)
{
    if (id == 0 || (!gameDataLoader && !buildLoader()))
        return false;
    return !gameDataLoader->findChapter(id);
}

void GameController::showUnlistedChapter(int id, const std::string& returnScene)
{
    engine::DebugLog::log("Chapter " + std::to_string(id) + " is not in the story index; showing it as coming soon");
    // Stored before the scene change, so the return scene is already in place when the next scene
    // starts.
    pref::set<PrefKey::End_Game_Redirect>(returnScene);
    engine().loadScene("Game_Play_ComingSoon");
}

engine::PictureRef GameController::getActorSprite(std::string_view spriteName)
{
    if (!assets)
        return nullptr;
    // The name is only the tail of the picture's name: "12" asks for "Sprite12".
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

// Being const, this does not build the loader; before there is one the list is empty.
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
            // Sorts the copied list of pointers, so the order inside the story model is untouched.
            std::sort(list.begin(), list.end(),
                      [](const auto& a, const auto& b) { return a->chapterId < b->chapterId; });
            // Leaves only this route's stories. A story id found under a second route adds its
            // chapters too, and the whole list is sorted again.
            break;
        }
    }
    return list;
}

// Only starts the login; the outcome arrives in HandleOnAuthenticated(). Without the component
// nothing happens.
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
    case AuthState::TooManyAttempts:
    case AuthState::ServiceBusy:
        break;
    }
}

} // namespace novel
