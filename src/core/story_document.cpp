#include "core/story_document.h"

#include <algorithm>

namespace novel {

std::unique_ptr<StoryDocument> StoryDocument::parse(std::string fileName, std::string bytes)
{
    std::unique_ptr<StoryDocument> doc(new StoryDocument());
    doc->m_fileName = std::move(fileName);
    doc->m_bytes = std::move(bytes);
    constexpr unsigned options = pugi::parse_default | pugi::parse_comments | pugi::parse_pi;
    doc->m_parse = doc->m_document.load_buffer(doc->m_bytes.data(), doc->m_bytes.size(), options,
                                               pugi::encoding_auto);
    return doc;
}

StoryError StoryDocument::noRootError() const
{
    StoryError error;
    error.file = m_fileName;
    error.message = "no root element";
    if (!wellFormed() && m_parse.status != pugi::status_no_document_element) {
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
    offset = std::min(offset, m_bytes.size());
    if (offset < m_lastOffset) {
        m_lastOffset = 0;
        m_lastLine = 1;
    }
    auto begin = m_bytes.begin() + static_cast<std::ptrdiff_t>(m_lastOffset);
    auto end = m_bytes.begin() + static_cast<std::ptrdiff_t>(offset);
    m_lastLine += static_cast<int>(std::count(begin, end, '\n'));
    m_lastOffset = offset;
    return m_lastLine;
}

} // namespace novel
