#pragma once
// A chapter list: each button starts one fixed chapter on the play screen. One
// implementation for every route and list, driven by the list's row of kChapterLists;
// a button the row lacks does not exist on the screen.
#include "engine/core/component.h"
#include "menus/chapter_list_tables.h"

#include <string_view>

namespace engine {
class Engine;
}

namespace novel {

class ChapterListController : public engine::Component {
public:
    explicit ChapterListController(const ChapterListRow& list) : m_list(list) {}

    engine::Object* gameControllerObject = nullptr;
    engine::Object* HappyEnding = nullptr;
    engine::Object* NormalEnding = nullptr;
    engine::Object* BadEnding = nullptr;

    void start() override;
    void update() override;

    // What the button named `handler` (OnClickPrologue, OnClickChapter15, ...) does.
    void onChapterButton(std::string_view handler);
    void onBackClick();

    const ChapterListRow& list() const { return m_list; }

private:
    const ChapterListRow& m_list;
};

void buildChapterListScene(engine::Engine& e, const ChapterListRow& list);

} // namespace novel
