// The Save and Load screens: building the page of cards, filling it from the store,
// and what each control does.
#include "saves/slot_screen.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/render/picture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "kit/tall_layout.h"
#include "saves/slot_store.h"

#include <nlohmann/json.hpp>

namespace novel {

namespace {

using engine::TextAlign;
using engine::Vec2;

// As wide as an upright menu view, so that one layout serves every shape.
constexpr Vec2 kScreenSize {1080, 1040};
constexpr Vec2 kCardSize {520, 250};
constexpr float kCardGap = 16;
constexpr float kCardsTop = 140;
constexpr Vec2 kThumbnailSize {240, 135};
constexpr Vec2 kDeleteSize {130, 52};

// Upright, the cards make one column of wider cards, their words beside the picture.
constexpr Vec2 kTallScreenSize {1080, 1880};
constexpr Vec2 kTallCardSize {1040, 250};

// Offset of a card's top centre from the frame's top centre, two cards to a row. Card 3 has column
// 1 and row 1, so x is (520 + 16) / 2 = 268 and y is 140 + 266 = 406; card 2 beside it has x -268.
Vec2 cardTopCentre(int card)
{
    const int column = card % 2, rowIndex = card / 2;
    return {(column == 0 ? -1.0f : 1.0f) * (kCardSize.x + kCardGap) / 2,
            kCardsTop + rowIndex * (kCardSize.y + kCardGap)};
}

// One card to a row, so card 2 starts at 140 + 2 * 266 = 672.
Vec2 tallCardTop(int card) { return {0, kCardsTop + card * (kTallCardSize.y + kCardGap)}; }

// Slots 37 to 39 share one name and 40 to 42 the other; just the reader's own slots show their
// number.
std::string slotKindName(int slot)
{
    if (slots::isQuick(slot))
        return "Quick save";
    if (slots::isAuto(slot))
        return "Chapter start";
    return "Slot " + std::to_string(slot);
}

} // namespace

bool SlotScreen::isOpen() const { return panel && panel->activeSelf(); }

bool SlotScreen::questionOpen() const { return question && question->activeSelf(); }

// The page isn't reset, so the reader comes back to the one last seen. The snapshot is replaced
// even when none is given, so a later save can't write the scene of an earlier visit.
void SlotScreen::open(std::optional<save_slots::Snapshot> snapshot)
{
    m_snapshot = std::move(snapshot);
    if (panel)
        panel->setActive(true);
    // Clears the result of the last visit, which would otherwise still stand under the title.
    say("");
    refresh();
}

// Closing is left to `onClose`; nothing here hides the panel. With a question open it counts as
// No, and a second call is needed to leave.
void SlotScreen::back()
{
    if (questionOpen()) {
        SlotQuestionNo();
        return;
    }
    if (onClose)
        onClose();
}

// Fills the cards from the store again, with nothing kept between calls, so it has to run after
// whatever changes the page or a slot. Apart from the page controls, it uses the card pointers
// unchecked: all cards must be built before `row` is set and this is called.
void SlotScreen::refresh()
{
    if (!row)
        return;
    for (int card = 0; card < slots::kPerPage; ++card) {
        // The six cards stay and the slots move through them: with m_page 1, card 2 shows slot 1 *
        // 6 + 2 + 1 = 9.
        const int slot = slotOf(card);
        Card& c = cards[card];
        const SlotState state = SlotStore::read(slot);
        // The names follow the slot, not the card, so a script finds "SaveSlot9" only while page 2
        // is shown.
        c.button->object().setName(std::string(row->slotPrefix) + std::to_string(slot));
        c.deleteButton->object().setName("DeleteSlot" + std::to_string(slot));
        // A damaged slot keeps its Delete control, so the reader can clear it.
        c.deleteButton->object().setActive(state.status != SlotStatus::Empty);
        std::string kind = slotKindName(slot);
        switch (state.status) {
        case SlotStatus::Empty:
            c.caption->text = kind + ": empty";
            c.words->text = row->mode == SlotScreenMode::Save ? "Save here" : "";
            c.date->text.clear();
            break;
        case SlotStatus::Damaged:
            c.caption->text = kind + ": damaged save";
            c.words->text = "This save cannot be read (" + state.problem + ").";
            c.date->text.clear();
            break;
        // The caption holds the title here, so the slot's kind moves down to the date line. With a
        // route "North", chapter 3 and no chapter title, the caption reads "North - Chapter 3".
        case SlotStatus::Used: {
            const SaveRecord& r = state.record;
            std::string title = r.route.empty() ? std::string() : r.route + " - ";
            title += r.chapterTitle.empty() ? "Chapter " + std::to_string(r.chapterId) : r.chapterTitle;
            c.caption->text = title;
            c.words->text = r.words;
            c.date->text = kind + ", " + savedAtText(r.savedAt);
            break;
        }
        }
        // Starts out empty for each card, so that a slot without a thumbnail drops the picture
        // left by the page shown before and gets the dark box instead.
        engine::PictureRef picture;
        if (state.status == SlotStatus::Used)
            if (auto png = SlotStore::thumbnail(slot); !png.empty())
                picture = engine::decodePng("Thumbnail" + std::to_string(slot), png, "save slot");
        c.thumbnail->setPicture(picture);
        c.thumbnail->color = picture ? engine::Color::white() : engine::Color::rgb(0, 0, 0, 0.35f);
        // An empty slot has nothing to load.
        c.button->interactable = row->mode == SlotScreenMode::Save || state.status != SlotStatus::Empty;
    }
    // m_page counts from 0, so values 0 to 5 read "Page 1 of 6" to "Page 6 of 6", and 6 is the
    // page of quick and automatic saves.
    if (pageText)
        pageText->text = m_page >= slots::kManualPages
            ? std::string("Quick saves and chapter starts")
            : "Page " + std::to_string(m_page + 1) + " of " + std::to_string(slots::kManualPages);
    if (previousButton)
        previousButton->interactable = m_page > 0;
    if (nextButton)
        nextButton->interactable = m_page + 1 < row->pages;
}

void SlotScreen::clickSlot(int card)
{
    // The question's cover stops taps alone. This test also stops a call that reaches the method
    // some other way, which could otherwise replace the pending question and its action.
    if (!row || questionOpen())
        return;
    const int slot = slotOf(card);
    // Reads the slot afresh instead of relying on what the card shows, as the store may have
    // changed since the last refresh.
    const SlotState state = SlotStore::read(slot);
    // A damaged slot isn't Empty, so saving over it asks first as well.
    if (row->mode == SlotScreenMode::Save) {
        if (state.status == SlotStatus::Empty)
            saveInto(slot);
        else
            ask("Save over " + slotKindName(slot) + "?", [this, slot] { saveInto(slot); });
        return;
    }
    if (state.status == SlotStatus::Damaged) {
        say("This save cannot be read: " + state.problem);
        return;
    }
    // An empty slot falls through and does nothing. Only a failed load is reported here.
    if (state.status == SlotStatus::Used)
        if (auto loaded = save_slots::load(engine(), slot); !loaded.ok())
            say("Could not load: " + loaded.error().what);
}

void SlotScreen::clickDelete(int card)
{
    if (!row || questionOpen())
        return;
    const int slot = slotOf(card);
    if (SlotStore::read(slot).status == SlotStatus::Empty)
        return;
    // The slot number is captured, not the card, so Yes acts on the very slot named in the
    // question.
    ask("Delete the save in " + slotKindName(slot) + "?", [this, slot] {
        if (auto removed = save_slots::remove(slot); !removed.ok())
            say("Could not delete: " + removed.error().what);
        else
            say("Deleted " + slotKindName(slot));
        refresh();
    });
}

// Reached directly for an empty slot, or through Yes for one that isn't. The snapshot is kept
// afterwards, so the same scene can be saved into several slots in one visit.
void SlotScreen::saveInto(int slot)
{
    if (!m_snapshot) {
        say("There is no play to save here");
        return;
    }
    if (auto saved = save_slots::save(slot, *m_snapshot); !saved.ok())
        say("Could not save: " + saved.error().what);
    else
        say("Saved in " + slotKindName(slot));
    // Runs after a failure too, so the card shows what the store really holds.
    refresh();
}

void SlotScreen::SlotPageNext()
{
    // The limit comes from the mode's row: Save has 6 pages and stops at m_page 5, Load has 7 and
    // stops at 6.
    if (!row || questionOpen() || m_page + 1 >= row->pages)
        return;
    ++m_page;
    refresh();
}

void SlotScreen::SlotPagePrevious()
{
    if (questionOpen() || m_page == 0)
        return;
    --m_page;
    refresh();
}

// Holds one question at a time: a new one replaces the text and action of the last. The action
// waits in m_onYes until SlotQuestionYes() runs it or SlotQuestionNo() drops it.
void SlotScreen::ask(std::string text, std::function<void()> yes)
{
    m_onYes = std::move(yes);
    if (questionText)
        questionText->text = std::move(text);
    if (question)
        question->setActive(true);
}

void SlotScreen::SlotQuestionYes()
{
    if (!questionOpen())
        return;
    // Closed before the action runs, so an action that asks again would have its new question stay
    // open.
    question->setActive(false);
    // The action is moved out before the call. It can then set m_onYes anew without destroying the
    // function that is running, and a second Yes finds nothing to repeat.
    if (auto yes = std::exchange(m_onYes, nullptr))
        yes();
}

void SlotScreen::SlotQuestionNo()
{
    if (question)
        question->setActive(false);
    // Drops the action with what it captured, so a refused save or deletion can't run later.
    m_onYes = nullptr;
}

void SlotScreen::say(const std::string& text)
{
    if (notice)
        notice->text = text;
}

void SlotScreen::describe(nlohmann::ordered_json& out) const
{
    out["mode"] = row ? std::string(row->title) : std::string();
    out["open"] = isOpen();
    out["page"] = m_page + 1;
    // The label keeps its text after the question closes, so the text is given only while the
    // question is open.
    out["question"] = questionOpen() && questionText ? questionText->text : std::string();
    out["notice"] = notice ? notice->text : std::string();
}

// Builds both layouts in one pass: each control gets its wide place when made and its upright one
// through placeTall(). The component is added first because the controls' handlers hold a
// reference to it; the controls sit under the same panel.
SlotScreen& buildSlotScreen(engine::Object& canvas, SlotScreenMode mode, const SlotScreenLook& look,
                            std::string closeName, std::function<void()> onClose, bool hidden)
{
    // Points into the constant table kSlotScreens, so the pointer kept in the screen stays good.
    const SlotScreenRow& row = slotScreenRow(mode);
    engine::Image& backdrop = ui::cover(canvas, std::string(row.title) + "Slots", look.backdrop);
    engine::Object& panel = backdrop.object();
    auto& screen = panel.addComponent<SlotScreen>();
    screen.row = &row;
    screen.panel = &panel;
    screen.onClose = std::move(onClose);

    engine::Object& frame = ui::box(panel, "SlotFrame", {0.5f, 0.5f}, {0, 0}, kScreenSize, look.card).object();
    placeTall(frame, {0.5f, 0.5f}, {0, 0}, kTallScreenSize);
    ui::label(frame, "SlotScreenTitle", std::string(row.title), {0.5f, 0}, {0, 18}, {600, 70}, 48, TextAlign::Center,
              look.accent);
    ui::button(frame, std::move(closeName), "Close", {0, 0}, {20, 20}, {200, 72}, look.button,
               [&screen] { screen.back(); });
    screen.notice =
        &ui::label(frame, "SlotNotice", "", {0.5f, 0}, {0, 88}, {1000, 48}, 26, TextAlign::Center, look.mutedText);

    for (int card = 0; card < slots::kPerPage; ++card) {
        SlotScreen::Card& c = screen.cards[card];
        const Vec2 top = cardTopCentre(card);
        // The name is that of the first page, until refresh() renames it. The handler captures the
        // card's place on the page, and clickSlot() works out the slot from the page shown at that
        // moment.
        c.button = &ui::button(frame, std::string(row.slotPrefix) + std::to_string(card + 1), "", {0.5f, 0}, top,
                               kCardSize, look.button, [&screen, card] { screen.clickSlot(card); });
        engine::Object& face = c.button->object();
        placeTall(face, {0.5f, 0}, tallCardTop(card), kTallCardSize);
        // The card's own caption child stays empty; its words are the labels below.
        if (auto* caption = face.findChild("Text"))
            caption->setActive(false);
        c.thumbnail = &ui::box(face, "SlotThumbnail", {0, 0}, {14, 14}, kThumbnailSize, engine::Color::white());
        c.thumbnail->preserveAspect = true;
        c.thumbnail->raycastTarget = false;
        // The text starts at 14 + 240 + 14 = 268, right of the thumbnail. That leaves 520 - 268 -
        // 14 = 238 on a wide card and, with the Delete control's width taken off too, 1040 - 268 -
        // 14 - 130 = 628 on an upright one.
        const float textLeft = 14 + kThumbnailSize.x + 14;
        const float textWidth = kCardSize.x - textLeft - 14;
        const float tallTextWidth = kTallCardSize.x - textLeft - 14 - kDeleteSize.x;
        c.caption = &ui::label(face, "SlotCaption", "", {0, 0}, {textLeft, 14}, {textWidth, 70}, 26, TextAlign::Left,
                               look.accent);
        c.words =
            &ui::label(face, "SlotWords", "", {0, 0}, {textLeft, 90}, {textWidth, 90}, 24, TextAlign::Left, look.text);
        // The labels in reading order: the terminal reads a card's words in the order made.
        c.date = &ui::label(face, "SlotDate", "", {0, 0}, {14, 14 + kThumbnailSize.y + 8}, {kThumbnailSize.x, 60}, 22,
                            TextAlign::Left, look.mutedText);
        c.caption->minFontSize = 18; // a long title shrinks into its box
        c.words->minFontSize = 18;
        // Upright, the date moves from below the thumbnail into the text column. The three labels
        // end at x 268 + 628 = 896, just short of the Delete control, which starts at 1040 - 12 -
        // 130 = 898.
        placeTall(c.caption->object(), {0, 0}, {textLeft, 10}, {tallTextWidth, 50});
        placeTall(c.words->object(), {0, 0}, {textLeft, 62}, {tallTextWidth, 120});
        placeTall(c.date->object(), {0, 0}, {textLeft, 186}, {tallTextWidth, 50});
        // Beside the card, not inside it, so that it is a control of its own.
        c.deleteButton =
            &ui::button(frame, "DeleteSlot" + std::to_string(card + 1), "Delete", {0.5f, 0},
                        {top.x + kCardSize.x / 2 - kDeleteSize.x / 2 - 12, top.y + kCardSize.y - kDeleteSize.y - 12},
                        kDeleteSize, ui::ButtonLook {look.card, look.text, 26, std::nullopt, std::nullopt},
                        [&screen, card] { screen.clickDelete(card); });
        const Vec2 tallTop = tallCardTop(card);
        // Placed from the frame, not the card, so the card's own top is added: for card 0, y is
        // 140 + 250 - 52 - 12 = 326, which leaves 12 below the control.
        placeTall(c.deleteButton->object(), {0.5f, 0},
                  {kTallCardSize.x / 2 - kDeleteSize.x / 2 - 12, tallTop.y + kTallCardSize.y - kDeleteSize.y - 12},
                  kDeleteSize);
    }

    // Three rows of two cards: 140 + 750 + 32 + 22 = 944, and the 72 high controls end at 1016 of
    // the frame's 1040. Upright, six rows give 140 + 6 * 266 + 10 = 1746 and an end at 1818 of
    // 1880. More cards a page would need taller frames.
    const float pageRowY = kCardsTop + 3 * kCardSize.y + 2 * kCardGap + 22;
    const float tallPageRowY = kCardsTop + slots::kPerPage * (kTallCardSize.y + kCardGap) + 10;
    screen.previousButton = &ui::button(frame, "SlotPagePrevious", "Previous", {0.5f, 0}, {-380, pageRowY}, {220, 72},
                                        look.button, [&screen] { screen.SlotPagePrevious(); });
    placeTall(screen.previousButton->object(), {0.5f, 0}, {-380, tallPageRowY}, {220, 72});
    screen.pageText = &ui::label(frame, "SlotPageText", "", {0.5f, 0}, {0, pageRowY + 14}, {500, 44}, 30,
                                 TextAlign::Center, look.text);
    placeTall(screen.pageText->object(), {0.5f, 0}, {0, tallPageRowY + 14}, {500, 44});
    screen.nextButton = &ui::button(frame, "SlotPageNext", "Next", {0.5f, 0}, {380, pageRowY}, {220, 72}, look.button,
                                    [&screen] { screen.SlotPageNext(); });
    placeTall(screen.nextButton->object(), {0.5f, 0}, {380, tallPageRowY}, {220, 72});

    // The question covers the whole screen, so only its two answers take taps.
    engine::Image& questionCover = ui::cover(panel, "SlotQuestion", engine::Color::rgb(0, 0, 0, 0.6f));
    // The cover itself is what gets switched, so the box and both answers appear and go with it,
    // and questionOpen() needs to test just this object.
    screen.question = &questionCover.object();
    engine::Object& box =
        ui::box(questionCover.object(), "SlotQuestionBox", {0.5f, 0.5f}, {0, 0}, {860, 300}, look.card).object();
    screen.questionText =
        &ui::label(box, "SlotQuestionText", "", {0.5f, 0}, {0, 40}, {780, 110}, 36, TextAlign::Center, look.text);
    ui::button(box, "SlotQuestionYes", "Yes", {0.5f, 1}, {-170, -40}, {260, 84}, look.button,
               [&screen] { screen.SlotQuestionYes(); });
    ui::button(box, "SlotQuestionNo", "No", {0.5f, 1}, {170, -40}, {260, 84}, look.button,
               [&screen] { screen.SlotQuestionNo(); });
    // Must start closed: while questionOpen() is true, the slot, delete and page controls do
    // nothing.
    screen.question->setActive(false);

    // Comes after the last control is made, so that the page text and the two page controls are
    // set along with the cards.
    screen.refresh();
    if (hidden)
        panel.setActive(false);
    return screen;
}

} // namespace novel
