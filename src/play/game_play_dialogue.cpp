// Game_PlayController: the line of dialogue, the typewriter and the log panel.
#include "play/game_play_controller.h"

#include "core/utf16_text.h"
#include "engine/core/engine.h"
#include "engine/core/event_stream.h"
#include "engine/platform/speech.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "state/reader_settings.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace novel {

namespace {

// A scene whose dialogText is exactly this marker shows no dialogue box; text that merely contains
// it is printed like any other line.
constexpr std::string_view kNoDialogue = "[NoDialogue]";

// The search resumes after the inserted text, so a player name that itself contains the
// placeholder is not replaced again.
std::string replaceAll(std::string text, std::string_view from, std::string_view to)
{
    // An empty pattern is found at every position, so the loop below would never end.
    if (from.empty())
        return text;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

void Game_PlayController::setDialog(bool fresh)
{
    // Taken and cleared before any early return, so a fade cut short completes at most this one
    // line.
    const bool wholeAtOnce = std::exchange(fadeCutShort, false);
    const std::string text = CurrentScene->dialogText.value_or("");
    if (text == kNoDialogue) {
        if (dialogSay)
            dialogSay->setText("");
        sDialogSayText.clear();
        if (dialogContainer)
            dialogContainer->setActive(false);
        if (!fresh) {
            sDialogSayTextFull = text;
            bDialogIsFinished = true;
            return;
        }
        // There is nothing to type, so fast forward asks for the next scene here instead of at the
        // end of the line.
        if (fastForwardSpeed > 1)
            startFastForwardNextScene();
        return;
    }
    if (dialogTitle)
        dialogTitle->fontSize = currentFontSize;
    if (dialogSay)
        dialogSay->fontSize = currentFontSize;
    sDialogTitle = replaceAll(CurrentScene->actorDisplayName.value_or(""), "PlayerName", playerFirstName);
    if (dialogContainer)
        dialogContainer->setActive(true);
    if (dialogTitle) {
        dialogTitle->setText(sDialogTitle);
        // An empty name shows no plate.
        if (engine::Object* plate = dialogTitle->object().parent())
            plate->setActive(!sDialogTitle.empty());
    }
    if (dialogSay)
        dialogSay->setText("");
    sDialogSayText.clear();
    sDialogSayTextFull =
        replaceAll(replaceAll(text, "[MC_FirstName]", playerFirstName), "[MC_LastName]", playerLastName);
    // Added after the names are filled in, so the quotes are typed, logged and spoken as part of
    // the line.
    if (CurrentScene->dialogType.value_or("") == "speech")
        sDialogSayTextFull = "\"" + sDialogSayTextFull + "\"";
    // The box lays the whole line out from the first letter, so no word moves to the
    // next line halfway through printing.
    if (dialogSay)
        dialogSay->setWholeText(sDialogSayTextFull);
    if (!fresh) {
        // Shown again by rollback: at once, in full, and not logged a second time.
        sDialogSayText = sDialogSayTextFull;
        if (dialogSay)
            dialogSay->setText(sDialogSayTextFull);
        dialogTimeElapsed = 0;
        bDialogIsFinished = true;
        bAutoCompleteDialog = false;
        return;
    }
    dialogHistory.push_back(sDialogTitle + "\n" + sDialogSayTextFull + "\n\n");
    if (int(dialogHistory.size()) > dialogueHistoryLimit)
        dialogHistory.erase(dialogHistory.begin());
    // The serial counts entries written, not entries kept. fillLogEntries recovers it from the
    // position: with 120 written and 100 kept, the first entry has serial 20.
    lastLogSerial = logEntriesWritten++;
    lastLogSceneId = CurrentScene->sceneID;
    // The text and the shown line come in either order. If recordShownLine ran first, its last
    // line still has a negative serial and gets it here; otherwise lastLogSceneId stays set for
    // recordShownLine to pick up.
    if (!shownLines.empty() && shownLines.back().sceneId == lastLogSceneId && shownLines.back().logSerial < 0) {
        shownLines.back().logSerial = lastLogSerial;
        lastLogSceneId = 0;
    }
    dialogTimeElapsed = 0;
    bDialogIsFinished = false;
    if (wholeAtOnce)
        bAutoCompleteDialog = true;
    if (engine::EventStream::active())
        engine::EventStream::emit({{"event", "line"}, {"title", sDialogTitle}, {"text", sDialogSayTextFull}});
    engine::Speech::say(sDialogTitle.empty() ? sDialogSayTextFull : sDialogTitle + ": " + sDialogSayTextFull);
}

// The count is worked out anew from the total time, so a slow frame prints several characters at
// once. Half a second at speed 30 with fast forward at 2 gives 30.
void Game_PlayController::typewriterStep()
{
    dialogTimeElapsed += engine().clock().deltaTime();
    if (linesShownWhole())
        bAutoCompleteDialog = true;
    float textCount = dialogTimeElapsed * dialogSpeed * float(fastForwardSpeed);
    sDialogSayText = getDialogString(sDialogSayTextFull, textCount);
}

// Besides returning the visible part, this updates the label and the finished flag and may start
// the next scene. A count of 3.5 gives four characters; a ten-character line finishes once the
// count passes 10, not at 10 exactly.
std::string Game_PlayController::getDialogString(const std::string& sayText, float textCount)
{
    if (sayText == kNoDialogue) {
        bDialogIsFinished = true;
        if (fastForwardSpeed > 1)
            startFastForwardNextScene();
        return "";
    }
    if (bAutoCompleteDialog) {
        bDialogIsFinished = true;
        bAutoCompleteDialog = false;
        if (dialogSay)
            dialogSay->setText(sDialogSayTextFull);
        if (fastForwardSpeed > 1)
            startFastForwardNextScene();
        return sDialogSayTextFull;
    }
    // The label shows the part computed one frame earlier; the count takes one unit
    // per character until it is used up.
    const int length = utf16Length(sayText);
    for (int n = 1; n <= length; ++n) {
        textCount -= 1;
        if (textCount <= 0) {
            if (dialogSay)
                dialogSay->setText(sDialogSayText);
            return utf16Prefix(sayText, n);
        }
    }
    bDialogIsFinished = true;
    if (dialogSay)
        dialogSay->setText(sayText);
    if (fastForwardSpeed > 1)
        startFastForwardNextScene();
    return sayText;
}

void Game_PlayController::fillLogEntry()
{
    std::string log;
    for (const std::string& entry : dialogHistory)
        log += entry;
    if (!dialogHistoryText)
        return;
    dialogHistoryText->setText(log);
    // Measured after the text is set, and before scrolling, since the bottom of the log depends on
    // this height.
    if (auto* rect = dialogHistoryText->getComponent<engine::RectTransform>())
        rect->sizeDelta.y = dialogHistoryText->preferredHeight();
    if (dialogHistoryTextScroller)
        dialogHistoryTextScroller->setVerticalNormalizedPosition(0); // the newest line, at the bottom
    fillLogEntries();
}

} // namespace novel
