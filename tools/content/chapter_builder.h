// Builds one chapter scene by scene. The builder carries the stage (background, music,
// the three portrait slots) from scene to scene, so each new scene states only what
// changes, and it hands out scene, series and option ids from the chapter's own range.
#pragma once

#include <string>
#include <string_view>

#include "story_plan.h"

namespace novel::content {

// Who speaks a line: the identifier, the name plate and the portrait ids by mood.
struct Speaker {
    std::string_view key;
    std::string_view plate;
    int portraitBase = 0; // mood m shows portraitBase + m; 0 = no portrait
};

enum class Mood { Calm = 0, Smile = 1, Laugh = 2, Thoughtful = 3, Surprised = 4, Shy = 5 };

struct Slot {
    int imageId = 0;
    float scale = 1.0f;
    float horizontalOffset = 0.0f;
    float verticalOffset = 0.0f;
};

struct Stage {
    int background = 0;
    int music = 0;
    Slot left;
    Slot right;
    Slot center {0, 0.8f, 0.0f, 0.0f};
};

class ChapterBuilder {
public:
    ChapterBuilder(int chapterId, int storyId, std::string title);

    int chapterId() const { return m_chapter.chapterId; }
    // The series scenes go into now.
    int currentSeriesId() const { return m_chapter.series.empty() ? 0 : m_chapter.series.back().sceneSeriesId; }

    // A fresh series id from this chapter's range; never one of the fixed ids.
    int newSeriesId();
    // The id the first newSeriesId() of a chapter hands out.
    static int firstNewSeriesId(int chapterId);
    // Starts a series; later scenes go into it.
    void beginSeries(int seriesId, std::string title, std::string type = "dialogue");
    void setNext(int seriesId, int chapterId = 0);
    void addOption(std::string name, int jumpSeriesId, int jumpChapterId, int points);

    // The next scene gets this id instead of one from the chapter's range.
    void pinNextScene(int sceneId) { m_pinnedSceneId = sceneId; }

    Stage& stage() { return m_stage; }
    void clearPortraits();
    void centre(const Speaker& who, Mood mood);
    void pair(const Speaker& left, Mood leftMood, const Speaker& right, Mood rightMood);

    // Each returns the scene just added, for one-off touches (effects, fades, sounds);
    // the reference is valid until the next scene is added.
    ScenePlan& narrate(std::string_view text);
    ScenePlan& say(const Speaker& who, std::string_view text);
    ScenePlan& thinkAs(const Speaker& who, std::string_view text);
    ScenePlan& player(std::string_view text);
    ScenePlan& playerThought(std::string_view text);
    ScenePlan& noDialogue();

    ChapterPlan finish();

private:
    ScenePlan& add(std::string_view actor, std::string_view plate, std::string_view type, bool hidePlate,
                   std::string_view text);

    ChapterPlan m_chapter;
    Stage m_stage;
    int m_nextSeriesNumber = 1;
    int m_nextSceneNumber = 1;
    int m_nextOptionNumber = 1;
    int m_pinnedSceneId = 0;
};

// Replaces every "{me}" with the speaker's name.
std::string withName(std::string_view text, std::string_view name);

} // namespace novel::content
