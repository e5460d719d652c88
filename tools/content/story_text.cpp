/*
 * Turns the text of one route into a StoryFileText in a single pass, top to bottom. readStoryFile
 * loads the file and hands it to parseStoryText, which runs a fresh Reader over it. The Reader
 * sorts lines by how they begin and adds each one to the last chapter, or to the last answer of
 * the choice still open there, so the order of lines carries meaning. Mistakes go through
 * StoryFileText::fail, which throws, so a caller gets a complete result or none at all.
 */
#include "story_text.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace novel::content {
namespace {

// The result is a view into the caller's characters, so it lives only as long as they do; readers
// copy into std::string whatever they keep.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// Counts spaces only, which is why read() refuses tabs before calling it.
std::size_t indentOf(std::string_view s)
{
    std::size_t n = 0;
    while (n < s.size() && s[n] == ' ')
        ++n;
    return n;
}

// The word has to end where the match ends: "main" and "main 3" match "main", but "mainland" does
// not.
bool startsWithWord(std::string_view s, std::string_view word)
{
    return s.starts_with(word) && (s.size() == word.size() || s[word.size()] == ' ' || s[word.size()] == ':');
}

// Shared by chapter headers and answer jumps. "coming soon" holds a space, so kinds are matched as
// whole prefixes and not by cutting at the first space. No entry is a word prefix of another, so
// at most one can match and the loops need no break.
constexpr std::string_view kChapterKinds[] = {"prologue", "main",   "ending", "pov",
                                              "epilogue", "secret", "teaser", "coming soon"};

// Holds the state of one parse. read() moves the result out at the end, so a Reader serves for one
// text only.
class Reader {
public:
    Reader(const std::string& name, const std::vector<std::string>& known) : m_known(known) { m_file.name = name; }

    StoryFileText read(const std::string& text)
    {
        std::istringstream in(text);
        std::string raw;
        int number = 0;
        while (std::getline(in, raw)) {
            ++number;
            if (!raw.empty() && raw.back() == '\r')
                raw.pop_back();
            // Checked on the raw line, so a tab is refused anywhere, even inside a '#' line or in
            // the middle of the words.
            if (raw.find('\t') != std::string::npos)
                m_file.fail(number, "a tab; indent answers with spaces");
            // The view points into `raw`, which the next getline overwrites; nothing may hold on
            // to it past this turn of the loop.
            const std::string_view line = trimmed(raw);
            if (line.empty() || line.front() == '#')
                continue;
            // The indent has to come from `raw`, since `line` has already lost its leading spaces.
            readLine(number, indentOf(raw), line);
        }
        if (m_file.chapters.empty())
            m_file.fail(number, "no chapter in the file (a chapter starts with '== ')");
        return std::move(m_file);
    }

private:
    // The order of the tests matters: refrains, cast names and headers are recognised at any
    // indent and before the first chapter, while everything below needs a chapter to go into. A
    // refrain or cast line leaves an open choice open.
    void readLine(int number, std::size_t indent, std::string_view line)
    {
        if (line.starts_with("refrain:")) {
            m_file.refrains.emplace_back(trimmed(line.substr(8)));
            return;
        }
        if (line.starts_with("cast:")) {
            const std::string name(trimmed(line.substr(5)));
            if (name.empty() || name.find(' ') != std::string::npos)
                m_file.fail(number, "a cast name is one word");
            // Names count only from here on, because isSpeaker looks at the cast gathered so far;
            // a declaration has to stand above the first line its character speaks.
            m_file.cast.push_back(name);
            return;
        }
        if (line.starts_with("==")) {
            readHeader(number, trimmed(line.substr(2)));
            return;
        }
        if (m_file.chapters.empty())
            m_file.fail(number, "a story line before the first chapter header");
        auto& steps = m_file.chapters.back().steps;

        if (line.front() == '*') {
            if (indent != 0)
                m_file.fail(number, "an answer inside an answer; answers start at the left margin");
            // The first '*' creates the Choice step and the following ones join it. An unindented
            // step in between closes the choice, so a later '*' starts a new one.
            if (steps.empty() || steps.back().kind != StoryStep::Kind::Choice || !m_choiceOpen) {
                StoryStep choice;
                choice.kind = StoryStep::Kind::Choice;
                choice.line = number;
                steps.push_back(std::move(choice));
                m_choiceOpen = true;
            }
            steps.back().answers.push_back(readAnswer(number, trimmed(line.substr(1))));
            return;
        }
        // Any indent above zero means "belongs to the last answer"; the depth makes no difference.
        // While m_choiceOpen is set, the last step is a Choice with at least one answer, which
        // makes both back() calls below valid.
        if (indent > 0) {
            if (!m_choiceOpen)
                m_file.fail(number, "an indented line that follows no answer");
            auto& answer = steps.back().answers.back();
            if (!answer.jumpKind.empty())
                m_file.fail(number, "an answer that leads into a chapter not out yet has no lines of its own");
            answer.steps.push_back(readStep(number, line));
            return;
        }
        // An unindented step is where the answers' paths meet again, so indented lines after it
        // are refused until another '*' comes.
        m_choiceOpen = false;
        steps.push_back(readStep(number, line));
    }

