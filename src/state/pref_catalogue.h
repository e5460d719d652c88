/*
 * Builds a compile-time table from which the templates in pref_access.h take a key's text, value
 * type and default as constants. A PrefKey value is the index of its row, so a lookup is one array
 * access, and the enum and the table have to change together; a static_assert stops the build when
 * they part. A row describes either one stored key or a family whose pattern holds marks in angle
 * brackets. Family members get their text from routePrefKey, and findPrefCatalogueRow goes the
 * other way, from a key text to its row.
 */
#pragma once
// Every preference key the game uses: its text (or, for a family of keys, a pattern),
// the kind of value, and the value the game assumes when the key is absent. Screens,
// the cloud save and the story lint look keys up here; the game reads and writes them
// through pref_access.h, never by a key text of its own.
// Contents: PrefKey, PrefEntryKind, PrefGroup, PrefDefault, PrefCatalogueRow,
// kPrefCatalogue (indexed by PrefKey), lookups.
//
// Pattern marks: <C> one of kRouteKeyPrefixes (route_table.h), <r> a row and <c> a column, 1 to 4.
#include "core/route_table.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace novel {

// Values run from 0 without gaps because each is a row number in kPrefCatalogue: id is 0, username
// is 1. A new key needs its enumerator and its row at the same place in both lists. The store is
// addressed by the row's text and not by these numbers, so reordering is harmless to stored values
// as long as the rows move along.
enum class PrefKey {
    id,
    username,
    firstName,
    lastName,
    movieHasPlayed,
    // This key and the next two form one position and are written in one transaction by
    // savePlayPosition; setting one alone could pair a chapter with a scene of another.
    SavedChapterId,
    SavedSceneSeriesId,
    SavedSceneId,
    GameMusicPlaying,
    ForceRedirect,
    ForceRedirectChapterId,
    ForceRedirectSceneSeriesId,
    ForceRedirectSceneId,
    // Has no default, like DialogSpeed and VolumeLevel, so pref::get does not compile for it and
    // the reader passes its own fallback to pref::getOr.
    End_Game_Redirect,
    // GamePoints and GamePointsChapters are read side by side: slot 3 of one holds the points of
    // an award, slot 3 of the other its chapter. Write both together, with GamePointsStoryId, as
    // storeLoadedPlay does.
    GamePoints,
    GamePointsChapters,
    GamePointsStoryId,
    FastForward,
    FontSize,
    DialogSpeed,
    DialogAlpha,
    VolumeLevel,
    // From here to GalleryCell the rows hold patterns, so pref::key, get and set refuse them at
    // compile time. The route prefix completes the text: "Sorei" makes "SoreiHappyEndStarted".
    HappyEndStarted,
    NormalEndStarted,
    BadEndStarted,
    GalleryCell, // families, one key per route prefix
    // The keys from here to GameSoundVolume are stored apart from the similar settings above:
    // GameDialogFontSize defaults to 22 and FontSize to 48, and writing one leaves the other as it
    // was.
    GameCurrentChapterId,
    GameCurrentSceneId,
    GameFastForwardSpeed,
    GameDialogFontSize,
    GameDialogOpacity,
    GameSoundVolume,
    AutoForwardDelay,
    SkipUnread,
    ReadScenes,
    Fullscreen,
    SelfVoicing,
    MenuTextSize,
    // Must stay last: it is the number of keys and sets the size of kPrefCatalogue.
    Count
};

// IntArray: a text holding an integer array (see PrefsX).
enum class PrefEntryKind { Int, Float, Text, IntArray };

// The groups stand in the order in which their rows appear in kPrefCatalogue.
enum class PrefGroup {
    Account,
    PlayerAndIntro,
    ResumingPlay,
    HandOver,
    GamePoints,
    Settings,
    RouteProgress,
    FirstStartDefaults,
    Reading
};

