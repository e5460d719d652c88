#include "core/story_document.h"

#include "core/story_text.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace novel {

namespace {

// Where the '\n' bytes are, one 64-bit mask per 64-byte block; the parser rewrites
// the buffer afterwards, so this is taken first.
std::vector<std::uint64_t> newlineMasks(const std::string& bytes)
{
    const char* data = bytes.data();
    const std::size_t size = bytes.size();
    // Rounds up so that a partial last block gets its own mask: 130 bytes give 3 masks, and empty
    // text gives none.
    std::vector<std::uint64_t> masks((size + 63) / 64, 0);
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i newline = _mm_set1_epi8('\n');
    // Takes whole blocks only, so no load runs past the end of the text. The loop below picks up
    // at i for the rest, or does all the work without SSE2.
    for (; i + 64 <= size; i += 64) {
        std::uint64_t mask = 0;
        for (int part = 0; part < 4; ++part) {
            __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 16 * part));
            auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, newline)));
            // Each part yields 16 bits; part 2, for instance, fills bits 32 to 47. The bits are
            // widened first because shifting a 32-bit value by 32 or more is undefined.
            mask |= std::uint64_t {bits} << (16 * part);
        }
        masks[i / 64] = mask;
    }
#endif
    for (; i < size; ++i)
        if (data[i] == '\n')
            masks[i / 64] |= std::uint64_t {1} << (i % 64);
    return masks;
}

} // namespace

std::unique_ptr<StoryDocument> StoryDocument::parse(std::string fileName, std::string bytes, Lines lines)
{
    std::unique_ptr<StoryDocument> doc(new StoryDocument());
    doc->m_fileName = std::move(fileName);
    StoryText text = decodeStoryText(doc->m_fileName, std::move(bytes));
    if (text.error) {
        doc->m_readError = std::move(text.error);
        doc->m_parse.status = pugi::status_no_document_element;
        return doc;
    }
    return parseInto(std::move(doc), std::move(text.utf8), lines, text.addedLineBreaks);
}

std::unique_ptr<StoryDocument> StoryDocument::parseText(std::string fileName, std::string utf8, Lines lines)
{
    std::unique_ptr<StoryDocument> doc(new StoryDocument());
    doc->m_fileName = std::move(fileName);
    return parseInto(std::move(doc), std::move(utf8), lines);
}

std::unique_ptr<StoryDocument> StoryDocument::parseInto(std::unique_ptr<StoryDocument> doc, std::string utf8,
                                                        Lines lines, const std::vector<std::size_t>& addedLineBreaks)
{
    doc->m_bytes = std::move(utf8);
    // Parsing in place rewrites the buffer (terminators, line ends), so the line starts
    // are taken first; the line feeds that entities brought in are not the file's.
    if (lines == Lines::Keep) {
        doc->m_newlineMasks = newlineMasks(doc->m_bytes);
        for (std::size_t offset : addedLineBreaks)
            doc->m_newlineMasks[offset / 64] &= ~(std::uint64_t {1} << (offset % 64));
        doc->m_markupWarnings = findMarkupWarnings(doc->m_bytes);
        if (auto after = textAfterLastTag(doc->m_bytes))
            doc->m_markupWarnings.push_back({*after, "text after the root element: the game does not read it"});
    }
    // Embedding a leaf's text in its element halves the nodes of a story file.
    constexpr unsigned options = pugi::parse_default | pugi::parse_comments | pugi::parse_pi | pugi::parse_embed_pcdata;
    doc->m_parse =
        doc->m_document.load_buffer_inplace(doc->m_bytes.data(), doc->m_bytes.size(), options, pugi::encoding_utf8);
    if (lines == Lines::Keep)
        doc->noteTreeWarnings();
    return doc;
}

int StoryDocument::lineInFile(const std::string& fileName, std::string bytes, long offset)
{
    StoryText text = decodeStoryText(fileName, std::move(bytes));
    if (text.error || offset < 0)
        return 0;
    const auto added =
        std::lower_bound(text.addedLineBreaks.begin(), text.addedLineBreaks.end(), static_cast<std::size_t>(offset)) -
        text.addedLineBreaks.begin();
    return novel::lineAtOffset(text.utf8, offset) - static_cast<int>(added);
}

void StoryDocument::noteTreeWarnings()
{
    auto note = [&](pugi::xml_node node, std::string message) {
        if (node.offset_debug() >= 0)
            m_markupWarnings.push_back({static_cast<std::size_t>(node.offset_debug()), std::move(message)});
    };
    // The parser keeps elements after the root as further top-level nodes; the readers
    // never look at them.
    for (pugi::xml_node node = root().next_sibling(); node; node = node.next_sibling())
        if (node.type() == pugi::node_element)
            note(node, "a second root element: the game reads only the first");
    // The first element nested deeper than any of the story format, found by a walk that
    // goes no deeper than that (the stack holds the node being looked at on each level).
    std::vector<StoryNode> open {StoryNode(root())};
    while (!open.empty()) {
        StoryNode node = open.back();
        if (!node) {
            open.pop_back();
            if (!open.empty())
                open.back() = open.back().nextSibling();
            continue;
        }
        if (node.isElement()) {
            if (open.size() > kDeepestStoryNesting) {
                note(node.xml(),
                     "elements nested more than " + std::to_string(kDeepestStoryNesting) + " deep (<" +
                         std::string(node.name()) + "> here): no story element nests so deep, and the game skips them");
                break;
            }
            if (StoryNode child = node.firstChild()) {
                open.push_back(child);
                continue;
            }
        }
        open.back() = node.nextSibling();
    }
}

StoryError StoryDocument::noRootError() const
{
    // A decoding failure is the real cause and already carries its own details, so it goes ahead
    // of the general message.
    if (m_readError)
        return *m_readError;
    StoryError error;
    error.file = m_fileName;
    error.message = "no root element";
    // A plain lack of elements adds nothing to the message; other faults add their place and the
    // parser's reason.
    if (!wellFormed() && m_parse.status != pugi::status_no_document_element) {
        error.offset = faultOffset();
        error.line = faultLine();
        error.message += " (" + faultDescription() + ")";
    }
    return error;
}

int StoryDocument::lineOf(pugi::xml_node node) const
{
    std::ptrdiff_t offset = node.offset_debug();
    if (offset < 0)
        return 0;
    return lineAtOffset(static_cast<std::size_t>(offset));
}

int StoryDocument::lineAtOffset(std::size_t offset) const
{
    if (m_newlineMasks.empty())
        return m_bytes.empty() ? 1 : 0;
    if (m_newlinesBefore.empty()) {
        // Counted on the first question only: most documents are read without one.
        m_newlinesBefore.resize(m_newlineMasks.size());
        std::uint32_t count = 0;
        for (std::size_t block = 0; block < m_newlineMasks.size(); ++block) {
            m_newlinesBefore[block] = count;
            count += static_cast<std::uint32_t>(std::popcount(m_newlineMasks[block]));
        }
    }
    // Keeps an offset past the end inside the last block: with 2 masks the largest offset used is
    // 127.
    offset = std::min(offset, m_newlineMasks.size() * 64 - 1);
    const std::size_t block = offset / 64;
    const std::uint64_t below = (std::uint64_t {1} << (offset % 64)) - 1;
    return static_cast<int>(m_newlinesBefore[block]) + std::popcount(m_newlineMasks[block] & below) + 1;
}

} // namespace novel
