// Story files as authors' editors save them: declared encodings, byte-order marks,
// entities from the document type, deep nesting, oversize files, and error lines that
// match what the editor shows.
#include "core/game_data_loader.h"
#include "core/story_index_reader.h"
#include "engine/assets/resources.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using novel::StoryDocument;

// What reading a story index gives, kept together so that a test can check the result first and
// then the records. title() follows the first route, story and chapter, so call it only after a
// successful read. It gives "?" for a chapter whose title was never set, which keeps that case
// apart from an empty title.
struct IndexRead {
    novel::GameModel game;
    int gameId = 0;
    engine::Result<void, novel::StoryError> result;
    std::string title() const { return game.routes.at(0)->stories.at(0)->chapters.at(0)->chapterTitle.value_or("?"); }
};

// Parsing hands back a document even for bytes that cannot be decoded or expanded; such faults
// come out through the result of readStoryIndex. Tests therefore need to look in one place only,
// whatever went wrong.
IndexRead readIndex(std::string bytes)
{
    auto doc = StoryDocument::parse("XML/main", std::move(bytes));
    IndexRead out;
    out.result = novel::readStoryIndex(*doc, out.game, out.gameId);
    return out;
}

// An index of one chapter titled `title` (bytes as the encoding has them), declared in
// `encoding` (none when empty); `before` goes between the declaration and the root.
std::string indexWithTitle(const std::string& encoding, const std::string& title, const std::string& before = "")
{
    std::string declaration = encoding.empty() ? "" : "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n";
    return declaration + before + "<g><routes><r><stories><s><chapters>\n" +
        "<c><chapterId>1</chapterId><chapterTitle>" + title + "</chapterTitle></c>\n" +
        "</chapters></s></stories></r></routes></g>\n";
}

// Widens each character to two bytes by adding a zero byte, which is correct for ASCII only. For
// example, 'g' becomes 67 00 in little-endian order and 00 67 in big-endian order. The mark is
// optional so that both ways of finding the byte order can be tried.
std::string utf16(const std::string& ascii, bool bigEndian, bool mark)
{
    std::string out = mark ? (bigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE")) : std::string();
    for (char c : ascii) {
        if (bigEndian)
            out += '\0';
        out += c;
        if (!bigEndian)
            out += '\0';
    }
    return out;
}

TEST(StoryText, DeclaredEncodingsAndByteOrderMarksAreDecoded)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string title; // UTF-8
    };
    // The first two rows expect the same title from different bytes: the euro sign is 80 in
    // windows-1252 and A4 in ISO-8859-15, so the declared name has to be obeyed. The UTF-16LE row
    // declares plain UTF-16 and leaves the order to the mark. The last row has no mark, and its
    // declaration is itself in UTF-16, so the order must be recognised before the declaration can
    // be read.
    const Case cases[] = {
        {"windows-1252", indexWithTitle("windows-1252", "Caf\xE9 \x80"), "Caf\xC3\xA9 \xE2\x82\xAC"},
        {"ISO-8859-15", indexWithTitle("ISO-8859-15", "Caf\xE9 \xA4"), "Caf\xC3\xA9 \xE2\x82\xAC"},
        {"ISO-8859-1", indexWithTitle("ISO-8859-1", "Caf\xE9"), "Caf\xC3\xA9"},
        {"Shift_JIS", indexWithTitle("Shift_JIS", "\x82\xA0"), "\xE3\x81\x82"},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + indexWithTitle("UTF-8", "Caf\xC3\xA9"), "Caf\xC3\xA9"},
        {"no declaration", indexWithTitle("", "Caf\xC3\xA9"), "Caf\xC3\xA9"},
        {"UTF-16LE with a mark", utf16(indexWithTitle("UTF-16", "Cafe"), false, true), "Cafe"},
        {"UTF-16BE without a mark", utf16(indexWithTitle("UTF-16BE", "Cafe"), true, false), "Cafe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = readIndex(c.bytes);
        ASSERT_TRUE(read.result.ok()) << read.result.error().describe();
        EXPECT_EQ(read.title(), c.title);
    }
}