// Only the member that fits the row's kind is read, so the maker used in a row must match that
// kind. An Int row given floatDefault(0.5f) would still compile, and pref::get would return its
// intValue, 0.
struct PrefDefault {
    bool present = false; // false: the key has no default; each reader's fallback applies
    int intValue = 0;
    float floatValue = 0.0f;
    // A view that owns nothing: give it a string literal or other text that lives as long as the
    // table.
    std::string_view text;
    int arraySize = 0; // IntArray: `arraySize` elements of `intValue`
};

// These makers fill PrefDefault by position, so a change in the order of its members has to be
// made here too. noDefault leaves `present` false, the flag that pref::get tests at compile time.
constexpr PrefDefault noDefault() { return {}; }
constexpr PrefDefault intDefault(int value) { return {true, value, 0.0f, {}, 0}; }
constexpr PrefDefault floatDefault(float value) { return {true, 0, value, {}, 0}; }
constexpr PrefDefault textDefault(std::string_view value) { return {true, 0, 0.0f, value, 0}; }
// arrayDefault(0, 50) makes pref::getArray return fifty zeros for an absent key; a stored array is
// returned with the length it has.
constexpr PrefDefault arrayDefault(int value, int size) { return {true, value, 0.0f, {}, size}; }

struct PrefCatalogueRow {
    // Repeats the row's own index, which is what lets catalogueFollowsEnum check the order;
    // prefCatalogueRow itself goes by position alone.
    PrefKey key;
    std::string_view pattern; // the exact key, or a family pattern
    // Picks the C++ type in pref_access.h: int, float or std::string for the scalar kinds, while
    // IntArray goes through getArray and setArray.
    PrefEntryKind kind;
    PrefDefault defaultValue;
    PrefGroup group;
    // For a key without a default this also records what its readers fall back to, such as 0.4 and
    // 0.5 for VolumeLevel, so keep it in step with them.
    std::string_view meaning;
};

