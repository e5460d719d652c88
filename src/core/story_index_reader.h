#pragma once
// The story index reader: routes, their stories and their chapters from "XML/main".
// Records are attached to their parent once complete, so a content error leaves every
// route read before it in the game and drops the route being read.
#include "core/game_model.h"
#include "core/source_map.h"
#include "core/story_document.h"
#include "core/story_error.h"

#include "engine/core/result.h"

#include <string>
#include <vector>

namespace novel {

// A node among the routes, stories or chapters that is no element (a comment, a
// processing instruction, stray text): it is no record and is skipped.
struct SkippedIndexNode {
    int line = 0;
    std::string what; // "a comment", "a processing instruction", "text"
};

// Appends the routes of `doc` to `game` and stores the file's game id in `gameId` (left
// as it is when the file has none). Fails on a document without a root element or on a
// value its conversion refuses. `positions`, when given, receives the line of every
// route, story and chapter record; `skipped` every node skipped as above.
engine::Result<void, StoryError> readStoryIndex(const StoryDocument& doc, GameModel& game, int& gameId,
                                                SourceMap* positions = nullptr,
                                                std::vector<SkippedIndexNode>* skipped = nullptr);

} // namespace novel