TEST(StoryText, FilesThatCannotBeMadeIntoTextSayWhyAndWhere)
{
    struct Case {
        const char* name;
        std::string bytes;
        int line;
        std::string message; // a part of it
    };
    const Case cases[] = {
        {"an unknown encoding", indexWithTitle("x-unheard-of", "T"), 1, "\"x-unheard-of\""},
        {"bytes the encoding lacks", indexWithTitle("Shift_JIS", "ok\n\x82"), 4, "not valid Shift_JIS"},
        {"an undefined entity", indexWithTitle("", "The &nowhere; bay"), 2, "\"&nowhere;\" is not defined"},
        {"an external entity", indexWithTitle("", "&far;", "<!DOCTYPE g [<!ENTITY far SYSTEM \"far.txt\">]>\n"), 1,
         "external entities are not supported"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = readIndex(c.bytes);
        ASSERT_FALSE(read.result.ok());
        EXPECT_EQ(read.result.error().file, "XML/main");
        EXPECT_EQ(read.result.error().line, c.line) << read.result.error().describe();
        // Looks for the telling part of the message only, so the words around it may change
        // without touching this test.
        EXPECT_NE(read.result.error().message.find(c.message), std::string::npos) << read.result.error().message;
    }
}

TEST(StoryText, EntitiesDeclaredInTheDocumentTypeAreExpanded)
{
    // An entity may use another one, so bay gives "the Umikaze bay", and the number reference 33
    // gives "!". References inside a comment or a CDATA section are not references: the undefined
    // not-this causes no error and the comment adds nothing to the title, while nor-this stays in
    // it letter for letter.
    auto read =
        readIndex(indexWithTitle("", "&town; &amp; &bay;, &#33;<!-- &not-this; --><![CDATA[&nor-this;]]>",
                                 "<!DOCTYPE g [\n<!ENTITY town \"Umikaze\">\n<!ENTITY bay 'the &town; bay'>\n]>\n"));
    ASSERT_TRUE(read.result.ok()) << read.result.error().describe();
    EXPECT_EQ(read.title(), "Umikaze & the Umikaze bay, !&nor-this;");
}

TEST(StoryText, ErrorLinesCountTheDecodedText)
{
    // A refused chapter id on line 6, after lines whose characters take more bytes in
    // one form than in the other.
    std::string latin = std::string(2000, '\xE9');
    // Plain ASCII, so as UTF-16 it takes twice as many bytes in the file as it does in UTF-8. An
    // offset from one form used in the other would miss the refused id by thousands of bytes and
    // land on another line.
    std::string ascii = "<g><routes>\n<r><stories>\n<s><chapters>\n<c><chapterTitle>" + std::string(2000, 'e') +
        "</chapterTitle>\n<!-- " + std::string(3000, 'x') + " -->\n<chapterId>4x</chapterId></c>\n" +
        "</chapters></s></stories></r></routes></g>\n";
    std::string inLatin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><g><routes>\n<r><stories>\n<s><chapters>\n"
                           "<c><chapterTitle>" +
        latin + "</chapterTitle>\n<!-- " + latin +
        " -->\n<chapterId>4x</chapterId></c>\n"
        "</chapters></s></stories></r></routes></g>\n";
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"UTF-16LE", utf16(ascii, false, true)},
        {"UTF-16BE", utf16(ascii, true, true)},
        {"ISO-8859-1", inLatin1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = readIndex(c.bytes);
        ASSERT_FALSE(read.result.ok());
        EXPECT_EQ(read.result.error().line, 6) << read.result.error().describe();

        // The loader, which counts lines only once there is an error, agrees.
        auto loader =
            novel::GameDataLoader::create([&](std::string_view) { return std::optional<std::string>(c.bytes); });
        // The source answers every path with the same bytes, so the loader meets the refused index
        // whichever name it asks for.
        ASSERT_FALSE(loader.ok());
        EXPECT_EQ(loader.error().line, 6) << loader.error().describe();
    }
}

