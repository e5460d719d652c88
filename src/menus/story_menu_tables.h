// The per-route story menus: which story buttons each route's menu shows and which
// chapters its direct-play buttons start. One row per route, in menu order.
#pragma once

#include <array>
#include <string_view>

namespace novel {

// How a story button stands once the menu has started. `Absent` means the route's
// menu has no such button at all (Mizuha), so there is nothing to show or hide.
enum class StoryButtonState { Shown, Hidden, Absent };

// One route's story menu.
//   storyScene          the menu's own scene
//   firstChapterId      chapter started by OnClickMainChapter1 (0: the menu has no such button)
//   mainStory/hisPov/epilogue  state of the three list-opening buttons; when shown they open
//                       mainListScene / povListScene / epilogueListScene
//   secret, secretChapterId    the secret-ending button and the chapter it starts (0: none)
struct StoryMenuRow {
    std::string_view route;
    std::string_view storyScene;
    int firstChapterId;
    StoryButtonState mainStory;
    std::string_view mainListScene;
    StoryButtonState hisPov;
    std::string_view povListScene;
    StoryButtonState epilogue;
    std::string_view epilogueListScene;
    StoryButtonState secret;
    int secretChapterId;
};

inline constexpr std::array<StoryMenuRow, 6> kStoryMenus{{
    {"Sorei", "Main_Sorei_Story", 43,
     StoryButtonState::Shown, "Main_Sorei_Chapters_Main",
     StoryButtonState::Shown, "Main_Sorei_Chapters_POV",
     StoryButtonState::Shown, "Main_Sorei_Chapters_Epilogue",
     StoryButtonState::Shown, 341},
    {"Yorito", "Main_Yorito_Story", 361,
     StoryButtonState::Shown, "Main_Yorito_Chapters_Main",
     StoryButtonState::Shown, "Main_Yorito_Chapters_POV",
     StoryButtonState::Shown, "Main_Yorito_Chapters_Epilogue",
     StoryButtonState::Shown, 495},
    {"Tomaru", "Main_Tomaru_Story", 351,
     StoryButtonState::Shown, "Main_Tomaru_Chapters_Main",
     StoryButtonState::Shown, "Main_Tomaru_Chapters_POV",
     StoryButtonState::Shown, "Main_Tomaru_Chapters_Epilogue",
     StoryButtonState::Shown, 444},
    {"Nagimori", "Main_Nagimori_Story", 480,
     StoryButtonState::Shown, "Main_Nagimori_Chapters_Main",
     StoryButtonState::Hidden, "Main_Nagimori_Chapters_POV",
     StoryButtonState::Shown, "Main_Nagimori_Chapters_Epilogue",
     StoryButtonState::Shown, 525},
    {"Hirune", "Main_Hirune_Story", 521,
     StoryButtonState::Hidden, "Main_Hirune_Chapters_Main",
     StoryButtonState::Hidden, "Main_Hirune_Chapters_POV",
     StoryButtonState::Hidden, "Main_Hirune_Chapters_Epilogue",
     StoryButtonState::Hidden, 0},
    {"Mizuha", "Main_Mizuha_Story", 0,
     StoryButtonState::Absent, "",
     StoryButtonState::Absent, "",
     StoryButtonState::Absent, "",
     StoryButtonState::Absent, 0},
}};
static_assert(kStoryMenus.size() == 6);

// nullptr for a route that has no story menu.
constexpr const StoryMenuRow* findStoryMenu(std::string_view route) {
    for (const auto& row : kStoryMenus)
        if (row.route == route) return &row;
    return nullptr;
}

} // namespace novel
