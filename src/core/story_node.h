#pragma once
// StoryNode: a read-only view of one node of a parsed story document, for the readers'
// inner loops. pugixml keeps its accessors out of line in its library, so walking a
// large chapter through pugi::xml_node pays a call for every name, value and link of
// hundreds of thousands of elements. The view reads the parser's node record directly
// where its layout is known (pugixml 1.x in its default, non-compact, char build; the
// story tests check the view against pugixml's own accessors) and goes through the
// accessors everywhere else.
#include <pugixml.hpp>

#include <cstdint>

#if !defined(PUGIXML_COMPACT) && !defined(PUGIXML_WCHAR_MODE) && defined(PUGIXML_VERSION) &&                           \
    PUGIXML_VERSION >= 1100 && PUGIXML_VERSION < 2000
#define NOVEL_STORY_NODE_DIRECT 1
#else
#define NOVEL_STORY_NODE_DIRECT 0
#endif

namespace novel {

class StoryNode {
public:
    StoryNode() = default;
    explicit StoryNode(pugi::xml_node node) : m_node(node.internal_object()) {}

    explicit operator bool() const { return m_node != nullptr; }
    pugi::xml_node xml() const { return pugi::xml_node(m_node); }

#if NOVEL_STORY_NODE_DIRECT
    pugi::xml_node_type type() const
    {
        return m_node ? static_cast<pugi::xml_node_type>(record()->header & kTypeMask) : pugi::node_null;
    }
    bool isElement() const { return type() == pugi::node_element; }
    // Never null: "" when the node has none.
    const char* name() const { return m_node && record()->name ? record()->name : ""; }
    const char* value() const { return m_node && record()->value ? record()->value : ""; }
    StoryNode firstChild() const { return StoryNode(m_node ? record()->firstChild : nullptr); }
    StoryNode nextSibling() const { return StoryNode(m_node ? record()->nextSibling : nullptr); }
#else
    pugi::xml_node_type type() const { return xml().type(); }
    bool isElement() const { return type() == pugi::node_element; }
    const char* name() const { return xml().name(); }
    const char* value() const { return xml().value(); }
    StoryNode firstChild() const { return StoryNode(xml().first_child()); }
    StoryNode nextSibling() const { return StoryNode(xml().next_sibling()); }
#endif

    // Where the node's record is, for prefetching; null for the null node.
    const void* address() const { return m_node; }

    friend bool operator==(StoryNode a, StoryNode b) { return a.m_node == b.m_node; }

private:
    explicit StoryNode(pugi::xml_node_struct* node) : m_node(node) {}

#if NOVEL_STORY_NODE_DIRECT
    // The parser's node record: a header word whose low bits are the node type, then
    // name, value and the tree's links.
    struct Record {
        std::uintptr_t header;
        char* name;
        char* value;
        Record* parent;
        pugi::xml_node_struct* firstChild;
        Record* previousSiblingCyclic;
        pugi::xml_node_struct* nextSibling;
        void* firstAttribute;
    };
    static constexpr std::uintptr_t kTypeMask = 15;
    const Record* record() const { return reinterpret_cast<const Record*>(m_node); }
#endif

    pugi::xml_node_struct* m_node = nullptr;
};

} // namespace novel