// A document type whose entities nest `levels` deep, each holding `fanOut` references
// to the one below; the title refers to the top one.
std::string nestedEntities(int levels, int fanOut)
{
    std::string doctype = "<!DOCTYPE g [\n<!ENTITY e0 \"lol\">\n";
    for (int level = 1; level < levels + 1; ++level) {
        doctype += "<!ENTITY e" + std::to_string(level) + " \"";
        for (int i = 0; i < fanOut; ++i)
            doctype += "&e" + std::to_string(level - 1) + ";";
        doctype += "\">\n";
    }
    doctype += "]>\n";
    return indexWithTitle("", "&e" + std::to_string(levels) + ";", doctype);
}

TEST(StoryText, EntityExpansionIsBoundedInSizeAndDepth)
{
    struct Case {
        const char* name;
        std::string bytes;
        int line;
        std::string message; // a part of it
    };
    std::string deep = "<!DOCTYPE g [\n<!ENTITY d0 \"x\">\n";
    for (int level = 1; level <= 12; ++level)
        deep += "<!ENTITY d" + std::to_string(level) + " \"&d" + std::to_string(level - 1) + ";\">\n";
    deep += "]>\n";
    // Seven levels of ten would give 30 million bytes, which is still under 32 MiB, so there it is
    // the limit relative to the size of the file that refuses. Nine levels of two come to 1536
    // bytes and the chain of twelve to a single one, so those can be refused for their depth only.
    // The errors name the entity used in the title and the line of the title, not a declaration
    // further down the chain.
    const Case cases[] = {
        // Some 10 KB that would expand to 30 GB.
        {"five levels of a hundred", nestedEntities(5, 100), 10, "the entities expand the file by more than"},
        {"seven levels of ten", nestedEntities(7, 10), 12, "times its size, at most 32 MiB"},
        {"nine levels of two", nestedEntities(9, 2), 14, "\"&e9;\" nests entities more than 8 deep"},
        {"twelve levels of one", indexWithTitle("", "&d12;", deep), 17, "\"&d12;\" nests entities more than 8 deep"},
        {"a loop", indexWithTitle("", "&a;", "<!DOCTYPE g [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]>\n"), 3,
         "\"&a;\" refers to itself"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = readIndex(c.bytes);
        ASSERT_FALSE(read.result.ok());
        EXPECT_EQ(read.result.error().line, c.line) << read.result.error().describe();
        EXPECT_NE(read.result.error().message.find(c.message), std::string::npos) << read.result.error().message;
    }
    // Within the bounds, nesting expands in full.
    auto read = readIndex(nestedEntities(3, 4));
    ASSERT_TRUE(read.result.ok()) << read.result.error().describe();
    std::string expected;
    // Three levels of four references make 4 * 4 * 4 = 64 copies of the lowest entity.
    for (int i = 0; i < 64; ++i)
        expected += "lol";
    EXPECT_EQ(read.title(), expected);
}

TEST(StoryText, InternalSubsetEndsWhereXmlEndsIt)
{
    struct Case {
        const char* name;
        std::string doctype;
    };
    // In every row the entity who is declared after note, whose value contains a "]". If the
    // subset were taken to end at that bracket, who would be undefined and the read would fail.
    const Case cases[] = {
        {"']' inside a quoted value", "<!DOCTYPE g [\n<!ENTITY note \"[a]\">\n<!ENTITY who \"Sorei\">\n]>\n"},
        {"'>' inside a quoted value",
         "<!DOCTYPE g [<!ENTITY arrow 'a > b'><!ENTITY note \"[a]\"><!ENTITY who 'Sorei'>]>\n"},
        {"space between ']' and '>'", "<!DOCTYPE g [\n<!ENTITY note \"[a]\">\n<!ENTITY who \"Sorei\">\n] >\n"},
        {"a comment with ']>' in it", "<!DOCTYPE g [<!-- ]> --><!ENTITY note \"[a]\"><!ENTITY who 'Sorei'>\n\t]\n>\n"},
        {"an element declaration", "<!DOCTYPE g [<!ELEMENT g ANY><!ENTITY note \"[a]\"><!ENTITY who 'Sorei'>]>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = readIndex(indexWithTitle("", "&who; &note;", c.doctype));
        ASSERT_TRUE(read.result.ok()) << read.result.error().describe();
        EXPECT_EQ(read.title(), "Sorei [a]");
    }
}

TEST(StoryText, LineNumbersAreTheFilesOwn)
{
    // A refused chapter id on line 9 of the file, after an entity whose value holds line
    // breaks is used twice.
    std::string lines = "<!DOCTYPE g [\n<!ENTITY verse \"one\ntwo\nthree\">\n]>\n" // lines 1-5
                        "<g><routes><r><stories><s><chapters>\n"                   // 6
                        "<c><chapterTitle>&verse; &verse;</chapterTitle>\n"        // 7
                        "<storyId>&verse;</storyId>\n"                             // 8: refused
                        "<chapterId>4x</chapterId></c>\n"
                        "</chapters></s></stories></r></routes></g>\n";
    // Replaces each line feed with the given ending. Despite its name it is used for both "\r" and
    // "\r\n".
    auto crOnly = [](std::string text, const char* end) {
        std::string out;
        for (char c : text)
            out += c == '\n' ? std::string(end) : std::string(1, c);
        return out;
    };
    std::string fromEntity = lines;
    fromEntity.replace(fromEntity.find("<storyId>&verse;</storyId>"), 26, "<storyId>7</storyId>");
    struct Case {
        const char* name;
        std::string bytes;
        int line;
    };
    const Case cases[] = {
        {"after an entity with line breaks", fromEntity, 9},
        {"a refused value from an entity", lines, 8},
        {"lines ending in a carriage return", crOnly(fromEntity, "\r"), 9},
        {"lines ending in both", crOnly(fromEntity, "\r\n"), 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = readIndex(c.bytes);
        ASSERT_FALSE(read.result.ok());
        EXPECT_EQ(read.result.error().line, c.line) << read.result.error().describe();
        auto loader =
            novel::GameDataLoader::create([&](std::string_view) { return std::optional<std::string>(c.bytes); });
        ASSERT_FALSE(loader.ok());
        EXPECT_EQ(loader.error().line, c.line) << loader.error().describe();
    }
    // A broken file whose lines end in a carriage return alone: the fault is on line 3.
    auto doc = StoryDocument::parse("XML/main", "<g>\r<a>1</a>\r<b>2</c>\r</g>\r");
    ASSERT_FALSE(doc->wellFormed());
    EXPECT_EQ(doc->faultLine(), 3);
}

TEST(StoryText, DeeplyNestedTextIsGatheredWithoutRecursion)
{
    // Deep enough that a function calling itself once per level would be likely to run out of
    // stack.
    constexpr int depth = 200000;
    std::string nested;
    // Each level adds seven characters, three to open and four to close, so eight per level leaves
    // room for the text in the middle without growing again.
    nested.reserve(depth * 8);
    for (int i = 0; i < depth; ++i)
        nested += "<b>";
    nested += "deep";
    for (int i = 0; i < depth; ++i)
        nested += "</b>";
    auto read = readIndex(indexWithTitle("", "a" + nested + "z"));
    ASSERT_TRUE(read.result.ok()) << read.result.error().describe();
    // The title is made of all the text below its element, at any depth and in file order.
    EXPECT_EQ(read.title(), "adeepz");
}

TEST(StoryText, OversizeStoryFileIsRefusedWithItsSize)
{
    novel::testing::TempFolder folder;
    // The file has to exist before it can be resized. One byte over the limit is the smallest size
    // that must be refused.
    auto file = folder.write("Resources/XML/main.xml", "");
    // Sparse: it takes no disk, and nothing of it is ever read.
    std::filesystem::resize_file(file, engine::Resources::kMaxTextBytes + 1);
    // The content root is shared by the whole process. It is set just for the create call, which
    // without a source of its own reads from there, and is put back before the first assertion: a
    // failing ASSERT leaves the test at once, and later tests would then look in the temporary
    // folder.
    engine::Resources::setContentRoot(folder.path());
    auto loader = novel::GameDataLoader::create();
    engine::Resources::setContentRoot("content");
    ASSERT_FALSE(loader.ok());
    EXPECT_NE(loader.error().message.find("more than the limit of 256 MiB"), std::string::npos)
        << loader.error().describe();
}

} // namespace
