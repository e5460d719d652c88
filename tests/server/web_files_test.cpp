// novel-server --web: the browser build's files, and nothing else of the disk.
#include "web_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using novel::server::webFile;

// Every test gets its own tree on disk: a site folder, a work folder inside it that must stay
// hidden, and a file beside the site that a link inside it points to. SetUp and TearDown run
// around each test, so a test may change the tree freely.
class WebFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps two test programs running at once out of each other's tree. Ids get
        // reused, so a tree left by a killed run is cleared first.
        root = fs::temp_directory_path() / ("novel-web-files-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "site" / "content" / "Resources");
        fs::create_directories(root / "site" / ".build");
        write(root / "site" / "index.html", "<!DOCTYPE html>page");
        // The size has to be given: the text starts with a zero byte, so strlen would count 0 and
        // leave the file empty.
        write(root / "site" / "novel.wasm", "\0asm", 4);
        write(root / "site" / "content" / "Resources" / "a b.xml", "<story/>");
        write(root / "site" / ".build" / "secret.txt", "work files");
        write(root / "outside.txt", "not the site's");
        // The link's own path lies inside the site and only its target is outside, so looking at
        // the path text alone would not catch it.
        fs::create_symlink(root / "outside.txt", root / "site" / "link.txt");
    }
    void TearDown() override { fs::remove_all(root); }
    static void write(const fs::path& file, const char* text, std::size_t size = std::string::npos)
    {
        std::ofstream(file, std::ios::binary)
            .write(text, std::streamsize(size == std::string::npos ? std::strlen(text) : size));
    }
    fs::path site() const { return root / "site"; }
    fs::path root;
};

TEST_F(WebFiles, ServesTheSiteWithItsTypes)
{
    auto page = webFile(site(), "/", "");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "<!DOCTYPE html>page");
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    // The query is no part of the file name: `/novel.wasm?v=1` has to find `novel.wasm`.
    auto program = webFile(site(), "/novel.wasm?v=1", "");
    EXPECT_EQ(program.status, 200);
    EXPECT_EQ(program.contentType, "application/wasm");
    EXPECT_EQ(program.body.size(), 4u);
    auto escaped = webFile(site(), "/content/Resources/a%20b.xml", "");
    EXPECT_EQ(escaped.status, 200);
    EXPECT_EQ(escaped.body, "<story/>");
}

TEST_F(WebFiles, NothingOutsideTheSiteNorItsWorkFolder)
{
    // `%2e%2e` decodes to `..`, `%00` to a zero byte, and `%zz` is no valid escape. `/content` is
    // a folder, and the path with `/./` names a file that exists, yet it is refused too.
    for (const char* target :
         {"/../outside.txt", "/content/../../outside.txt", "/%2e%2e/outside.txt", "/.build/secret.txt",
          "/content/./Resources/a%20b.xml", "//etc/passwd", "/link.txt", "/missing.png", "/content", "/a%00b",
          "/content\\..\\..\\outside.txt", "/%zz", "relative.txt"}) {
        auto reply = webFile(site(), target, "");
        EXPECT_EQ(reply.status, 404) << target;
        EXPECT_EQ(reply.body.find("not the site's"), std::string::npos) << target;
        EXPECT_EQ(reply.body.find("work files"), std::string::npos) << target;
    }
}

TEST_F(WebFiles, OneByteRangeAsThePageReadsTheBundle)
{
    struct Case {
        const char* range;
        int status;
        const char* body;
        const char* contentRange;
    };
    // The page is 19 bytes long, offsets 0 to 18, and both ends of a range count: 0-4 is five
    // bytes. An end past the file is cut to 18, while a start of 19 is already past the last byte
    // and gives 416.
    const Case cases[] = {
        {"bytes=0-4", 206, "<!DOC", "bytes 0-4/19"},
        {"bytes=15-", 206, "page", "bytes 15-18/19"},
        {"bytes=15-400", 206, "page", "bytes 15-18/19"},
        {"bytes=19-20", 416, "range-not-satisfiable", nullptr},
        {"bytes=5-2", 416, "range-not-satisfiable", nullptr},
        {"bytes=x-2", 200, "<!DOCTYPE html>page", nullptr}, // not a range the server reads: the whole file
        {"bytes=0-1,4-5", 200, "<!DOCTYPE html>page", nullptr},
    };
    for (const Case& c : cases) {
        auto reply = webFile(site(), "/index.html", c.range);
        EXPECT_EQ(reply.status, c.status) << c.range;
        EXPECT_EQ(reply.body, c.body) << c.range;
        std::string contentRange;
        for (auto& [name, value] : reply.headers)
            if (name == "Content-Range")
                contentRange = value;
        // A null in the table expects no Content-Range value, since the string stays empty when
        // the header is absent.
        EXPECT_EQ(contentRange, c.contentRange ? c.contentRange : "") << c.range;
    }
}

} // namespace
