// The written lines of the demo story. Chapters are put together from these pools
// by a fixed rule, so a long story needs only a small amount of writing.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace novel::content {

// One question a route character asks, with the three answers the player can give,
// best first.
struct Question {
    std::string_view ask;
    std::array<std::string_view, 3> answers;
};

// Everything one route character says. `{me}` in narration stands for the character's name.
struct CharacterLines {
    std::span<const std::string_view> openings;   // first words when you meet that day
    std::span<const std::string_view> activities; // narration: what the two of you do
    std::span<const std::string_view> talk;       // in the middle of a conversation
    std::span<const Question> questions;
    std::span<const std::string_view> goodReplies;
    std::span<const std::string_view> fairReplies;
    std::span<const std::string_view> poorReplies;
    std::span<const std::string_view> closings;   // parting words of a day
    std::span<const std::string_view> thoughts;   // his own point of view, first person
    std::span<const std::string_view> festival;   // festival night, for the long finale
    std::array<std::string_view, 3> happyEnding;  // last words of each ending
    std::array<std::string_view, 3> normalEnding;
    std::array<std::string_view, 3> badEnding;
};

const CharacterLines& soreiLines();
const CharacterLines& tomaruLines();
const CharacterLines& yoritoLines();
const CharacterLines& nagimoriLines();
const CharacterLines& hiruneLines();
const CharacterLines& mizuhaLines();

// The player's side of a conversation, shown under the player's own name.
std::span<const std::string_view> playerReplies();
// The player's quiet thoughts (no name plate).
std::span<const std::string_view> playerThoughts();
// Narration that opens a scene at a place, indexed like the location backgrounds.
std::string_view placeNarration(int backgroundId);
// Chatter of the festival crowd and the tea-house twins.
std::span<const std::string_view> crowdLines();
std::span<const std::string_view> twinLines();
std::span<const std::string_view> grandmotherLines();

} // namespace novel::content
