/*
 * Keeps one first-in, first-out queue of notices for the whole program, which post fills and take
 * empties one at a time.
 */
#include "kit/menu_notice.h"

#include <algorithm>
#include <deque>

namespace novel {

namespace {

std::deque<MenuNotice>& waiting()
{
    static std::deque<MenuNotice> notices;
    return notices;
}

} // namespace

void MenuNotice::post(std::string title, std::string text)
{
    auto& notices = waiting();
    // Only waiting notices are compared, by text alone, so one already taken can be posted again.
    if (std::none_of(notices.begin(), notices.end(), [&](const MenuNotice& n) { return n.text == text; }))
        notices.push_back({std::move(title), std::move(text)});
}

std::optional<MenuNotice> MenuNotice::take()
{
    auto& notices = waiting();
    if (notices.empty())
        return std::nullopt;
    MenuNotice first = std::move(notices.front());
    notices.pop_front();
    return first;
}

void MenuNotice::clear() { waiting().clear(); }

} // namespace novel
