// The demo story as the generator builds it, before it is written out as XML.
// Field names follow the elements of the story files one to one; a scene's three
// portrait places share one struct, its fields named as the elements are after the
// place ("stageLeftPos" + "Effect").
#pragma once

#include <string>
#include <vector>

namespace novel::content {

struct StageSlotPlan {
    int imageID = 0;
    float opacity = 1.0f;
    std::string effect;
    int fadeOutSeconds = 0;
    int fadeInSeconds = 0;
    float scaleImage = 1.0f;
    float horizOff = 0.0f;
    float verticalOff = 0.0f;
};

struct ScenePlan {
    int sceneID = 0;
    int sceneSeriesID = 0;
    std::string actorTalking;
    std::string actorDisplayName;
    std::string dialogType;
    bool hideDisplayName = false;
    float dialogOpacity = 1.0f;
    std::string dialogText;
    int dialogPrintSpeed = 30;
    bool autoSkipToNextDialog = false;
    int backgroundImageID = 0;
    StageSlotPlan stageLeftPos;
    StageSlotPlan stageRightPos;
    StageSlotPlan stageCenterPos {0, 1.0f, {}, 0, 0, 0.8f, 0.0f, 0.0f};
    int sceneDisplayOrder = 0;
    int bckgrdMusicSoundID = 0;
    int effectSoundID = 0;
    int showCgImage = 0;
};

struct OptionPlan {
    int optionID = 0;
    std::string optionName;
    int jumpToSceneSeriesID = 0;
    int jumpToChapterID = 0;
    int awardGamePoints = 0;
    int stackOrder = 0;
};

struct SeriesPlan {
    int sceneSeriesId = 0;
    int chapterId = 0;
    std::string transitionEffect;
    std::string sceneTitle;
    int backgroundImageID = 0;
    std::string seriesType = "dialogue";
    int nextSeriesID = 0;
    int nextChapterID = 0;
    int displayOrder = 0;
    std::vector<ScenePlan> scenes;
    std::vector<OptionPlan> options;
};

struct ChapterPlan {
    int chapterId = 0;
    int storyId = 0;
    std::string chapterTitle;
    std::vector<SeriesPlan> series;
};

struct StoryPlan {
    int storyId = 0;
    int routeId = 0;
    std::string storyName;
    int storyType = 0;
    int storyIsComingSoon = 0;
    std::vector<int> chapterIds; // in index order
};

struct RoutePlan {
    int routeId = 0;
    std::string name;
    std::vector<StoryPlan> stories;
};

struct StorySet {
    int gameId = 0;
    std::vector<RoutePlan> routes;
    std::vector<ChapterPlan> chapters; // every chapter that has a file, in index order

    const ChapterPlan* findChapter(int chapterId) const
    {
        for (const auto& chapter : chapters)
            if (chapter.chapterId == chapterId)
                return &chapter;
        return nullptr;
    }
};

} // namespace novel::content