// The size is fixed by PrefKey::Count. A row too many does not compile; a row too few leaves a
// zeroed last element whose key reads as PrefKey::id, which the order check below rejects.
// Changing a pattern changes the key that is looked up, so values stored under the old text would
// read as absent.
inline constexpr std::array<PrefCatalogueRow, static_cast<std::size_t>(PrefKey::Count)> kPrefCatalogue = {{
    {PrefKey::id, "id", PrefEntryKind::Int, intDefault(0), PrefGroup::Account,
     "user id of the logged-in account; 0 when nobody is logged in"},
    {PrefKey::username, "username", PrefEntryKind::Text, textDefault(""), PrefGroup::Account,
     "user name of the logged-in account"},

    {PrefKey::firstName, "firstName", PrefEntryKind::Text, textDefault(""), PrefGroup::PlayerAndIntro,
     "the player's first name (through Name)"},
    {PrefKey::lastName, "lastName", PrefEntryKind::Text, textDefault(""), PrefGroup::PlayerAndIntro,
     "the player's last name (through Name)"},
    {PrefKey::movieHasPlayed, "movieHasPlayed", PrefEntryKind::Int, intDefault(0), PrefGroup::PlayerAndIntro,
     "1 once the intro movie has been shown or is to be skipped; uploaded"},

    {PrefKey::SavedChapterId, "SavedChapterId", PrefEntryKind::Int, intDefault(0), PrefGroup::ResumingPlay,
     "chapter to resume or start play in; <= 0 starts from the loader's current chapter"},
    {PrefKey::SavedSceneSeriesId, "SavedSceneSeriesId", PrefEntryKind::Int, intDefault(0), PrefGroup::ResumingPlay,
     "scene series to resume in"},
    {PrefKey::SavedSceneId, "SavedSceneId", PrefEntryKind::Int, intDefault(0), PrefGroup::ResumingPlay,
     "scene to resume at"},
    {PrefKey::GameMusicPlaying, "GameMusicPlaying", PrefEntryKind::Int, intDefault(0), PrefGroup::ResumingPlay,
     "music track last started on the play screen; 0 for none"},

    {PrefKey::ForceRedirect, "ForceRedirect", PrefEntryKind::Int, intDefault(0), PrefGroup::HandOver,
     "1 while a jump to an ending chosen by the points is pending"},
    {PrefKey::ForceRedirectChapterId, "ForceRedirectChapterId", PrefEntryKind::Int, intDefault(0), PrefGroup::HandOver,
     "chapter of the pending jump"},
    {PrefKey::ForceRedirectSceneSeriesId, "ForceRedirectSceneSeriesId", PrefEntryKind::Int, intDefault(0),
     PrefGroup::HandOver, "scene series of the pending jump"},
    {PrefKey::ForceRedirectSceneId, "ForceRedirectSceneId", PrefEntryKind::Int, intDefault(0), PrefGroup::HandOver,
     "scene of the pending jump"},
    {PrefKey::End_Game_Redirect, "End_Game_Redirect", PrefEntryKind::Text, noDefault(), PrefGroup::HandOver,
     "scene the end screen returns to; its reader falls back to \"Main_Menu\""},

    {PrefKey::GamePoints, "GamePoints", PrefEntryKind::IntArray, arrayDefault(0, 50), PrefGroup::GamePoints,
     "points of up to 50 awards, one per slot"},
    {PrefKey::GamePointsChapters, "GamePointsChapters", PrefEntryKind::IntArray, arrayDefault(0, 50),
     PrefGroup::GamePoints, "chapter id of each award slot; 0 for a free slot"},
    {PrefKey::GamePointsStoryId, "GamePointsStoryId", PrefEntryKind::Int, intDefault(0), PrefGroup::GamePoints,
     "story the stored points belong to"},

    {PrefKey::FastForward, "FastForward", PrefEntryKind::Int, intDefault(1), PrefGroup::Settings,
     "fast-forward step: 1 normal speed, 2 and 3 faster"},
    {PrefKey::FontSize, "FontSize", PrefEntryKind::Int, intDefault(48), PrefGroup::Settings, "dialogue font size"},
    {PrefKey::DialogSpeed, "DialogSpeed", PrefEntryKind::Float, noDefault(), PrefGroup::Settings,
     "typewriter speed in characters per second; absent keeps the play screen's own (30)"},
    {PrefKey::DialogAlpha, "DialogAlpha", PrefEntryKind::Float, floatDefault(0.5f), PrefGroup::Settings,
     "opacity of the dialogue backdrop, 0 to 1"},
    {PrefKey::VolumeLevel, "VolumeLevel", PrefEntryKind::Float, noDefault(), PrefGroup::Settings,
     "master volume, 0 to 1; play start falls back to 0.4, the menus to 0.5"},

    {PrefKey::HappyEndStarted, "<C>HappyEndStarted", PrefEntryKind::Int, intDefault(0), PrefGroup::RouteProgress,
     "1 once the route's happy ending was reached; uploaded for Sorei, Tomaru, Yorito"},
    {PrefKey::NormalEndStarted, "<C>NormalEndStarted", PrefEntryKind::Int, intDefault(0), PrefGroup::RouteProgress,
     "1 once the route's normal ending was reached; uploaded for Sorei, Tomaru, Yorito"},
    {PrefKey::BadEndStarted, "<C>BadEndStarted", PrefEntryKind::Int, intDefault(0), PrefGroup::RouteProgress,
     "1 once the route's bad ending was reached; uploaded for Sorei, Tomaru, Yorito"},
    {PrefKey::GalleryCell, "<C>Row<r>Col<c>", PrefEntryKind::Int, intDefault(0), PrefGroup::RouteProgress,
     "1 once the gallery cell is unlocked (play writes rows 1 to 3); uploaded for Sorei, Tomaru, Yorito"},

    {PrefKey::GameCurrentChapterId, "GameCurrentChapterId", PrefEntryKind::Int, intDefault(0),
     PrefGroup::FirstStartDefaults, "written at first start when absent; read by nothing"},
    {PrefKey::GameCurrentSceneId, "GameCurrentSceneId", PrefEntryKind::Int, intDefault(0),
     PrefGroup::FirstStartDefaults, "written at first start when absent; read by nothing"},
    {PrefKey::GameFastForwardSpeed, "GameFastForwardSpeed", PrefEntryKind::Int, intDefault(0),
     PrefGroup::FirstStartDefaults, "written at first start when absent; read by nothing"},
    {PrefKey::GameDialogFontSize, "GameDialogFontSize", PrefEntryKind::Int, intDefault(22),
     PrefGroup::FirstStartDefaults, "written at first start when absent; read by nothing"},
    {PrefKey::GameDialogOpacity, "GameDialogOpacity", PrefEntryKind::Int, intDefault(5), PrefGroup::FirstStartDefaults,
     "written at first start when absent; read by nothing"},
    {PrefKey::GameSoundVolume, "GameSoundVolume", PrefEntryKind::Int, intDefault(5), PrefGroup::FirstStartDefaults,
     "written at first start when absent; read by nothing"},

    {PrefKey::AutoForwardDelay, "AutoForwardDelay", PrefEntryKind::Float, floatDefault(0.5f), PrefGroup::Reading,
     "auto-forward pause after a finished line, 0 (short) to 1 (long); scales a base and a per-character time"},
    {PrefKey::SkipUnread, "SkipUnread", PrefEntryKind::Int, intDefault(1), PrefGroup::Reading,
     "1: fast forward passes unread scenes too; 0: it stops at the first unread scene"},
    {PrefKey::ReadScenes, "ReadScenes", PrefEntryKind::Text, textDefault(""), PrefGroup::Reading,
     "scenes shown at least once: per chapter a list of scene id ranges (see ReadScenes)"},
    {PrefKey::Fullscreen, "Fullscreen", PrefEntryKind::Int, intDefault(0), PrefGroup::Reading,
     "1 while the window fills the screen"},
    {PrefKey::SelfVoicing, "SelfVoicing", PrefEntryKind::Int, intDefault(0), PrefGroup::Reading,
     "1: each new line and the focused control are read aloud"},
    {PrefKey::MenuTextSize, "MenuTextSize", PrefEntryKind::Int, intDefault(1), PrefGroup::Reading,
     "size of the menus' text: 0 small, 1 as built, 2 large (the dialogue's size is FontSize)"},
}};

