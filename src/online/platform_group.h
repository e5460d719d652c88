#pragma once
// Which platform group the service files this device under, from the operating-system
// description: the two desktop systems also get the automatic registration.
#include <string_view>

namespace novel {

struct PlatformGroup {
    int user_group_id = 0; // 27 Windows, 28 Mac, 25 iOS, 26 Android, 0 otherwise
    bool is_steam = false; // Windows and Mac
};

// Tested in lower case, in the order windows, mac, ios, android; the first hit wins.
PlatformGroup detectPlatformGroup(std::string_view osDescription);

} // namespace novel
