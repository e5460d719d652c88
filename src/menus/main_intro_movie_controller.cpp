#include "menus/main_intro_movie_controller.h"

#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_decoding.h"
#include "engine/audio/audio_source.h"
#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/video/video_player.h"
#include "kit/menu_builder.h"
#include "state/pref_access.h"

#include <cstring>
#include <filesystem>

namespace novel {

namespace {

// The movie is StreamingAssets/intro.<ext>, whichever container the content ships.
std::filesystem::path introMovieFile()
{
    auto folder = engine::Resources::streamingAssetsPath();
    for (const char* ext : {".webm", ".mp4", ".ogv", ".mkv"}) {
        auto candidate = folder / (std::string("intro") + ext);
        std::error_code error;
        if (std::filesystem::exists(candidate, error))
            return candidate;
    }
    return folder / "intro.webm";
}

// The movie's own sound track as a clip; null when the movie has none.
std::shared_ptr<engine::AudioClip> soundtrackOf(const std::filesystem::path& movie)
{
    auto text = engine::readWholeFile(movie);
    if (!text)
        return nullptr;
    std::vector<std::byte> bytes(text->size());
    std::memcpy(bytes.data(), text->data(), text->size());
    auto length = engine::decodeAudio(bytes, nullptr);
    if (!length || length->seconds <= 0)
        return nullptr;
    return std::make_shared<engine::AudioClip>(movie.stem().string(), std::move(bytes), length->seconds);
}

} // namespace

void MainIntroMovieController::start()
{
    if (!vid)
        return;
    vid->addLoopPointReachedListener([this](engine::VideoPlayer& player) { CheckOver(player); });
    // A movie that cannot be played would hold the player on a black screen with no
    // way on, so it counts as over at once.
    if (!vid->isPlaying() && !vid->play()) {
        engine::DebugLog::log("Intro movie: cannot play " + vid->file.string() + "; going on without it");
        CheckOver(*vid);
        return;
    }
    if (soundtrack) {
        if (auto clip = soundtrackOf(vid->file)) {
            soundtrack->setClip(std::move(clip));
            soundtrack->setVolume(pref::getOr<PrefKey::VolumeLevel>(0.5f));
            soundtrack->play();
        }
    }
}

void MainIntroMovieController::CheckOver(engine::VideoPlayer&)
{
    if (soundtrack)
        soundtrack->stop();
    pref::set<PrefKey::movieHasPlayed>(1);
    engine::Prefs::save();
    engine().loadScene(2);
}

void buildIntroMovieScene(engine::Engine& e)
{
    auto& canvas = menu::buildScreen(e, {});
    auto& screen = canvas.createChild("IntroMovie");
    screen.addComponent<engine::RectTransform>().fill();
    auto& image = screen.addComponent<engine::Image>();
    image.preserveAspect = true;
    image.color = engine::Color::white();
    auto& player = screen.addComponent<engine::VideoPlayer>();
    player.file = introMovieFile();
    player.playOnStart = false; // the controller starts it once it listens for the end

    auto& c = menu::controllerObject(e, "MainIntroMovieController").addComponent<MainIntroMovieController>();
    c.vid = &player;
    c.soundtrack = &screen.addComponent<engine::AudioSource>();
}

} // namespace novel