// Compares each row's key with its position. With the rows of SavedChapterId (5) and
// SavedSceneSeriesId (6) swapped, position 5 would hold key 6 and the result would be false.
constexpr bool catalogueFollowsEnum()
{
    for (std::size_t i = 0; i < kPrefCatalogue.size(); ++i) {
        if (static_cast<std::size_t>(kPrefCatalogue[i].key) != i)
            return false;
    }
    return true;
}
// Without this check a misplaced row would still compile, and reads of one key would use the text,
// and perhaps the default, of another.
static_assert(catalogueFollowsEnum(), "kPrefCatalogue rows must follow the order of PrefKey");

// `key` must be a real key: Count is one past the last row. The reference points into the constant
// table, so it stays valid for the whole run and can be used in constant expressions.
constexpr const PrefCatalogueRow& prefCatalogueRow(PrefKey key)
{
    return kPrefCatalogue[static_cast<std::size_t>(key)];
}

// A '<' anywhere in the pattern marks a family, so an exact key must not contain that character.
// "<C>Row<r>Col<c>" is a family, "FontSize" is not.
constexpr bool isKeyFamily(const PrefCatalogueRow& row) { return row.pattern.find('<') != std::string_view::npos; }

// The exact key text of a key that is not a family.
constexpr std::string_view prefKey(PrefKey key)
{
    const auto& row = prefCatalogueRow(key);
    // A family gives an empty view, which the caller has to test for; pref::key rejects the same
    // mistake at compile time.
    return isKeyFamily(row) ? std::string_view() : row.pattern;
}

// One key of a family: routePrefKey(PrefKey::BadEndStarted, "Nagi") is "NagiBadEndStarted";
// for GalleryCell, `row` and `column` fill <r> and <c>.
std::string routePrefKey(PrefKey family, std::string_view routePrefix, int row = 0, int column = 0);

// The catalogue row of `key`, matching exact keys and family members; null when the
// key is not one the game uses.
const PrefCatalogueRow* findPrefCatalogueRow(std::string_view key);

} // namespace novel
