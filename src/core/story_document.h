#pragma once
// StoryDocument: one story file parsed into an XML tree (in place, in the bytes it owns),
// with the line starts of those bytes so that a node can be turned back into a line. A file that is not well-formed
// keeps the nodes parsed before the fault; the fault is recorded here for tools but
// does not stop the readers.
#include "core/markup_warnings.h"
#include "core/story_error.h"
#include "core/story_node.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace novel {

class StoryDocument {
public:
    // Whether to note where the lines start, for line numbers. The loader skips it (it
    // counts lines from the file again only when there is an error to report).
    enum class Lines { Keep, Skip };

    // Parses `bytes` (encoding from the byte-order mark or declaration, UTF-8 otherwise;
    // see story_text.h). Comments and processing instructions become nodes; white space
    // between elements does not. Text that is an element's first child is kept as the
    // element's value. A file that cannot be decoded, or refers to an undefined entity,
    // has no root, and noRootError() says why and where.
    static std::unique_ptr<StoryDocument> parse(std::string fileName, std::string bytes, Lines lines = Lines::Keep);
    // The same for text already decoded (decodeStoryText).
    static std::unique_ptr<StoryDocument> parseText(std::string fileName, std::string utf8, Lines lines);

    StoryDocument(const StoryDocument&) = delete;
    StoryDocument& operator=(const StoryDocument&) = delete;

    const std::string& fileName() const { return m_fileName; }
    // The first element of the document; empty when parsing never reached one.
    pugi::xml_node root() const { return m_document.document_element(); }

    bool wellFormed() const { return m_parse.status == pugi::status_ok; }
    // Where and why the parse stopped; meaningful only when !wellFormed().
    int faultLine() const { return lineAtOffset(static_cast<std::size_t>(m_parse.offset)); }
    std::string faultDescription() const { return m_parse.description(); }

    // The error of a document that has no root element to read.
    StoryError noRootError() const;
    // Whether the file could not even be made into text (encoding, entities).
    bool unreadable() const { return m_readError.has_value(); }

    // The line of the file `bytes` at `offset` of its parsed text (the file decoded to
    // UTF-8 with its entities expanded), as lineAtOffset would tell it; 0 when the file
    // cannot be made into text.
    static int lineInFile(const std::string& fileName, std::string bytes, long offset);

    // The parsed buffer's extent: whether bytes lie in it (as names and values of an
    // in-place parse do), so a reader may load them a word at a time past the text's
    // terminator.
    struct Buffer {
        const char* begin = nullptr;
        const char* end = nullptr; // its terminator
        bool holds(const char* text, std::size_t length) const
        {
            return text >= begin && text <= end && length < std::size_t(end - text) + 1;
        }
    };
    Buffer buffer() const { return {m_bytes.data(), m_bytes.data() + m_bytes.size()}; }

    // What the file says that the reader takes silently but its author hardly meant
    // (markup_warnings.h); looked for only when lines are kept, as the tools keep them.
    const std::vector<MarkupWarning>& markupWarnings() const { return m_markupWarnings; }

    // 1-based line of a node's start; 0 when it cannot be told (or lines were skipped).
    int lineOf(pugi::xml_node node) const;
    int lineAtOffset(std::size_t offset) const;
    // Byte offset of the parse fault; meaningful only when !wellFormed().
    long faultOffset() const { return static_cast<long>(m_parse.offset); }

private:
    StoryDocument() = default;
    // The warnings told from the parsed tree: a second root, elements nested too deep.
    void noteTreeWarnings();
    static std::unique_ptr<StoryDocument> parseInto(std::unique_ptr<StoryDocument> doc, std::string utf8, Lines lines,
                                                    const std::vector<std::size_t>& addedLineBreaks = {});

    std::string m_fileName;
    std::string m_bytes; // the parser's buffer: names and values point into it
    // The line ends of the bytes as they came, taken before parsing: a bit per byte in
    // blocks of 64, and (on demand) the count of line ends before each block.
    std::vector<std::uint64_t> m_newlineMasks;
    mutable std::vector<std::uint32_t> m_newlinesBefore;
    pugi::xml_document m_document;
    pugi::xml_parse_result m_parse;
    std::optional<StoryError> m_readError;
    std::vector<MarkupWarning> m_markupWarnings;
};

} // namespace novel
