#pragma once
// Names of the menu screens. The ones other parts of the game switch to by name are
// fixed ("Main_Menu", "Main_PlayerName"); the rest are this module's choice.
#include <string_view>

namespace novel::scene_names {

inline constexpr std::string_view kSplash = "Main_Splash";
inline constexpr std::string_view kIntroMovie = "Main_IntroMovie";
inline constexpr std::string_view kMainMenu = "Main_Menu";
inline constexpr std::string_view kPlayerName = "Main_PlayerName";
inline constexpr std::string_view kSettings = "Main_Settings";
inline constexpr std::string_view kHelp = "Main_Help";
inline constexpr std::string_view kHelpStory = "Main_Help_Story";
inline constexpr std::string_view kSeason = "Main_Season";
inline constexpr std::string_view kCharacterChoose = "Main_CharacterChoose";
inline constexpr std::string_view kImageChoose = "Main_ImageChoose";
inline constexpr std::string_view kGamePlay = "Game_Play";
inline constexpr std::string_view kLoad = "Main_Load";

} // namespace novel::scene_names
