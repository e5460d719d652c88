#pragma once
// Small stories for the play-screen tests, written as a content folder in a temporary
// folder, and a test world that boots the play screen on them with a player name set.
// Chapters must be ones the built-in catalogue releases (41, 43, 44, ...) unless a test
// wants a locked one.
#include "core/markup_escape.h"
#include "engine/core/engine.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "play/game_play_controller.h"
#include "state/name.h"
#include "support/test_world.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace novel::testing {

struct FScene {
    int id;
    std::string text = "A line of dialogue.";
    std::vector<std::pair<std::string, std::string>> fields = {}; // extra elements, name -> text
};

struct FOption {
    int id;
    std::string name;
    int jumpSeries;
    int jumpChapter = 0;
    int points = 0;
    int stack = 0;
};

struct FSeries {
    int id;
    std::vector<FScene> scenes;
    int nextSeries = 0;
    int nextChapter = 0;
    std::vector<FOption> options = {};
};

struct FChapter {
    int id;
    std::vector<FSeries> series;
    int storyId = 10;
};

inline std::string element(const std::string& name, const std::string& text)
{
    return "<" + name + ">" + novel::markupEscaped(text) + "</" + name + ">";
}

inline std::string chapterFile(const FChapter& chapter)
{
    std::string out = "<chapter><sceneSerieses>";
    for (const FSeries& s : chapter.series) {
        out += "<series>" + element("sceneSeriesId", std::to_string(s.id)) +
            element("chapterId", std::to_string(chapter.id)) + element("nextSeriesID", std::to_string(s.nextSeries)) +
            element("nextChapterID", std::to_string(s.nextChapter)) + "<scenes>";
        int order = 1;
        for (const FScene& scene : s.scenes) {
            out += "<scene>" + element("sceneID", std::to_string(scene.id)) +
                element("sceneSeriesID", std::to_string(s.id)) + element("sceneDisplayOrder", std::to_string(order++)) +
                element("dialogText", scene.text);
            for (const auto& [name, value] : scene.fields)
                out += element(name, value);
            out += "</scene>";
        }
        out += "</scenes>";
        if (!s.options.empty()) {
            out += "<sceneOptions>";
            for (const FOption& o : s.options)
                out += "<option>" + element("optionID", std::to_string(o.id)) + element("optionName", o.name) +
                    element("jumpToSceneSeriesID", std::to_string(o.jumpSeries)) +
                    element("jumpToChapterID", std::to_string(o.jumpChapter)) +
                    element("awardGamePoints", std::to_string(o.points)) +
                    element("stackOrder", std::to_string(o.stack)) + "</option>";
            out += "</sceneOptions>";
        }
        out += "</series>";
    }
    return out + "</sceneSerieses></chapter>";
}

// One route; each story id of the chapters becomes one story, in order of appearance.
inline std::string indexFile(const std::vector<FChapter>& chapters)
{
    std::vector<int> stories;
    for (const auto& c : chapters)
        if (std::find(stories.begin(), stories.end(), c.storyId) == stories.end())
            stories.push_back(c.storyId);
    std::string out = "<game><gameID>7</gameID><routes><route><routeId>1</routeId><stories>";
    for (int story : stories) {
        out += "<story>" + element("storyId", std::to_string(story)) + "<chapters>";
        for (const auto& c : chapters)
            if (c.storyId == story)
                out += "<chapter>" + element("chapterId", std::to_string(c.id)) +
                    element("storyId", std::to_string(story)) + "</chapter>";
        out += "</chapters></story>";
    }
    return out + "</stories></route></routes></game>";
}

// Scenes the play screen leaves for, as empty stand-ins.
inline const std::vector<std::string>& standInScenes()
{
    static const std::vector<std::string> names = {"Main_Menu", "Main_PlayerName", "Main_Sorei_Story",
                                                   "Main_Sorei_Chapters_Main", "Main_Tomaru_Story"};
    return names;
}

class PlayWorld {
public:
    explicit PlayWorld(const std::vector<FChapter>& chapters, WorldOptions options = {})
    {
        m_content.write("Resources/XML/main.xml", indexFile(chapters));
        for (const auto& c : chapters)
            m_content.write("Resources/XML/chapter_" + std::to_string(c.id) + ".xml", chapterFile(c));
        options.content = m_content.path();
        Name::forget();
        world = std::make_unique<TestWorld>(options);
        for (const auto& name : standInScenes())
            world->engine().scenes().add(name, [](engine::Engine&) {});
        engine::Prefs::setString("firstName", "Aki");
        engine::Prefs::setString("lastName", "Mori");
    }
    ~PlayWorld() { Name::forget(); }

    const TempFolder& content() const { return m_content; }

    // The stored position, then the play screen built and its first frame run.
    void startAt(int chapter, int series, int scene)
    {
        engine::Prefs::setInt("SavedChapterId", chapter);
        engine::Prefs::setInt("SavedSceneSeriesId", series);
        engine::Prefs::setInt("SavedSceneId", scene);
        start();
    }
    void start()
    {
        world->start("Game_Play");
        world->frames(1);
    }

    Game_PlayController& play()
    {
        engine::Object* o = world->find("Game_PlayController");
        if (!o)
            throw std::runtime_error("the play screen is not up (scene " + world->scene() + ")");
        return *o->getComponent<Game_PlayController>();
    }
    int sceneId() { return play().CurrentScene->sceneID; }
    bool tap() { return world->click("ScreenTapTrigger"); }
    // Runs frames until the line on screen is out (a few seconds at most).
    void finishLine()
    {
        for (int i = 0; i < 2000 && !play().bDialogIsFinished; ++i)
            world->frames(1);
    }
    // Finishes the line, taps once, and lets the tap's frame end.
    void advance()
    {
        finishLine();
        tap();
    }

    static int prefInt(std::string_view key) { return engine::Prefs::getInt(key, -999); }

    std::unique_ptr<TestWorld> world;

private:
    TempFolder m_content;
};

} // namespace novel::testing
