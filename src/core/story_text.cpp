// Index: encoding detection, iconv decoding, entity declarations, entity expansion.
#include "core/story_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>
#include <iconv.h>
#include <map>
#include <vector>

namespace novel {

namespace {

StoryError fileError(const std::string& fileName, int line, std::string message)
{
    StoryError error;
    error.file = fileName;
    error.line = line;
    error.message = std::move(message);
    return error;
}

// Every form of line end counts: a text not yet normalised may end its lines with a
// carriage return alone.
int lineAt(std::string_view text, std::size_t offset)
{
    offset = std::min(offset, text.size());
    int line = 1;
    for (std::size_t i = 0; i < offset; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
            ++line;
    return line;
}

std::string lowerAscii(std::string_view text)
{
    std::string out(text);
    // The cast matters: std::tolower is undefined for a negative char, which bytes of 0x80 and
    // above can be.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// substr shortens its count at the end of `bytes`, so input shorter than the prefix simply
// compares unequal.
bool startsWith(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

// The encoding a byte-order mark or the shape of "<?" names, with the mark's length.
std::string encodingFromMark(std::string_view bytes, std::size_t& markLength)
{
    // The length stays 0 when only the shape of "<?" gives the encoding away, because those bytes
    // are content and must still be decoded.
    markLength = 0;
    using namespace std::string_view_literals;
    // The sv suffix keeps the zero bytes in the prefixes below; a plain C string would end at the
    // first one.
    if (startsWith(bytes, "\xEF\xBB\xBF"sv)) {
        markLength = 3;
        return "UTF-8";
    }
    // Must come before the UTF-16LE test: this mark begins with the same FF FE, so the shorter
    // test would claim every UTF-32LE file.
    if (startsWith(bytes, "\xFF\xFE\0\0"sv)) {
        markLength = 4;
        return "UTF-32LE";
    }
    if (startsWith(bytes, "\0\0\xFE\xFF"sv)) {
        markLength = 4;
        return "UTF-32BE";
    }
    if (startsWith(bytes, "\xFF\xFE"sv)) {
        markLength = 2;
        return "UTF-16LE";
    }
    if (startsWith(bytes, "\xFE\xFF"sv)) {
        markLength = 2;
        return "UTF-16BE";
    }
    // The same order is needed without a mark, since "<\0\0\0" also begins with "<\0".
    if (startsWith(bytes, "<\0\0\0"sv))
        return "UTF-32LE";
    if (startsWith(bytes, "\0\0\0<"sv))
        return "UTF-32BE";
    if (startsWith(bytes, "<\0"sv))
        return "UTF-16LE";
    if (startsWith(bytes, "\0<"sv))
        return "UTF-16BE";
    return {};
}

// The encoding named in an ASCII-compatible XML declaration; empty when none is named.
std::string declaredEncoding(std::string_view text)
{
    if (!startsWith(text, "<?xml"))
        return {};
    // Without a "?>" `end` is npos and the whole text is searched.
    std::size_t end = text.find("?>");
    std::string_view declaration = text.substr(0, end);
    std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos)
        return {};
    // Takes the first quote after the word "encoding" and then looks for its twin of the same
    // kind, so encoding='latin1' yields latin1.
    at = declaration.find_first_of("\"'", at);
    if (at == std::string_view::npos)
        return {};
    std::size_t close = declaration.find(declaration[at], at + 1);
    if (close == std::string_view::npos)
        return {};
    return std::string(declaration.substr(at + 1, close - at - 1));
}

// XML name characters, ASCII by hand (every byte of a multi-byte character counts):
// these run over every reference of a large chapter, where a call into the C library's
// classification for each character would cost more than the scan itself.
bool isAsciiLetter(unsigned char c) { return static_cast<unsigned char>((c | 0x20) - 'a') < 26; }
// The cast to unsigned char makes one comparison enough: '/' lies one below '0', wraps to 255 and
// fails.
bool isAsciiDigit(unsigned char c) { return static_cast<unsigned char>(c - '0') < 10; }
bool isNameStart(unsigned char c) { return isAsciiLetter(c) || c == '_' || c == ':' || c >= 0x80; }
bool isNameChar(unsigned char c) { return isNameStart(c) || isAsciiDigit(c) || c == '-' || c == '.'; }

// References to these names stay in the text for the XML parser. Expanding "&lt;" here would turn
// plain text into the start of a tag.
bool isPredefined(std::string_view name)
{
    return name == "lt" || name == "gt" || name == "amp" || name == "quot" || name == "apos";
}

// Skips white space in `text` from `at`.
std::size_t skipSpace(std::string_view text, std::size_t at)
{
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    return at;
}

// The end of the markup that starts at `at` and closes with `closing`, past the
// closing; the text's end when it never closes.
std::size_t pastClosing(std::string_view text, std::size_t at, std::string_view closing)
{
    std::size_t end = text.find(closing, at);
    return end == std::string_view::npos ? text.size() : end + closing.size();
}

// The end of the declaration that starts at `at` (one of <!ENTITY, <!ELEMENT, ...),
// past its '>': a '>' inside a quoted literal does not close it.
std::size_t pastDeclaration(std::string_view text, std::size_t at)
{
    for (std::size_t p = at; p < text.size(); ++p) {
        if (text[p] == '"' || text[p] == '\'') {
            std::size_t close = text.find(text[p], p + 1);
            if (close == std::string_view::npos)
                return text.size();
            p = close;
        } else if (text[p] == '>') {
            return p + 1;
        }
    }
    return text.size();
}

// Where a document type's parts are: its internal subset runs from `open` (past the
// '[') to `close` (its ']'), and the whole declaration ends at `end` (past its '>').
// Quoted literals, comments and processing instructions are stepped over, so that a
// ']' or '>' inside them ends nothing; white space may stand between the ']' and '>'.
struct DocumentType {
    std::size_t open = std::string_view::npos; // npos: no internal subset
    std::size_t close = 0;
    std::size_t end = 0;
};

DocumentType documentTypeAt(std::string_view text, std::size_t doctype)
{
    DocumentType type;
    std::size_t p = doctype + 9; // "<!DOCTYPE"
    for (; p < text.size() && text[p] != '[' && text[p] != '>'; ++p)
        if (text[p] == '"' || text[p] == '\'') {
            std::size_t close = text.find(text[p], p + 1);
            p = close == std::string_view::npos ? text.size() - 1 : close;
        }
    if (p >= text.size() || text[p] == '>') {
        type.end = std::min(p + 1, text.size());
        return type;
    }
    type.open = p + 1;
    type.close = text.size();
    type.end = text.size();
    for (p = type.open; p < text.size();) {
        if (text.compare(p, 4, "<!--") == 0) {
            p = pastClosing(text, p, "-->");
        } else if (text.compare(p, 2, "<?") == 0) {
            p = pastClosing(text, p, "?>");
        } else if (text.compare(p, 2, "<!") == 0) {
            p = pastDeclaration(text, p);
        } else if (text[p] == ']') {
            type.close = p;
            std::size_t after = skipSpace(text, p + 1);
            // Anything else after the ']' is the parser's to refuse; nothing past it is
            // taken as part of the subset.
            type.end = after < text.size() && text[after] == '>' ? after + 1 : p + 1;
            break;
        } else {
            ++p;
        }
    }
    return type;
}

// Counts the lines of `text` as it is walked forwards, so that every reference of a
// long file is placed without counting from the start again.
class LineCounter {
public:
    explicit LineCounter(std::string_view text) : m_text(text) {}
    int at(std::size_t offset)
    {
        offset = std::min(offset, m_text.size());
        if (offset < m_offset) {
            m_offset = 0;
            m_line = 1;
        }
        m_line += static_cast<int>(std::count(m_text.begin() + static_cast<std::ptrdiff_t>(m_offset),
                                              m_text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
        m_offset = offset;
        return m_line;
    }

private:
    std::string_view m_text;
    std::size_t m_offset = 0;
    int m_line = 1;
};

// The internal subset's <!ENTITY name "value"> declarations. Parameter entities and
// external ones are refused: a story file never needs another file.
std::optional<StoryError> readDeclarations(const std::string& fileName, std::string_view text,
                                           std::map<std::string, std::string, std::less<>>& entities)
{
    std::size_t doctype = text.find("<!DOCTYPE");
    if (doctype == std::string_view::npos)
        return std::nullopt;
    const DocumentType type = documentTypeAt(text, doctype);
    if (type.open == std::string_view::npos)
        return std::nullopt; // no internal subset
    LineCounter lines(text);
    for (std::size_t at = type.open; at < type.close;) {
        if (text.compare(at, 4, "<!--") == 0) {
            at = pastClosing(text, at, "-->");
            continue;
        }
        if (text.compare(at, 2, "<?") == 0) {
            at = pastClosing(text, at, "?>");
            continue;
        }
        if (text[at] == '%')
            return fileError(fileName, lines.at(at), "parameter entities are not supported in story files");
        if (text.compare(at, 2, "<!") != 0) {
            ++at;
            continue;
        }
        const std::size_t declarationEnd = pastDeclaration(text, at);
        if (text.compare(at, 8, "<!ENTITY") != 0) {
            at = declarationEnd;
            continue;
        }
        std::size_t p = skipSpace(text, at + 8);
        int line = lines.at(at);
        if (p < text.size() && text[p] == '%')
            return fileError(fileName, line, "parameter entities are not supported in story files");
        std::size_t nameStart = p;
        while (p < text.size() && isNameChar(static_cast<unsigned char>(text[p])))
            ++p;
        std::string name(text.substr(nameStart, p - nameStart));
        p = skipSpace(text, p);
        if (name.empty() || p >= text.size() || (text[p] != '"' && text[p] != '\''))
            return fileError(fileName, line,
                             "entity \"" + name +
                                 "\" is not declared as a quoted text (external entities are not supported)");
        std::size_t valueEnd = text.find(text[p], p + 1);
        if (valueEnd == std::string_view::npos)
            return fileError(fileName, line, "the value of entity \"" + name + "\" is never closed");
        std::string_view value = text.substr(p + 1, valueEnd - p - 1);
        if (value.find('<') != std::string_view::npos)
            return fileError(fileName, line, "entity \"" + name + "\" holds markup, which story files do not support");
        // The first declaration of a name is the one that holds.
        entities.emplace(std::move(name), std::string(value));
        at = declarationEnd;
    }
    return std::nullopt;
}

// Expands references to declared entities in `text`, outside comments, CDATA sections,
// processing instructions and the document type; values may refer to other entities.
// A file is never allowed to grow past a bound by expansion (a few nested entities of a
// hundred references each would otherwise make gigabytes of a page of text), nor
// references to nest deeper than a few levels. The offsets in the expanded text of the
// line breaks that entity values brought in go to `addedLineBreaks`, so that lines are
// still counted as the file has them.
std::optional<StoryError> expandEntities(const std::string& fileName, std::string& text,
                                         const std::map<std::string, std::string, std::less<>>& entities,
                                         std::vector<std::size_t>& addedLineBreaks)
{
    const std::size_t growthLimit = std::min(kMaxEntityGrowthBytes, kMaxEntityGrowthFactor * text.size());
    const std::size_t sizeLimit = text.size() + growthLimit;
    std::string out;
    // Room for the most the bound lets through (one value past it before it is seen),
    // so that the text is never copied into a buffer twice its size on the way: pages
    // not written to cost nothing.
    out.reserve(sizeLimit + text.size());
    std::size_t at = 0;
    auto copyUpTo = [&](std::size_t end) {
        out.append(text, at, end - at);
        at = end;
    };
    // The entities being expanded, outermost first.
    std::vector<std::string_view> open;
    std::function<std::optional<StoryError>(std::string_view, int)> expandValue;
    expandValue = [&](std::string_view value, int line) -> std::optional<StoryError> {
        const bool fromEntity = !open.empty();
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i] != '&' || i + 1 >= value.size() || value[i + 1] == '#' ||
                !isNameStart(static_cast<unsigned char>(value[i + 1]))) {
                if (value[i] == '\n' && fromEntity)
                    addedLineBreaks.push_back(out.size());
                out += value[i];
                continue;
            }
            std::size_t end = i + 1;
            while (end < value.size() && isNameChar(static_cast<unsigned char>(value[end])))
                ++end;
            std::string_view name = value.substr(i + 1, end - i - 1);
            if (end >= value.size() || value[end] != ';' || isPredefined(name)) {
                out += value[i];
                continue;
            }
            auto found = entities.find(name);
            if (found == entities.end())
                return fileError(fileName, line, "entity \"&" + std::string(name) + ";\" is not defined");
            if (std::find(open.begin(), open.end(), name) != open.end())
                return fileError(fileName, line, "entity \"&" + std::string(name) + ";\" refers to itself");
            if (open.size() >= kMaxEntityDepth)
                return fileError(fileName, line,
                                 "entity \"&" + std::string(open.front()) + ";\" nests entities more than " +
                                     std::to_string(kMaxEntityDepth) + " deep");
            open.push_back(found->first);
            auto error = expandValue(found->second, line);
            open.pop_back();
            if (error)
                return error;
            if (out.size() > sizeLimit)
                return fileError(fileName, line,
                                 "the entities expand the file by more than " + std::to_string(growthLimit) +
                                     " bytes (" + std::to_string(kMaxEntityGrowthFactor) + " times its size, at most " +
                                     std::to_string(kMaxEntityGrowthBytes >> 20) + " MiB)");
            i = end;
        }
        return std::nullopt;
    };
    LineCounter lines(text);
    while (at < text.size()) {
        if (text.compare(at, 4, "<!--") == 0) {
            copyUpTo(pastClosing(text, at, "-->"));
        } else if (text.compare(at, 9, "<![CDATA[") == 0) {
            copyUpTo(pastClosing(text, at, "]]>"));
        } else if (text.compare(at, 2, "<?") == 0) {
            copyUpTo(pastClosing(text, at, "?>"));
        } else if (text.compare(at, 9, "<!DOCTYPE") == 0) {
            copyUpTo(documentTypeAt(text, at).end);
        } else {
            std::size_t next = text.find_first_of("<&", at + 1);
            if (next == std::string::npos)
                next = text.size();
            if (text[at] == '&') {
                if (auto error = expandValue(std::string_view(text).substr(at, next - at), lines.at(at)))
                    return error;
                at = next;
            } else {
                copyUpTo(next);
            }
        }
    }
    text = std::move(out);
    return std::nullopt;
}

// Line ends as XML reads them: a carriage return, alone or before a line feed, is one
// line feed, so that a file saved with either counts its lines as an editor shows them.
void normalizeLineEnds(std::string& text)
{
    if (text.find('\r') == std::string::npos)
        return;
    std::size_t to = 0;
    for (std::size_t from = 0; from < text.size(); ++from) {
        if (text[from] == '\r') {
            text[to++] = '\n';
            if (from + 1 < text.size() && text[from + 1] == '\n')
                ++from;
        } else {
            text[to++] = text[from];
        }
    }
    text.resize(to);
}

// Whether the '&' at `at` starts a reference to an entity that is not predefined.
bool refersToOtherEntityAt(std::string_view text, std::size_t at)
{
    // These tests mirror those in expandValue and must stay in step with them: a reference missed
    // here would skip the expansion and stay in the text.
    if (at + 1 >= text.size() || text[at + 1] == '#' || !isNameStart(static_cast<unsigned char>(text[at + 1])))
        return false;
    std::size_t end = at + 1;
    while (end < text.size() && isNameChar(static_cast<unsigned char>(text[end])))
        ++end;
    return end < text.size() && text[end] == ';' && !isPredefined(text.substr(at + 1, end - at - 1));
}

// Whether `text` refers to an entity that is not predefined: only then does it need
// the full walk.
bool refersToOtherEntities(std::string_view text)
{
    // Comments and CDATA sections are searched as well, so a match there starts a walk that then
    // leaves them alone.
    for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1))
        if (refersToOtherEntityAt(text, at))
            return true;
    return false;
}

} // namespace

