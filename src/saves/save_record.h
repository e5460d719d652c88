#pragma once
// What one save holds: where play was (chapter, series, scene), what the reader sees
// of it in a slot (route, chapter title, the line's first words, when it was saved), the
// story's game points, the forced jump if one was armed, the music playing, and the
// play screen's own state (its log and the lines it can step back to) as the play
// screen writes it. What belongs to the reader across all saves (gallery, endings,
// read scenes, settings, name) is never in a save.
//
// Kept as a JSON object with a format number; a record from a newer format, or one
// whose fields are missing, of the wrong kind or out of range, does not read.
#include "engine/core/error.h"
#include "engine/core/result.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace novel {

struct SaveRecord {
    static constexpr int kFormat = 1;
    // Bounds no real save comes near; a record past them is damaged.
    static constexpr std::size_t kMaxTextBytes = 4096;
    static constexpr std::size_t kMaxPoints = 50;
    static constexpr std::size_t kMaxRecordBytes = std::size_t(8) << 20;

    std::int64_t savedAt = 0; // seconds since 1970, UTC
    int chapterId = 0;
    int seriesId = 0;
    int sceneId = 0;
    std::string route;        // the route's name; empty when the chapter has none
    std::string chapterTitle; // as the chapter lists show it
    std::string words;        // the line's first words
    std::vector<int> points, pointChapters;
    int pointStory = 0;
    // The ending a route-end scene armed, still to be jumped to (chapter 0: none).
    int forcedChapterId = 0, forcedSeriesId = 0, forcedSceneId = 0;
    int musicId = 0;
    nlohmann::json play = nlohmann::json::object(); // the play screen's own part

    bool hasForcedJump() const { return forcedChapterId > 0; }
};

std::string writeSaveRecord(const SaveRecord& record);
engine::Result<SaveRecord, engine::Error> readSaveRecord(std::string_view text);

// The first words of a line for a slot: whole words up to about `limit` characters,
// with an ellipsis when the line goes on.
std::string firstWords(std::string_view line, std::size_t limit = 60);

// "2027-01-05 14:03" in the machine's local time.
std::string savedAtText(std::int64_t savedAt);

} // namespace novel
