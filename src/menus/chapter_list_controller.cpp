#include "menus/chapter_list_controller.h"

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "menus/chapter_start.h"
#include "menus/menu_back_button.h"
#include "menus/menu_builder.h"
#include "menus/story_index.h"

#include <algorithm>

namespace novel {

namespace {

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
    return "Chapter " + std::string(handler.substr(std::min(handler.size(), prefix.size())));
}

}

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
    if (m_list.escapeGoesBack && engine().input().getKey(engine::Key::Escape))
        onBackClick();
}

void ChapterListController::onChapterButton(std::string_view handler)
{
    if (int chapterId = chapterForButton(m_list, handler); chapterId != 0)
        navToGame(engine(), chapterId, MusicOnStart::Reset);
}

void ChapterListController::onBackClick() { goBack(engine()); }

void buildChapterListScene(engine::Engine& e, const ChapterListRow& list)
{
    using engine::Vec2;
    auto& canvas = menu::buildScreen(e, {"chapters_background", 16});
    std::string scene(list.scene);
    auto& c = menu::controllerObject(e, scene + "Controller").addComponent<ChapterListController>(list);
    menu::title(canvas, std::string(list.route) + " - " + listName(list.kind));

    Vec2 screen = e.screenSize();
    float canvasWidth = 1080.f * screen.x / std::max(1.f, screen.y);
    constexpr int columns = 4;
    float cellWidth = std::min(440.f, (canvasWidth - 120) / columns - 16);
    float gridWidth = columns * (cellWidth + 16) - 16;
    constexpr float cellHeight = 92, rowStep = 102, top = 170;

    int index = 0;
    for (const auto& b : list.buttons) {
        if (isEnding(b.handler))
            continue;
        int col = index % columns, row = index / columns;
        ++index;
        std::string text = StoryIndex::chapterTitle(b.chapterId, fallbackTitle(b.handler));
        menu::button(canvas, std::string(b.handler), text, {0.5f, 0.f},
                     {-gridWidth / 2 + cellWidth / 2 + col * (cellWidth + 16), top + row * rowStep},
                     [&c, h = b.handler] { c.onChapterButton(h); }, {cellWidth, cellHeight}, 36,
                     b.handler == "OnClickPrologue" ? menu_style::kButtonAccent : menu_style::kButton);
    }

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
        float rowY = top + float((index + columns - 1) / columns) * rowStep + 14;
        float x = -(cellWidth + 16);
        for (const auto& ending : endings) {
            auto& holder = canvas.createChild(ending.object);
            holder.addComponent<engine::RectTransform>().place({0.5f, 0.f}, {x, rowY}, {cellWidth, cellHeight});
            int chapterId = chapterForButton(list, ending.handler);
            menu::button(holder, std::string(ending.handler),
                         StoryIndex::chapterTitle(chapterId, fallbackTitle(ending.handler)), {0.5f, 0.5f},
                         {0, 0}, [&c, h = ending.handler] { c.onChapterButton(h); }, {cellWidth, cellHeight}, 36,
                         menu_style::kButtonAccent);
            holder.setActive(false);
            *ending.field = &holder;
            x += cellWidth + 16;
        }
    }
    if (list.buttons.empty())
        menu::label(canvas, "ComingSoon", "These chapters are coming soon.", {0.5f, 0.5f}, {0, 0}, {1200, 80}, 48,
                    engine::TextAlign::Center, menu_style::kSubtleText);
    menu::backButton(canvas, [&c] { c.onBackClick(); });
}

} // namespace novel
