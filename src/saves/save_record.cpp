#include "saves/save_record.h"

#include <ctime>
#include <limits>

namespace novel {

namespace {

using Json = nlohmann::json;

engine::Failure<engine::Error> damaged(std::string what) { return engine::fail(engine::Error {std::move(what), {}}); }

// The field as an id: a whole number from 0 to the largest 32-bit one.
bool readId(const Json& object, const char* name, int& out)
{
    auto it = object.find(name);
    if (it == object.end() || !it->is_number_integer())
        return false;
    auto value = it->get<std::int64_t>();
    if (value < 0 || value > std::numeric_limits<int>::max())
        return false;
    out = int(value);
    return true;
}

bool readText(const Json& object, const char* name, std::string& out)
{
    auto it = object.find(name);
    if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().size() > SaveRecord::kMaxTextBytes)
        return false;
    out = it->get<std::string>();
    return true;
}

bool readInts(const Json& value, std::vector<int>& out)
{
    if (!value.is_array() || value.size() > SaveRecord::kMaxPoints)
        return false;
    out.clear();
    for (const auto& element : value) {
        if (!element.is_number_integer())
            return false;
        auto number = element.get<std::int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            return false;
        out.push_back(int(number));
    }
    return true;
}

} // namespace

std::string writeSaveRecord(const SaveRecord& r)
{
    Json out = {
        {"format", SaveRecord::kFormat},
        {"savedAt", r.savedAt},
        {"chapter", r.chapterId},
        {"series", r.seriesId},
        {"scene", r.sceneId},
        {"route", r.route},
        {"chapterTitle", r.chapterTitle},
        {"words", r.words},
        {"points", {{"values", r.points}, {"chapters", r.pointChapters}, {"story", r.pointStory}}},
        {"forced", {{"chapter", r.forcedChapterId}, {"series", r.forcedSeriesId}, {"scene", r.forcedSceneId}}},
        {"music", r.musicId},
        {"play", r.play.is_object() ? r.play : Json::object()},
    };
    // Texts that are not UTF-8 are written with replacement characters, never refused.
    return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

engine::Result<SaveRecord, engine::Error> readSaveRecord(std::string_view text)
{
    if (text.size() > SaveRecord::kMaxRecordBytes)
        return damaged("the save is larger than any save the game writes");
    Json in = Json::parse(text, nullptr, false);
    if (in.is_discarded() || !in.is_object())
        return damaged("the save is not a JSON object");
    int format = 0;
    if (!readId(in, "format", format) || format < 1)
        return damaged("the save has no format number");
    if (format > SaveRecord::kFormat)
        return damaged("the save was made by a newer version of the game");
    SaveRecord r;
    auto savedAt = in.find("savedAt");
    if (savedAt == in.end() || !savedAt->is_number_integer())
        return damaged("the save has no time");
    r.savedAt = savedAt->get<std::int64_t>();
    if (!readId(in, "chapter", r.chapterId) || r.chapterId <= 0 || !readId(in, "series", r.seriesId) ||
        !readId(in, "scene", r.sceneId))
        return damaged("the save has no position");
    if (!readText(in, "route", r.route) || !readText(in, "chapterTitle", r.chapterTitle) ||
        !readText(in, "words", r.words))
        return damaged("the save's texts are missing or too long");
    auto points = in.find("points");
    if (points == in.end() || !points->is_object() || !readInts(points->value("values", Json()), r.points) ||
        !readInts(points->value("chapters", Json()), r.pointChapters) || r.points.size() != r.pointChapters.size() ||
        !readId(*points, "story", r.pointStory))
        return damaged("the save's game points do not read");
    auto forced = in.find("forced");
    if (forced == in.end() || !forced->is_object() || !readId(*forced, "chapter", r.forcedChapterId) ||
        !readId(*forced, "series", r.forcedSeriesId) || !readId(*forced, "scene", r.forcedSceneId))
        return damaged("the save's forced jump does not read");
    if (!readId(in, "music", r.musicId))
        return damaged("the save's music does not read");
    auto play = in.find("play");
    if (play == in.end() || !play->is_object())
        return damaged("the save has no play state");
    r.play = std::move(*play);
    return r;
}

std::string firstWords(std::string_view line, std::size_t limit)
{
    // Runs of white space count as one space.
    std::string flat;
    for (char c : line) {
        bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
        if (space) {
            if (!flat.empty() && flat.back() != ' ')
                flat += ' ';
        } else {
            flat += c;
        }
    }
    while (!flat.empty() && flat.back() == ' ')
        flat.pop_back();
    auto characters = [](std::string_view s) {
        std::size_t n = 0;
        for (unsigned char c : s)
            n += (c & 0xC0) != 0x80;
        return n;
    };
    if (characters(flat) <= limit)
        return flat;
    // Cut at the last space within the limit, else at the limit itself (a script
    // without spaces), never inside a character.
    std::size_t cut = 0, count = 0, lastSpace = std::string::npos;
    for (; cut < flat.size(); ++cut) {
        unsigned char c = static_cast<unsigned char>(flat[cut]);
        if ((c & 0xC0) != 0x80) {
            if (count == limit)
                break;
            ++count;
        }
        if (c == ' ')
            lastSpace = cut;
    }
    if (lastSpace != std::string::npos && lastSpace > cut / 2)
        cut = lastSpace;
    return flat.substr(0, cut) + "\u2026";
}

std::string savedAtText(std::int64_t savedAt)
{
    std::time_t seconds = static_cast<std::time_t>(savedAt);
    std::tm local {};
    if (!localtime_r(&seconds, &local))
        return {};
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

} // namespace novel
