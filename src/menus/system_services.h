#pragma once
// What the menus ask of the system: its description (for the intro-movie test), the
// web browser, and the menu music's volume.
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace novel {

std::string operatingSystemDescription();
void openUrl(std::string_view url);
// Sets the volume of the menu music object (tagged "MusicController"), when there is one.
void setMenuMusicVolume(engine::Engine& engine, float volume);

} // namespace novel
