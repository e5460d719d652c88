#pragma once
// SceneModel: one scene, a line of dialogue with all the staging that goes with it.
// Fields are in file order; `chapterID` and `isLastScene` are set by the program.
#include <optional>
#include <string>

namespace novel {

struct SceneModel {
    int sceneID = 0; // 0 only in the empty record navigation hands out for "no scene"
    int sceneSeriesID = 0;
    int chapterID = 0;
    std::optional<std::string> actorTalking;
    std::optional<std::string> actorDisplayName;
    std::optional<std::string> dialogType;
    bool hideDisplayName = false;
    float dialogOpacity = 0;
    std::optional<std::string> dialogText;
    float dialogPrintSpeed = 0;
    bool autoSkipToNextDialog = false;
    int backgroundImageID = 0;
    int stageLeftPosImageID = 0;
    float stageLeftPosOpacity = 0;
    std::optional<std::string> stageLeftPosEffect;
    int stageLeftPosFadeOutSeconds = 0;
    int stageLeftPosFadeInSeconds = 0;
    float stageLeftPoScaleImage = 0;
    float stageLeftPosHorizOff = 0;
    float stageLeftPosVerticalOff = 0;
    int stageRightPosImageID = 0;
    float stageRightPosOpacity = 0;
    std::optional<std::string> stageRightPosEffect;
    int stageRightPosFadeOutSeconds = 0;
    int stageRightPosFadeInSeconds = 0;
    float stageRightPosScaleImage = 0;
    float stageRightPosHorizOff = 0;
    float stageRightPosVerticalOff = 0;
    int stageCenterPosImageID = 0;
    float stageCenterPosOpacity = 0;
    std::optional<std::string> stageCenterPosEffect;
    int stageCenterPosFadeOutSeconds = 0;
    int stageCenterPosFadeInSeconds = 0;
    float stageCenterPosScaleImage = 0;
    float stageCenterPosHorizOff = 0;
    float stageCenterPosVerticalOff = 0;
    int sceneDisplayOrder = 0;
    int bckgrdMusicSoundID = 0;
    int effectSoundID = 0; // 0 or less: no effect
    int stageRightPosImageTemplateID = 0;
    int stageLeftPosImageTemplateID = 0;
    int stageCenterPosImageTemplateID = 0;
    int showCgImage = 0;
    bool isLastScene = false; // rewritten each time a series hands the scene out
};

} // namespace novel
