#include "core/story_node.h"

#include "core/story_document.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using novel::StoryDocument;
using novel::StoryNode;

// The view reads the parser's node records itself; it must agree with pugixml's own
// accessors on every kind of node a story file can hold, or a change in the library's
// layout would misread every chapter.
void expectSameTree(pugi::xml_node expected, StoryNode node, int& visited)
{
    ++visited;
    ASSERT_EQ(node.xml(), expected);
    EXPECT_EQ(node.type(), expected.type());
    EXPECT_EQ(node.isElement(), expected.type() == pugi::node_element);
    EXPECT_STREQ(node.name(), expected.name());
    EXPECT_STREQ(node.value(), expected.value());
    // In place: the same bytes, not a copy.
    if (*expected.name()) {
        EXPECT_EQ(node.name(), expected.name());
    }
    if (*expected.value()) {
        EXPECT_EQ(node.value(), expected.value());
    }
    EXPECT_EQ(node.firstChild().xml(), expected.first_child());
    EXPECT_EQ(node.nextSibling().xml(), expected.next_sibling());
    EXPECT_EQ(static_cast<bool>(node.firstChild()), static_cast<bool>(expected.first_child()));
    for (pugi::xml_node child = expected.first_child(); child; child = child.next_sibling())
        expectSameTree(child, StoryNode(child), visited);
}

TEST(StoryNode, AgreesWithTheParsersAccessorsOnEveryKindOfNode)
{
    auto doc = StoryDocument::parse("XML/chapter_1",
                                    "<?xml version=\"1.0\"?>\n"
                                    "<chapter a=\"1\">lead text<!-- a comment -->\n"
                                    "  <?tool settings?>\n"
                                    "  <scene><sceneID>7</sceneID><dialogText/>"
                                    "<mixed>before<b>bold</b>after<![CDATA[<raw>]]></mixed>"
                                    "<empty></empty></scene>\n"
                                    "</chapter>\n<!-- after the root -->");
    ASSERT_TRUE(doc->wellFormed());
    pugi::xml_node root = doc->root();
    int visited = 0;
    expectSameTree(root.parent(), StoryNode(root.parent()), visited);
    EXPECT_EQ(visited, 13); // the document and every node under it
}

TEST(StoryNode, NullNodeReadsAsNothing)
{
    StoryNode none;
    EXPECT_FALSE(none);
    EXPECT_EQ(none.type(), pugi::node_null);
    EXPECT_FALSE(none.isElement());
    EXPECT_STREQ(none.name(), "");
    EXPECT_STREQ(none.value(), "");
    EXPECT_FALSE(none.firstChild());
    EXPECT_FALSE(none.nextSibling());
}

} // namespace
