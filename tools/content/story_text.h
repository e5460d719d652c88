// The story as its writers keep it: plain text files under tools/content/story, one
// per route, read by the generator on every run. The format is described in
// tools/content/story/README.md; this reader turns a file into chapters of steps and
// reports the first mistake with its file and line.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace novel::content {

// A mistake in a story file: "sorei.txt:12: message".
class StoryTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct StoryStep;

// One answer of a choice and the lines that follow it before the paths meet again.
struct StoryAnswer {
    int line = 0;
    std::string text;
    // "* [3] words": the points a main-story answer awards; nothing when not written.
    std::optional<int> points;
    // "-> [Route:] kind [which]": the answer leads into another chapter (a route's first
    // chapter, or one that is not out yet) instead of going on in this one.
    std::string jumpRoute;
    std::string jumpKind; // "" when the answer goes on in this chapter
    std::string jumpWhich;
    std::vector<StoryStep> steps;
};

struct StoryStep {
    enum class Kind { Line, Place, Music, Sound, Picture, Clear, Choice };
    Kind kind = Kind::Line;
    int line = 0;
    // Line: who speaks ("" narration, "Me" the player), the expression ("" keeps the
    // last one), whether it is a thought, and the words. Place/Music/Sound: the name.
    std::string speaker;
    std::string mood;
    bool thought = false;
    std::string text;
    std::vector<StoryAnswer> answers; // Choice
};

// A chapter header "== kind [number]: Title", e.g. "== main 3: Fog Over the Bay".
struct StoryChapterText {
    int line = 0;
    std::string kind;  // prologue, main, ending, pov, epilogue, secret, teaser, coming soon
    std::string which; // the number, or happy/normal/bad for an ending; "" when none
    std::string title;
    std::vector<StoryStep> steps;
};

struct StoryFileText {
    std::string name; // the file name, for messages
    std::vector<std::string> refrains;
    std::vector<std::string> cast; // speakers without a portrait, declared in the file
    std::vector<StoryChapterText> chapters;

    const StoryChapterText* find(std::string_view kind, std::string_view which) const;
    [[noreturn]] void fail(int line, const std::string& message) const;
};

// `knownSpeakers`: the names a line may start with besides the file's own cast.
StoryFileText parseStoryText(const std::string& name, const std::string& text,
                             const std::vector<std::string>& knownSpeakers);
StoryFileText readStoryFile(const std::filesystem::path& path, const std::vector<std::string>& knownSpeakers);

} // namespace novel::content