    // "main 3: Fog Over the Bay" is split at its first colon into kind "main", which "3" and the
    // title; later colons stay in the title. `which` is kept as written and is not checked against
    // the kind.
    void readHeader(int number, std::string_view header)
    {
        StoryChapterText chapter;
        chapter.line = number;
        const auto colon = header.find(':');
        if (colon == std::string_view::npos)
            m_file.fail(number, "a chapter header needs ': Title'");
        chapter.title = std::string(trimmed(header.substr(colon + 1)));
        if (chapter.title.empty())
            m_file.fail(number, "a chapter without a title");
        std::string_view head = trimmed(header.substr(0, colon));
        for (auto kind : kChapterKinds)
            if (startsWithWord(head, kind)) {
                chapter.kind = kind;
                chapter.which = std::string(trimmed(head.substr(kind.size())));
            }
        if (chapter.kind.empty())
            m_file.fail(number, "unknown chapter kind '" + std::string(head) + "'");
        // Kind and which together identify a chapter for find(), so a pair may appear once per
        // file.
        for (const auto& other : m_file.chapters)
            if (other.kind == chapter.kind && other.which == chapter.which)
                m_file.fail(number,
                            "a second '" + std::string(head) + "' (the first is on line " + std::to_string(other.line) +
                                ")");
        m_file.chapters.push_back(std::move(chapter));
        m_choiceOpen = false;
    }

    // Takes the words after '*' apart from both ends: points in front, jump behind, and what is
    // left is the answer. "[3] Wait -> coming soon 1" gives points 3, text "Wait", jumpKind
    // "coming soon" and jumpWhich "1".
    StoryAnswer readAnswer(int number, std::string_view text)
    {
        StoryAnswer answer;
        answer.line = number;
        if (text.starts_with('[')) {
            const auto close = text.find(']');
            const std::string_view digits =
                close == std::string_view::npos ? text.substr(1) : text.substr(1, close - 1);
            // -1 marks "not a single digit" and covers a missing ']', empty brackets and "[12]"
            // alike. It is never stored, and the failure below also keeps `close + 1` from being
            // used when there is no ']'.
            int points = -1;
            if (close != std::string_view::npos && digits.size() == 1 && digits[0] >= '0' && digits[0] <= '9')
                points = digits[0] - '0';
            if (points < 0)
                m_file.fail(number, "an answer's points are one digit in brackets, e.g. '* [3] words'");
            answer.points = points;
            text = trimmed(text.substr(close + 1));
        }
        // The first "->" always starts a jump, so an answer's words cannot contain one.
        const auto arrow = text.find("->");
        if (arrow != std::string_view::npos) {
            std::string_view target = trimmed(text.substr(arrow + 2));
            text = trimmed(text.substr(0, arrow));
            // A colon in the target sets off a route name. Whether that route or chapter exists is
            // not checked here, as only one file is in view.
            const auto colon = target.find(':');
            if (colon != std::string_view::npos) {
                answer.jumpRoute = std::string(trimmed(target.substr(0, colon)));
                target = trimmed(target.substr(colon + 1));
            }
            for (auto kind : kChapterKinds)
                if (startsWithWord(target, kind)) {
                    answer.jumpKind = kind;
                    answer.jumpWhich = std::string(trimmed(target.substr(kind.size())));
                }
            if (answer.jumpKind.empty())
                m_file.fail(number, "'-> " + std::string(target) + "' names no chapter (e.g. '-> coming soon 1')");
        }
        if (text.empty())
            m_file.fail(number, "an answer without words");
        answer.text = std::string(text);
        return answer;
    }

