// The per-route story menus: which story buttons each route's menu shows and which
// chapters its direct-play buttons start. One row per route, in menu order.
#pragma once

#include "core/route_table.h"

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

// A row whose names come from the route table; a list scene only where its button is.
constexpr StoryMenuRow storyMenu(Route route, int firstChapterId, StoryButtonState mainStory, StoryButtonState hisPov,
                                 StoryButtonState epilogue, StoryButtonState secret, int secretChapterId)
{
    const RouteRow& r = routeRow(route);
    auto scene = [](StoryButtonState state, std::string_view name) {
        return state == StoryButtonState::Absent ? std::string_view() : name;
    };
    return {r.name,
            r.storyScene,
            firstChapterId,
            mainStory,
            scene(mainStory, r.mainListScene),
            hisPov,
            scene(hisPov, r.povListScene),
            epilogue,
            scene(epilogue, r.epilogueListScene),
            secret,
            secretChapterId};
}

constexpr StoryButtonState kShown = StoryButtonState::Shown;
constexpr StoryButtonState kHidden = StoryButtonState::Hidden;
constexpr StoryButtonState kAbsent = StoryButtonState::Absent;

// Route, OnClickMainChapter1's chapter, the main, his-point-of-view, epilogue and
// secret buttons, the secret ending's chapter.
inline constexpr std::array<StoryMenuRow, 6> kStoryMenus {{
    storyMenu(Route::Sorei, 43, kShown, kShown, kShown, kShown, 341),
    storyMenu(Route::Yorito, 361, kShown, kShown, kShown, kShown, 495),
    storyMenu(Route::Tomaru, 351, kShown, kShown, kShown, kShown, 444),
    storyMenu(Route::Nagimori, 480, kShown, kHidden, kShown, kShown, 525),
    storyMenu(Route::Hirune, 521, kHidden, kHidden, kHidden, kHidden, 0),
    storyMenu(Route::Mizuha, 0, kAbsent, kAbsent, kAbsent, kAbsent, 0),
}};
static_assert(kStoryMenus.size() == 6);

// nullptr for a route that has no story menu.
constexpr const StoryMenuRow* findStoryMenu(std::string_view route)
{
    for (const auto& row : kStoryMenus)
        if (row.route == route)
            return &row;
    return nullptr;
}

} // namespace novel
