/*
 * Builds the screen for one ChapterListRow and turns its button taps into chapter starts.
 * buildChapterListScene measures the titles first, because the tallest one sets the height of the
 * cells, then places the buttons twice: in four columns for a wide view and in two for a tall one.
 * A button's callback hands its handler name to the controller, which looks up the chapter id in
 * the row and passes it to navToGame. The ending holders are created inactive and stored in the
 * controller, so that start() can show them.
 */
#include "menus/chapter_list_controller.h"

#include "engine/core/engine.h"
#include "engine/render/text_layout.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "kit/menu_back_button.h"
#include "kit/menu_builder.h"
#include "kit/tall_layout.h"
#include "menus/chapter_start.h"
#include "menus/scroll_clip.h"
#include "menus/story_index.h"

#include <algorithm>
#include <string>
#include <vector>

namespace novel {

namespace {

// These must equal the handler strings in the chapter tables: isEnding uses them to keep the
// endings out of the numbered grid, and chapterForButton finds their chapters by them.
constexpr std::string_view kGood = "OnClickChapterGood";
constexpr std::string_view kNormal = "OnClickChapterNormal";
constexpr std::string_view kBad = "OnClickChapterBad";

bool isEnding(std::string_view handler) { return handler == kGood || handler == kNormal || handler == kBad; }

const char* listName(ChapterListKind kind)
{
    switch (kind) {
    case ChapterListKind::Main:
        return "Main Story";
    case ChapterListKind::Pov:
        return "His Point of View";
    case ChapterListKind::Epilogue:
        return "Epilogue";
    }
    return "";
}

// A title made from the handler name alone: "OnClickChapter15" loses its 14-character prefix and
// becomes "Chapter 15".
std::string fallbackTitle(std::string_view handler)
{
    if (handler == "OnClickPrologue")
        return "Prologue";
    if (handler == kGood)
        return "Happy Ending";
    if (handler == kNormal)
        return "Normal Ending";
    if (handler == kBad)
        return "Bad Ending";
    constexpr std::string_view prefix = "OnClickChapter";
    // substr throws when its start lies past the end, so the start is capped at the handler's
    // length; a shorter name gives just "Chapter ".
    return "Chapter " + std::string(handler.substr(std::min(handler.size(), prefix.size())));
}

// "Chapter 17: Steps" reads "17. Steps" on a button of the list.
std::string buttonTitle(const std::string& title)
{
    constexpr std::string_view word = "Chapter ";
    if (!title.starts_with(word))
        return title;
    std::size_t digits = word.size();
    while (digits < title.size() && title[digits] >= '0' && title[digits] <= '9')
        ++digits;
    // Only digits followed directly by ": " are rewritten, so "Chapter 15" from fallbackTitle
    // stays whole. With nothing after the digits, compare starts at the end of the string, which
    // is allowed, and finds no match.
    if (digits == word.size() || title.compare(digits, 2, ": ") != 0)
        return title;
    return title.substr(word.size(), digits - word.size()) + ". " + title.substr(digits + 2);
}

} // namespace

void ChapterListController::start()
{
    if (!gameControllerObject)
        gameControllerObject = engine().findWithTag("GameController");
    if (m_list.hasEndingButtons)
        for (auto* ending : {BadEnding, NormalEnding, HappyEnding})
            if (ending)
                ending->setActive(true);
}

void ChapterListController::update()
{
    // The flag governs Escape alone; the on-screen Back button calls onBackClick directly and
    // works on every list.
    if (m_list.escapeGoesBack && engine().input().backPressed())
        onBackClick();
}

void ChapterListController::onChapterButton(std::string_view handler)
{
    // Id 0 means that the row has no such handler, and the tap then does nothing.
    if (int chapterId = chapterForButton(m_list, handler); chapterId != 0)
        navToGame(engine(), chapterId, MusicOnStart::Reset);
}

void ChapterListController::onBackClick() { goBack(engine()); }

// `list` must outlive the screen, because the controller keeps a reference to it; the rows of
// kChapterLists are static and do.
void buildChapterListScene(engine::Engine& e, const ChapterListRow& list)
{
    using engine::Vec2;
    auto& canvas = menu::buildScreen(e, {"chapters_background"});
    std::string scene(list.scene);
    auto& c = menu::controllerObject(e, scene + "Controller").addComponent<ChapterListController>(list);
    menu::title(canvas, std::string(list.route) + " - " + listName(list.kind));

    // The buttons sit in a scroll view, which scrolls when a list is longer than it.
    const float canvasWidth = menu_style::kLayoutArea.x;
    const int columns = 4;
    constexpr float gap = 16, top = 184, inset = 8;
    // In an area 1920 wide this would be 1800 / 4 - 16 = 434, just under the cap of 440.
    float cellWidth = std::min(440.f, (canvasWidth - 120) / float(columns) - gap);
    // Every cell as tall as the longest title needs, two lines at least.
    std::vector<std::string> titles;
    float cellHeight = 100;
    for (const auto& b : list.buttons) {
        titles.push_back(buttonTitle(StoryIndex::chapterTitle(e, b.chapterId, fallbackTitle(b.handler))));
        // The text is measured at the buttons' font size of 36 and inside the 8-unit inset on both
        // sides. Changing the size here or at the buttons alone would make the heights wrong.
        cellHeight = std::max(
            cellHeight, engine::TextMeasure::preferredHeight(titles.back(), 36, cellWidth - 2 * inset) + 2 * inset);
    }
    const float rowStep = cellHeight + 6;
    float gridWidth = float(columns) * (cellWidth + gap) - gap;
    // The centre of a column, measured from the middle of the content. With cells 434 wide the
    // grid is 1784 wide and the centres are -675, -225, 225 and 675.
    auto cellX = [&](int col) { return -gridWidth / 2 + cellWidth / 2 + float(col) * (cellWidth + gap); };
    // Upright, two wider columns under the title; the titles fit the cells' height still.
    constexpr int tallColumns = 2;
    // Never narrower than the wide cell, because cellHeight was measured at that width and a
    // narrower cell could need more lines.
    const float tallCellWidth = std::max(cellWidth, (menu_style::kTallLayoutArea.x - 120) / tallColumns - gap);
    const float tallGridWidth = tallColumns * (tallCellWidth + gap) - gap;
    const Vec2 tallCell {tallCellWidth, cellHeight};

    auto& scroll = canvas.createChild("ChapterScroll");
    scroll.addComponent<engine::RectTransform>().place({0.5f, 0.f}, {0, top}, {gridWidth + 40, 1080 - top - 40});
    placeTall(scroll, {0.5f, 0.f}, {0, menu_style::kTallTop},
              {tallGridWidth + 40, menu_style::kTallLayoutArea.y - menu_style::kTallTop - 60});
    scroll.addComponent<engine::Image>().color = engine::Color::clear();
    auto& content = scroll.createChild("Content");
    auto& contentRect = content.addComponent<engine::RectTransform>();
    auto& view = scroll.addComponent<engine::ScrollView>();
    view.content = &content;
    auto& clip = scroll.addComponent<ScrollClip>();

    int index = 0;
    // `i` walks the whole row and matches `titles`, which includes the endings; `index` counts
    // only the buttons placed in the grid, so skipping an ending leaves no hole.
    for (std::size_t i = 0; i < list.buttons.size(); ++i) {
        const auto& b = list.buttons[i];
        if (isEnding(b.handler))
            continue;
        int col = index % columns, row = index / columns;
        ++index;
        auto& button = menu::button(
            content, std::string(b.handler), titles[i], {0.5f, 0.f}, {cellX(col), float(row) * rowStep},
            [&c, h = b.handler] { c.onChapterButton(h); }, {cellWidth, cellHeight}, 36,
            b.handler == "OnClickPrologue" ? menu_style::kButtonAccent : menu_style::kButton);
        // `index` has already moved on, hence the - 1. The 6 is the same row gap that rowStep
        // contains.
        placeTall(button.object(), {0.5f, 0.f}, gridCell(index - 1, tallColumns, tallCell, {gap, 6}, 0), tallCell);
        clip.items.push_back(&button.object());
    }
    // Rounds up to whole rows: 23 buttons take (23 + 3) / 4 = 6 rows here and (23 + 1) / 2 = 12 in
    // the tall view. No buttons give a height of 0.
    float contentHeight = float((index + columns - 1) / columns) * rowStep;
    float tallContentHeight = float((index + tallColumns - 1) / tallColumns) * rowStep;

    if (list.hasEndingButtons) {
        // The endings sit in their own row; they stay hidden until the list starts.
        struct Ending {
            const char* object;
            std::string_view handler;
            engine::Object** field;
        };
        const Ending endings[] = {
            {"HappyEnding", kGood, &c.HappyEnding},
            {"NormalEnding", kNormal, &c.NormalEnding},
            {"BadEnding", kBad, &c.BadEnding},
        };
        float rowY = contentHeight + 6, tallRowY = tallContentHeight + 6;
        int col = 0;
        // Starting midway between the first two columns centres three cells under four: with cells
        // 434 wide they lie at -450, 0 and 450.
        float x0 = columns == 4 ? (cellX(0) + cellX(1)) / 2 : cellX(0);
        for (const auto& ending : endings) {
            auto& holder = content.createChild(ending.object);
            holder.addComponent<engine::RectTransform>().place({0.5f, 0.f}, {x0 + float(col) * (cellWidth + gap), rowY},
                                                               {cellWidth, cellHeight});
            int chapterId = chapterForButton(list, ending.handler);
            auto& button = menu::button(
                holder, std::string(ending.handler),
                buttonTitle(StoryIndex::chapterTitle(e, chapterId, fallbackTitle(ending.handler))), {0.5f, 0.5f},
                {0, 0}, [&c, h = ending.handler] { c.onChapterButton(h); }, {cellWidth, cellHeight}, 36,
                menu_style::kButtonAccent);
            placeTall(holder, {0.5f, 0.f}, gridCell(col, tallColumns, tallCell, {gap, 6}, tallRowY), tallCell);
            // The button has a fixed size of its own and does not grow with its holder, so it
            // needs a tall place too.
            placeTall(button.object(), {0.5f, 0.5f}, {0, 0}, tallCell);
            clip.items.push_back(&button.object());
            holder.setActive(false);
            *ending.field = &holder;
            ++col;
        }
        contentHeight = rowY + cellHeight;
        // Three endings in two columns take (3 + 1) / 2 = 2 rows. The - 6 drops the gap that
        // rowStep would leave under the last one.
        tallContentHeight = tallRowY + float((col + tallColumns - 1) / tallColumns) * rowStep - 6;
    }
    // Placed last, since the heights are known only once the buttons and endings are counted. The
    // wide place has to be set before placeTall, which records the current one.
    contentRect.place({0.5f, 0.f}, {0, 0}, {gridWidth, contentHeight});
    placeTall(content, {0.5f, 0.f}, {0, 0}, {tallGridWidth, tallContentHeight});
    auto& hint = menu::label(canvas, "MoreBelow", "More below: scroll down", {1.f, 1.f}, {-40, -4}, {520, 44}, 36,
                             engine::TextAlign::Right, menu_style::kGold);
    hint.object().setActive(false);
    clip.moreBelow = &hint.object();

    if (list.buttons.empty()) {
        // On a dark plate, so that it reads on the light artwork.
        auto& plate = menu::panel(canvas, "ComingSoonPlate", {0.5f, 0.5f}, {0, 0}, {1240, 120},
                                  engine::Color::rgb(14, 16, 32, 0.82f));
        plate.getComponent<engine::Image>()->raycastTarget = false;
        placeTall(plate, {0.5f, 0.5f}, {0, 0}, {1040, 200});
        auto& soon = menu::label(plate, "ComingSoon", "These chapters are coming soon.", {0.5f, 0.5f}, {0, 0},
                                 {1200, 80}, 48, engine::TextAlign::Center, menu_style::kSubtleText);
        placeTall(soon.object(), {0.5f, 0.5f}, {0, 0}, {1000, 160});
    }
    menu::backButton(canvas, [&c] { c.onBackClick(); });
}

} // namespace novel