bool StoryEncoding::isUtf8() const
{
    std::string lower = lowerAscii(name);
    return lower == "utf-8" || lower == "utf8";
}

StoryEncoding storyEncoding(std::string_view bytes)
{
    StoryEncoding encoding;
    encoding.name = encodingFromMark(bytes, encoding.markLength);
    if (encoding.name.empty())
        encoding.name = declaredEncoding(bytes);
    if (encoding.name.empty())
        encoding.name = "UTF-8";
    return encoding;
}

std::optional<StoryError> decodeStoryBytes(const std::string& fileName, const StoryEncoding& fileEncoding,
                                           std::string_view fileBytes, std::string& out)
{
    const std::string& encoding = fileEncoding.name;
    const std::string_view bytes = fileBytes.substr(std::min(fileEncoding.markLength, fileBytes.size()));
    iconv_t converter = ::iconv_open("UTF-8", encoding.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1))
        return fileError(fileName, 1, "the file declares the encoding \"" + encoding + "\", which is not known");
    out.clear();
    out.resize(bytes.size() * 2 + 16);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::size_t written = 0;
    std::optional<StoryError> error;
    while (inLeft > 0) {
        char* to = out.data() + written;
        std::size_t outLeft = out.size() - written;
        std::size_t result = ::iconv(converter, &in, &inLeft, &to, &outLeft);
        written = out.size() - outLeft;
        if (result != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // A sequence that is not valid (EILSEQ), or one cut off at the end (EINVAL).
        const std::size_t at = static_cast<std::size_t>(in - fileBytes.data());
        error = fileError(fileName, lineAt(std::string_view(out.data(), written), written),
                          "byte " + std::to_string(at) + " is not valid " + encoding +
                              " text, the encoding the file declares" +
                              (errno == EINVAL ? " (the file ends inside a character)" : ""));
        error->offset = static_cast<long>(at);
        break;
    }
    ::iconv_close(converter);
    if (error) {
        out.clear();
        return error;
    }
    out.resize(written);
    return std::nullopt;
}

StoryText decodeStoryText(const std::string& fileName, std::string bytes)
{
    StoryText result;
    const StoryEncoding encoding = storyEncoding(bytes);
    if (encoding.isUtf8()) {
        result.utf8 = std::move(bytes);
        result.utf8.erase(0, encoding.markLength);
    } else if (auto error = decodeStoryBytes(fileName, encoding, bytes, result.utf8)) {
        result.error = std::move(error);
        return result;
    }
    normalizeLineEnds(result.utf8);
    if (refersToOtherEntities(result.utf8)) {
        std::map<std::string, std::string, std::less<>> entities;
        if (auto error = readDeclarations(fileName, result.utf8, entities))
            result.error = std::move(error);
        else if (auto expandError = expandEntities(fileName, result.utf8, entities, result.addedLineBreaks))
            result.error = std::move(expandError);
        if (result.error) {
            result.utf8.clear();
            result.addedLineBreaks.clear();
        }
    }
    return result;
}

} // namespace novel
