// PlayDialogue: the line of dialogue, the typewriter and the log panel.
#include "play/play_dialogue.h"

#include "play/game_play_controller.h"
#include "play/play_settings.h"
#include "state/reader_settings.h"

#include "core/utf16_text.h"
#include "engine/core/engine.h"
#include "engine/core/event_stream.h"
#include "engine/platform/speech.h"
#include "engine/render/text_layout.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace novel {

namespace {

// A scene whose whole text equals this marker has no line to show.
constexpr std::string_view kNoDialogue = "[NoDialogue]";

// Replaces each occurrence from left to right. The search goes on after the inserted text, so a
// player's name that itself contains the searched word is not expanded again and the loop ends.
std::string replaceAll(std::string text, std::string_view from, std::string_view to)
{
    // An empty pattern is found at every position, so the loop would never finish.
    if (from.empty())
        return text;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// What of a line the box can show: a line past the longest any author writes is cut to
// that first, and one that does not fit the box even at its smallest text size is cut to
// what fits, so that only what can be seen is laid out, logged and spoken.
std::string shownPart(std::string text, const engine::Label* box)
{
    if (text.size() > play::look::longestDialogueLine) {
        // In UTF-8 the bytes after a character's first have the form 10xxxxxx. If the cut falls on
        // the third byte of a three-byte character, it moves back two bytes to the first, and the
        // whole character is dropped instead of being split.
        std::size_t cut = play::look::longestDialogueLine;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
    }
    auto* rt = box ? box->getComponent<engine::RectTransform>() : nullptr;
    if (!rt)
        return text;
    const engine::Rect area = rt->rect();
    // A minimum of 0 or less counts as unset, and the present size is used. A minimum of 20 with
    // size 28 tests at 20; a minimum of 30 with size 28 tests at 28.
    const int smallest = box->minFontSize > 0 ? std::min(box->minFontSize, box->fontSize) : box->fontSize;
    if (area.width <= 0 || area.height <= 0 || engine::TextMeasure::fitsHeight(text, smallest, area.width, area.height))
        return text;
    return engine::TextMeasure::fittingStart(text, smallest, area.width, area.height);
}

} // namespace

// Prepares the current scene's line and resets the typewriter state, which typewriterStep then
// advances. With fresh false the line is put back as already finished, with no log entry, event or
// speech.
void PlayDialogue::setDialog(bool fresh)
{
    // Read and cleared in one step, ahead of the early returns, so the flag affects one call only,
    // even when that scene has no dialogue.
    const bool wholeAtOnce = std::exchange(m_play.fadeCutShort, false);
    const std::string text = m_play.CurrentScene->dialogText.value_or("");
    if (text == kNoDialogue) {
        if (m_play.dialogSay)
            m_play.dialogSay->setText("");
        m_play.sDialogSayText.clear();
        if (m_play.dialogContainer)
            m_play.dialogContainer->setActive(false);
        if (!fresh) {
            m_play.sDialogSayTextFull = text;
            m_play.bDialogIsFinished = true;
            return;
        }
        // With nothing to print there is nothing to wait for, so fast-forward moves straight on.
        if (m_play.fastForwardSpeed > 1)
            m_play.fastForward.startNextScene();
        return;
    }
    if (m_play.dialogTitle)
        m_play.dialogTitle->fontSize = m_play.currentFontSize;
    if (m_play.dialogSay)
        m_play.dialogSay->fontSize = m_play.currentFontSize;
    m_play.sDialogTitle =
        replaceAll(m_play.CurrentScene->actorDisplayName.value_or(""), "PlayerName", m_play.playerFirstName);
    if (m_play.dialogContainer)
        m_play.dialogContainer->setActive(true);
    if (m_play.dialogTitle) {
        m_play.dialogTitle->setText(m_play.sDialogTitle);
        // An empty name shows no plate.
        if (engine::Object* plate = m_play.dialogTitle->object().parent())
            plate->setActive(!m_play.sDialogTitle.empty());
    }
    if (m_play.dialogSay)
        m_play.dialogSay->setText("");
    m_play.sDialogSayText.clear();
    m_play.sDialogSayTextFull =
        replaceAll(replaceAll(text, "[MC_FirstName]", m_play.playerFirstName), "[MC_LastName]", m_play.playerLastName);
    // The quotes go on before the line is cut to the box, so they count towards what fits.
    if (m_play.CurrentScene->dialogType.value_or("") == "speech")
        m_play.sDialogSayTextFull = "\"" + m_play.sDialogSayTextFull + "\"";
    m_play.sDialogSayTextFull = shownPart(std::move(m_play.sDialogSayTextFull), m_play.dialogSay);
    // The box lays the whole line out from the first letter, so no word moves to the
    // next line halfway through printing.
    if (m_play.dialogSay)
        m_play.dialogSay->setWholeText(m_play.sDialogSayTextFull);
    if (!fresh) {
        // Shown again by rollback: at once, in full, and not logged a second time.
        m_play.sDialogSayText = m_play.sDialogSayTextFull;
        if (m_play.dialogSay)
            m_play.dialogSay->setText(m_play.sDialogSayTextFull);
        m_play.dialogTimeElapsed = 0;
        m_play.bDialogIsFinished = true;
        m_play.bAutoCompleteDialog = false;
        return;
    }
    // At most one entry is added per call, so dropping the oldest one is enough to hold the log at
    // its limit.
    m_play.dialogHistory.push_back(m_play.sDialogTitle + "\n" + m_play.sDialogSayTextFull + "\n\n");
    if (int(m_play.dialogHistory.size()) > m_play.dialogueHistoryLimit)
        m_play.dialogHistory.erase(m_play.dialogHistory.begin());
    m_play.rollback.noteLogEntry(m_play.CurrentScene->sceneID);
    m_play.dialogTimeElapsed = 0;
    m_play.bDialogIsFinished = false;
    // Acted on by the next getDialogString call, which then shows the whole line and marks it
    // finished.
    if (wholeAtOnce)
        m_play.bAutoCompleteDialog = true;
    if (engine::EventStream::active())
        engine::EventStream::emit(
            {{"event", "line"}, {"title", m_play.sDialogTitle}, {"text", m_play.sDialogSayTextFull}});
    engine::Speech::say(m_play.sDialogTitle.empty() ? m_play.sDialogSayTextFull
                                                    : m_play.sDialogTitle + ": " + m_play.sDialogSayTextFull);
}

// The scene's line with the names filled in, but without the speech quotes and without the cut to
// the box that setDialog applies. Empty when there is no scene or no dialogue.
std::string PlayDialogue::currentLine() const
{
    const std::string text = m_play.CurrentScene ? m_play.CurrentScene->dialogText.value_or("") : std::string();
    if (text == kNoDialogue)
        return {};
    return replaceAll(replaceAll(text, "[MC_FirstName]", m_play.playerFirstName), "[MC_LastName]",
                      m_play.playerLastName);
}

// The shown length is worked out anew from the total elapsed time on each call, so uneven frames
// do not add up to an error. After 0.5 seconds at speed 40 and fast-forward 2, the count is 40.
void PlayDialogue::typewriterStep()
{
    m_play.dialogTimeElapsed += m_play.engine().clock().deltaTime();
    if (linesShownWhole())
        m_play.bAutoCompleteDialog = true;
    float textCount = m_play.dialogTimeElapsed * m_play.dialogSpeed * float(m_play.fastForwardSpeed);
    m_play.sDialogSayText = getDialogString(m_play.sDialogSayTextFull, textCount);
}

// Returns the part of the line that textCount pays for and updates the label on the way. Each path
// that completes the line sets bDialogIsFinished and, during fast-forward, starts the next scene.
std::string PlayDialogue::getDialogString(const std::string& sayText, float textCount)
{
    // setDialog stores the marker as the full text when a scene without dialogue is shown again;
    // it must not be typed out.
    if (sayText == kNoDialogue) {
        m_play.bDialogIsFinished = true;
        if (m_play.fastForwardSpeed > 1)
            m_play.fastForward.startNextScene();
        return "";
    }
    if (m_play.bAutoCompleteDialog) {
        m_play.bDialogIsFinished = true;
        // Cleared here so that the request completes this line and not the following one as well.
        m_play.bAutoCompleteDialog = false;
        if (m_play.dialogSay)
            m_play.dialogSay->setText(m_play.sDialogSayTextFull);
        if (m_play.fastForwardSpeed > 1)
            m_play.fastForward.startNextScene();
        return m_play.sDialogSayTextFull;
    }
    // The label shows the part computed one frame earlier; the count takes one unit
    // per character until it is used up.
    const int length = utf16Length(sayText);
    // A part of a unit still shows a character: a count of 2.5 falls to 1.5, 0.5 and then -0.5, so
    // three are returned. A count equal to the length returns the full text but leaves the line
    // unfinished until a later step exceeds it.
    for (int n = 1; n <= length; ++n) {
        textCount -= 1;
        if (textCount <= 0) {
            if (m_play.dialogSay)
                m_play.dialogSay->setText(m_play.sDialogSayText);
            return utf16Prefix(sayText, n);
        }
    }
    // Reached when the count outlasts the text; an empty line skips the loop and finishes at once.
    m_play.bDialogIsFinished = true;
    if (m_play.dialogSay)
        m_play.dialogSay->setText(sayText);
    if (m_play.fastForwardSpeed > 1)
        m_play.fastForward.startNextScene();
    return sayText;
}

// Rebuilds the log text from dialogHistory, oldest entry first. Without a text label it stops
// before the scroll and the rollback rows.
void PlayDialogue::fillLogEntry()
{
    std::string log;
    for (const std::string& entry : m_play.dialogHistory)
        log += entry;
    if (!m_play.dialogHistoryText)
        return;
    m_play.dialogHistoryText->setText(log);
    // The height is set to that of the new text before scrolling, since the bottom position
    // depends on it.
    if (auto* rect = m_play.dialogHistoryText->getComponent<engine::RectTransform>())
        rect->sizeDelta.y = m_play.dialogHistoryText->preferredHeight();
    if (m_play.dialogHistoryTextScroller)
        m_play.dialogHistoryTextScroller->setVerticalNormalizedPosition(0); // the newest line, at the bottom
    m_play.rollback.fillLogRows();
}

} // namespace novel
