#pragma once
// A test world on the demo content with the process-wide menu state of an application
// that has just started: an empty back stack and no cached player name.
#include "engine/prefs/prefs.h"
#include "kit/menu_back_button.h"
#include "state/name.h"
#include "support/test_world.h"

#include <memory>
#include <string>

namespace novel::testing {

inline std::unique_ptr<TestWorld> freshWorld(WorldOptions options = {})
{
    MenuBackButton::reset();
    Name::forget();
    return std::make_unique<TestWorld>(std::move(options));
}

inline void storeName(const std::string& first, const std::string& last)
{
    engine::Prefs::setString("firstName", first);
    engine::Prefs::setString("lastName", last);
    Name::forget();
}

} // namespace novel::testing