    // Used for lines at the left margin and for those inside answers, so both accept the same
    // directions and speech. It never makes a Choice.
    StoryStep readStep(int number, std::string_view line)
    {
        StoryStep step;
        step.line = number;
        if (line.front() == '@') {
            const auto space = line.find(' ');
            // For "@place harbour" the space is at 6, so the word is the 5 characters after '@'.
            // Without a space the word runs to the end and the value is empty.
            const std::string_view word = line.substr(1, space == std::string_view::npos ? line.npos : space - 1);
            const std::string value = space == std::string_view::npos ? "" : std::string(trimmed(line.substr(space)));
            struct Directive {
                std::string_view name;
                StoryStep::Kind kind;
                bool takesValue;
            };
            static constexpr Directive kDirectives[] = {{"place", StoryStep::Kind::Place, true},
                                                        {"music", StoryStep::Kind::Music, true},
                                                        {"sound", StoryStep::Kind::Sound, true},
                                                        {"picture", StoryStep::Kind::Picture, false},
                                                        {"clear", StoryStep::Kind::Clear, false}};
            for (const auto& d : kDirectives)
                if (d.name == word) {
                    // True in both wrong cases: a value is needed and missing, or none is allowed
                    // and one was given.
                    if (d.takesValue == value.empty())
                        m_file.fail(number,
                                    "@" + std::string(word) + (d.takesValue ? " needs a name" : " takes no value"));
                    step.kind = d.kind;
                    step.text = value;
                    return step;
                }
            m_file.fail(number, "unknown direction '@" + std::string(word) + "'");
        }
        readSpeech(number, line, step);
        return step;
    }

    // "Name: words", "Name (mood): words", "Name thinks: words"; anything else is narration.
    void readSpeech(int number, std::string_view line, StoryStep& step)
    {
        // Only the first colon separates speaker from words, so the words may hold more of them.
        const auto colon = line.find(':');
        std::string_view head = colon == std::string_view::npos ? std::string_view() : line.substr(0, colon);
        // The head must start with a capital and hold only letters, spaces and parentheses, 40
        // characters at most. A digit or comma before the colon is enough to make the line
        // narration.
        const bool looksLikeSpeaker = !head.empty() && std::isupper(static_cast<unsigned char>(head.front())) &&
            std::all_of(head.begin(), head.end(),
                        [](char c) {
                            return std::isalpha(static_cast<unsigned char>(c)) || c == ' ' || c == '(' || c == ')';
                        }) &&
            head.size() <= 40;
        if (!looksLikeSpeaker) {
            step.text = std::string(line);
            return;
        }
        std::string name(head.substr(0, head.find(' ')));
        std::string_view rest = trimmed(head.substr(name.size()));
        // "Grandma listens to all of it: ..." is narration that happens to hold a colon.
        const bool speechHead = rest.empty() || rest == "thinks" || rest.front() == '(';
        if (!speechHead) {
            step.text = std::string(line);
            return;
        }
        // A single capitalised word before a colon gets this far, so a misspelt name is reported
        // instead of turning into narration.
        if (!isSpeaker(name))
            m_file.fail(number, "unknown speaker '" + name + "' (declare side characters with 'cast: " + name + "')");
        // For "Sorei (shy) thinks: No." rest is "(shy) thinks": the mood becomes "shy" and
        // "thinks" is left for the next test. The mood has to come first.
        if (rest.starts_with("(")) {
            const auto close = rest.find(')');
            if (close == std::string_view::npos)
                m_file.fail(number, "an expression without its ')'");
            step.mood = std::string(trimmed(rest.substr(1, close - 1)));
            rest = trimmed(rest.substr(close + 1));
        }
        if (rest == "thinks") {
            step.thought = true;
        } else if (!rest.empty()) {
            m_file.fail(number, "after an expression comes 'thinks' or ':'");
        }
        step.speaker = name;
        step.text = std::string(trimmed(line.substr(colon + 1)));
        if (step.text.empty())
            m_file.fail(number, name + " says nothing");
    }

    bool isSpeaker(const std::string& name) const
    {
        return std::find(m_known.begin(), m_known.end(), name) != m_known.end() ||
            std::find(m_file.cast.begin(), m_file.cast.end(), name) != m_file.cast.end();
    }

    // A reference, so the caller's list must outlive the Reader.
    const std::vector<std::string>& m_known;
    StoryFileText m_file;
    // True from a '*' line until the next unindented step or chapter header.
    bool m_choiceOpen = false;
};

} // namespace

// Both parts are compared as text, so "3" and "03" differ. The pointer goes into `chapters` and is
// valid only while that vector stays unchanged; null means no such chapter.
const StoryChapterText* StoryFileText::find(std::string_view kind, std::string_view which) const
{
    for (const auto& chapter : chapters)
        if (chapter.kind == kind && chapter.which == which)
            return &chapter;
    return nullptr;
}

void StoryFileText::fail(int line, const std::string& message) const
{
    throw StoryTextError(name + ":" + std::to_string(line) + ": " + message);
}

StoryFileText parseStoryText(const std::string& name, const std::string& text,
                             const std::vector<std::string>& knownSpeakers)
{
    return Reader(name, knownSpeakers).read(text);
}

StoryFileText readStoryFile(const std::filesystem::path& path, const std::vector<std::string>& knownSpeakers)
{
    // Binary mode leaves line ends as they are in the file; read() drops the '\r' itself.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw StoryTextError(path.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    // Messages carry only the file name, without its folder.
    return parseStoryText(path.filename().string(), text.str(), knownSpeakers);
}

} // namespace novel::content
