/*
 * Holds a story as in-memory file texts plus the table rows that go with it, and runs the lint
 * over both. A test edits the public members first and then calls lint, which writes the files
 * into the folder, reads them back as story content and hands them to lintStory with tables built
 * from the current rows. Shared ids tie the two halves together: picture 500, scene 1002 and
 * series 200 appear in both, so changing one side alone makes them disagree.
 */
#pragma once
// A small content folder for the authoring tools' tests: two chapters with a
// continuation, a choice across chapters and a route end, with the fixed-id tables that
// agree with it. Tests break one thing and look for the finding.
#include "app/lint.h"

#include "audio/ogg_fixture.h"
#include "engine/render/picture.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace novel::testing {

// A 4x4 PNG and a short clip that the game decodes.
inline std::string fixturePng()
{
    // 16 pixels of four bytes each, 64 bytes in all, every one set to 200.
    auto bytes = engine::encodePng(engine::Picture("fixture", 4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 200)));
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}
inline std::string fixtureOgg()
{
    // Encoded once, on the first call; each call returns a copy of that clip.
    static const std::string clip = [] {
        auto bytes = encodeOggTone(0.2);
        return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }();
    return clip;
}

// Two chapters: 1 runs series 100 -> 101, whose options lead to chapter 2's series 200
// or back to 100; the route-end scene 1002 branches into chapter 2.
struct ContentFixture {
    // Keys are paths under the content folder. The numbers in picture and sound names are the ids
    // the chapters use: image 500 pairs with Sprite500.png, sound 7 with AudioClip7.ogg.
    std::map<std::string, std::string> files {
        {"Resources/XML/main.xml",
         "<game>\n<gameID>7</gameID>\n<routes><route><routeId>1</routeId><stories><story><storyId>10</storyId>\n"
         "<chapters>\n<chapter><chapterId>1</chapterId></chapter>\n<chapter><chapterId>2</chapterId></chapter>\n"
         "</chapters></story></stories></route></routes>\n</game>\n"},
        {"Resources/XML/chapter_1.xml",
         "<chapter><sceneSerieses>\n"
         "<s><sceneSeriesId>100</sceneSeriesId><nextSeriesID>101</nextSeriesID><scenes>\n"
         "<scene><sceneID>1001</sceneID><backgroundImageID>500</backgroundImageID>"
         "<bckgrdMusicSoundID>7</bckgrdMusicSoundID></scene>\n"
         "<scene><sceneID>1002</sceneID><backgroundImageID>500</backgroundImageID></scene>\n"
         "</scenes></s>\n"
         "<s><sceneSeriesId>101</sceneSeriesId><scenes><scene><sceneID>1011</sceneID></scene></scenes>\n"
         "<sceneOptions>\n"
         "<o><optionID>1</optionID><jumpToSceneSeriesID>200</jumpToSceneSeriesID><jumpToChapterID>2</jumpToChapterID></"
         "o>\n"
         "<o><optionID>2</optionID><jumpToSceneSeriesID>100</jumpToSceneSeriesID></o>\n"
         "</sceneOptions></s>\n"
         "</sceneSerieses></chapter>\n"},
        {"Resources/XML/chapter_2.xml",
         "<chapter><sceneSerieses>\n"
         "<s><sceneSeriesId>200</sceneSeriesId><scenes>\n"
         "<scene><sceneID>2001</sceneID><stageLeftPosImageID>501</stageLeftPosImageID>"
         "<effectSoundID>8</effectSoundID></scene>\n"
         "</scenes></s>\n"
         "</sceneSerieses></chapter>\n"},
        {"StreamingAssets/AssetBundles/sprite_assets/Sprite500.png", fixturePng()},
        {"StreamingAssets/AssetBundles/sprite_assets/Sprite501.png", fixturePng()},
        {"Resources/AudioClips/AudioClip7.ogg", fixtureOgg()},
        {"Resources/AudioClips/AudioClip8.ogg", fixtureOgg()},
        {"Resources/AudioClips/AudioClipgui.ogg", fixtureOgg()},
        {"Resources/game_settings.json",
         "{\n  \"gameName\": \"Fixture\",\n  \"serviceUrl\": \"https://example.invalid/\",\n"
         "  \"autoLoginMailDomain\": \"example.invalid\",\n"
         "  \"links\": {\"facebookLink\": \"a\", \"youtubeLink\": \"b\", \"twitterLink\": \"c\", \"infoLink\": "
         "\"d\"}\n}\n"},
    };

    // These ids have to match the XML above: chapter 2 starts at series 200, scene 2001.
    std::vector<ChapterCatalogueRow> catalogue {{1, 100, 1001, "Main_Sorei_Story", true},
                                                {2, 200, 2001, "Main_Sorei_Story", false}};
    std::vector<GalleryUnlockRow> gallery {{500, "SoreiRow1Col1", ""}};
    // All three branches lead to scene 2001 in series 200, the only scene chapter 2 has.
    std::vector<RouteEndRow> routeEnds {{1002, {2001, 200, 2}, {2001, 200, 2}, {2001, 200, 2}, 50, 80, 40}};
    std::vector<StoryEndRow> storyEnds {{2001, "SoreiHappyEndStarted", "Main_Sorei_Story"}};
    std::vector<StoryMenuRow> menus {{"Sorei", "Main_Sorei_Story", 1, StoryButtonState::Shown, "",
                                      StoryButtonState::Hidden, "", StoryButtonState::Hidden, "",
                                      StoryButtonState::Shown, 2}};
    std::vector<ChapterButton> buttons {{"OnClickChapter1", 2}};
    // The button list is left empty here; tables() fills it.
    std::vector<ChapterListRow> lists {{"Sorei", ChapterListKind::Main, "Main_Sorei_Chapters_Main", {}, false, true}};

    // Replaces the first match. An unknown file name makes at() throw; text that is absent fails
    // the test and changes nothing.
    void replace(const std::string& file, const std::string& from, const std::string& to)
    {
        auto& text = files.at(file);
        auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }

    // Copies `buttons` into the first list on every call, so a test edits `buttons`, not
    // lists[0].buttons, which is overwritten. `lists` must keep at least one row.
    LintTables tables()
    {
        lists[0].buttons = buttons;
        return {catalogue, gallery, routeEnds, storyEnds, menus, lists};
    }

    // Files made larger than any story file may be (sparse, so they take no disk).
    std::vector<std::string> oversize;

    // Writes the files into `folder`.
    void writeTo(const TempFolder& folder) const
    {
        for (const auto& [path, text] : files)
            folder.write(path, text);
        // 256 shifted left by 20 is 268435456 bytes, and one more puts the file just over that.
        // resize_file throws for a missing file, so this has to follow the loop that writes them.
        for (const auto& path : oversize)
            std::filesystem::resize_file(folder.path() / path, (std::uintmax_t(256) << 20) + 1);
    }

    std::vector<ContentFinding> lint(TempFolder& folder)
    {
        writeTo(folder);
        return lintStory(readStoryContent(folder.path()), tables());
    }
};

} // namespace novel::testing
