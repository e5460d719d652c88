// Index:
//   picturesNamedBy          collects the ids from the story
//   paintBackground / paintPortraitPng   story pictures (scenery.cpp, figures.cpp)
//   paintMenuArt                         title, cards, frames and buttons
//   writePictures            paints, encodes and packs everything
#include "picture_set.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "canvas.h"
#include "demo_story.h"
#include "figures.h"
#include "gallery_art.h"
#include "png_writer.h"
#include "scenery.h"
#include "state/state_trigger_tables.h"
#include "zip_writer.h"

namespace novel::content {
namespace {

// Backgrounds are painted at full-HD size and scaled to the view by the game.
constexpr int kBackgroundWidth = 1920;
constexpr int kBackgroundHeight = 1080;

std::string encodeOpaque(const Canvas& c)
{
    const auto rgb = c.rgb();
    return encodePng(c.width(), c.height(), 3, rgb);
}

// A background: a town place, a gallery picture, or the starfall. Pictures carry no
// text; the game's overlay (F3, --show-ids) names them on screen instead.
std::string paintBackground(int id)
{
    Canvas c(kBackgroundWidth, kBackgroundHeight, {0, 0, 0, 255});
    if (id == -1)
        paintStarfall(c);
    else if (!paintGallery(c, id))
        paintPlace(c, id);
    return encodeOpaque(c);
}

std::string paintPortraitPng(int id)
{
    Canvas c(kPortraitWidth, kPortraitHeight);
    paintPortrait(c, id);
    return encodePng(c.width(), c.height(), 4, c.rgba());
}

// --- menu artwork ------------------------------------------------------------------

const std::vector<std::string_view> kMenuArt = {
    "splash",
    "menu_background",
    "season_background",
    "character_background",
    "story_background",
    "chapters_background",
    "gallery_background",
    "gallery_locked",
    "ending",
    "coming_soon",
    "player_name_background",
    "settings_background",
    "help_background",
    "button",
    "button_pressed",
    "card_sorei",
    "card_tomaru",
    "card_yorito",
    "card_nagimori",
    "card_hirune",
    "card_mizuha",
};

// A frame of dark wood with a thin gold inner line, as the gallery and cards use.
void frame(Canvas& c, float inset, float width)
{
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    const Colour wood {70, 42, 28}, gold {220, 180, 100};
    c.rect(0, 0, c.width(), static_cast<int>(width), wood);
    c.rect(0, c.height() - static_cast<int>(width), c.width(), static_cast<int>(width), wood);
    c.rect(0, 0, static_cast<int>(width), c.height(), wood);
    c.rect(c.width() - static_cast<int>(width), 0, static_cast<int>(width), c.height(), wood);
    const float g = width + inset;
    c.rect(static_cast<int>(g), static_cast<int>(g), static_cast<int>(w - 2 * g), 3, gold);
    c.rect(static_cast<int>(g), static_cast<int>(h - g - 3), static_cast<int>(w - 2 * g), 3, gold);
    c.rect(static_cast<int>(g), static_cast<int>(g), 3, static_cast<int>(h - 2 * g), gold);
    c.rect(static_cast<int>(w - g - 3), static_cast<int>(g), 3, static_cast<int>(h - 2 * g), gold);
}

// The game's title in lantern-light letters, with a soft glow behind.
void title(Canvas& c, FontSet& fonts, std::string_view text, int size, float y)
{
    const float w = static_cast<float>(c.width());
    c.glow(w / 2, y + static_cast<float>(size) * 0.6f, static_cast<float>(size) * 5, {255, 190, 110, 70});
    c.text(fonts, text, size, c.width() / 2 + 3, static_cast<int>(y) + 4, {40, 20, 20, 160}, Align::Centre);
    c.text(fonts, text, size, c.width() / 2, static_cast<int>(y), {255, 240, 205}, Align::Centre);
}

std::string paintMenuArt(FontSet& fonts, std::string_view name)
{
    if (name == "button" || name == "button_pressed") {
        // A strip of lantern paper: warm red, a lighter band where the light comes through.
        Canvas c(480, 120);
        const bool pressed = name == "button_pressed";
        c.roundedRect(4, 8, 472, 108, 30, {60, 25, 20, 120});
        c.roundedRect(4, 4, 472, 108, 30, pressed ? Colour {170, 60, 40, 255} : Colour {210, 80, 50, 255});
        c.roundedRect(14, 12, 452, 44, 22, Colour {255, 210, 150, pressed ? std::uint8_t(40) : std::uint8_t(80)});
        c.rect(30, 4, 420, 4, {90, 40, 30});
        c.rect(30, 108, 420, 4, {90, 40, 30});
        return encodePng(c.width(), c.height(), 4, c.rgba());
    }
    if (name == "gallery_locked") {
        Canvas c(480, 270, {45, 40, 55, 255});
        c.glow(240, 135, 200, {120, 110, 150, 60});
        frame(c, 6, 14);
        c.roundedRect(205, 120, 70, 60, 10, {200, 190, 170});
        c.ellipse(240, 118, 26, 30, {200, 190, 170});
        c.ellipse(240, 118, 14, 18, {45, 40, 55});
        c.ellipse(240, 148, 7, 9, {70, 60, 60});
        return encodeOpaque(c);
    }
    if (name.starts_with("card_")) {
        static const std::map<std::string_view, std::pair<int, int>> kCards {
            {"card_sorei", {2002, 1004}},    {"card_tomaru", {2102, 1005}}, {"card_yorito", {2202, 1006}},
            {"card_nagimori", {2302, 1007}}, {"card_hirune", {2402, 1013}}, {"card_mizuha", {2502, 1008}}};
        const auto [portrait, place] = kCards.at(name);
        // The character before their own place, in a wooden frame. The menu writes the
        // name under the card itself.
        Canvas scene(kBackgroundWidth, kBackgroundHeight, {0, 0, 0, 255});
        paintPlace(scene, place);
        Canvas c(kPortraitWidth, kPortraitHeight, {0, 0, 0, 255});
        // The middle of the place, as tall as the picture, scaled down to the card.
        const float scale = static_cast<float>(kBackgroundHeight) / kPortraitHeight;
        const int offset = (kBackgroundWidth - static_cast<int>(kPortraitWidth * scale)) / 2;
        const auto& p = scene.rgba();
        for (int y = 0; y < kPortraitHeight; ++y)
            for (int x = 0; x < kPortraitWidth; ++x) {
                const auto sx = static_cast<std::size_t>(offset + static_cast<int>(static_cast<float>(x) * scale));
                const auto sy = static_cast<std::size_t>(static_cast<float>(y) * scale);
                const std::size_t i = (sy * kBackgroundWidth + sx) * 4;
                c.rect(x, y, 1, 1, {p[i], p[i + 1], p[i + 2], 255});
            }
        c.rect(0, 0, c.width(), c.height(), {20, 15, 30, 70});
        paintPortrait(c, portrait);
        frame(c, 8, 16);
        return encodeOpaque(c);
    }
    Canvas c(kBackgroundWidth, kBackgroundHeight, {0, 0, 0, 255});
    const float h = static_cast<float>(kBackgroundHeight);
    if (name == "splash") {
        paintPlace(c, 1009);
        title(c, fonts, "Lanterns of Umikaze", 126, h * 0.36f);
    } else if (name == "menu_background") {
        // The main menu writes the game's name itself, so the picture may be cropped to
        // fill any shape of view.
        paintPlace(c, 1008);
    } else if (name == "season_background") {
        paintPlace(c, 1001);
    } else if (name == "character_background") {
        paintPlace(c, 1013);
    } else if (name == "story_background" || name == "chapters_background") {
        paintPlace(c, name == "story_background" ? 1002 : 1006);
    } else if (name == "gallery_background") {
        paintPlace(c, 1010);
        frame(c, 10, 28);
    } else if (name == "ending") {
        paintPlace(c, 1008);
        title(c, fonts, "Thank you for reading", 96, h * 0.4f);
    } else if (name == "coming_soon") {
        paintPlace(c, 1011);
        title(c, fonts, "Coming soon", 120, h * 0.38f);
    } else {
        paintPlace(c, name == "help_background" ? 1003 : name == "settings_background" ? 1012 : 1010);
    }
    // Menu art carries no name tag: buttons sit in its corners.
    return encodeOpaque(c);
}

} // namespace

// What each picture shows, in words, for front ends that cannot show it (the terminal).
std::string pictureNamesJson(const PictureIds& ids)
{
    auto quoted = [](const std::string& text) {
        std::string out = "\"";
        for (char ch : text) {
            if (ch == '"' || ch == '\\')
                out += '\\';
            out += ch;
        }
        return out + "\"";
    };
    std::string json = "{\n  \"pictures\": {";
    bool first = true;
    auto add = [&](int id, const std::string& name) {
        json += (first ? "\n    " : ",\n    ") + quoted(std::to_string(id)) + ": " + quoted(name);
        first = false;
    };
    // Named as paintBackground paints them.
    for (int id : ids.backgrounds) {
        if (id == -1)
            add(id, "Stars falling over the bay");
        else if (std::string name = galleryName(id); !name.empty())
            add(id, name);
        else
            add(id, placeName(id));
    }
    for (int id : ids.portraits)
        if (auto name = portraitName(id))
            add(id, *name);
    return json + "\n  }\n}\n";
}

PictureIds picturesNamedBy(const StorySet& story)
{
    std::set<int> backgrounds, portraits;
    for (const auto& chapter : story.chapters)
        for (const auto& series : chapter.series) {
            if (series.backgroundImageID != 0)
                backgrounds.insert(series.backgroundImageID);
            for (const auto& scene : series.scenes) {
                if (scene.backgroundImageID != 0)
                    backgrounds.insert(scene.backgroundImageID);
                for (int id : {scene.stageLeftPos.imageID, scene.stageRightPos.imageID, scene.stageCenterPos.imageID})
                    if (id != 0)
                        portraits.insert(id);
            }
        }
    return {{backgrounds.begin(), backgrounds.end()}, {portraits.begin(), portraits.end()}};
}

const std::vector<std::string_view>& menuArtNames() { return kMenuArt; }

void writePictures(const ContentWriter& out, const StorySet& story)
{
    const PictureIds ids = picturesNamedBy(story);
    struct Job {
        std::string name;
        int id;
        bool portrait;
    };
    std::vector<Job> jobs;
    for (int id : ids.backgrounds)
        jobs.push_back({"Sprite" + std::to_string(id) + ".png", id, false});
    for (int id : ids.portraits)
        jobs.push_back({"Sprite" + std::to_string(id) + ".png", id, true});

    // Pictures are independent, so they are painted on a few threads; each thread has
    // its own fonts, and the archive is put together in the fixed job order.
    const unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::string> encoded(jobs.size());
    std::vector<std::future<void>> running;
    for (unsigned w = 0; w < workers; ++w)
        running.push_back(std::async(std::launch::async, [&, w] {
            for (std::size_t i = w; i < jobs.size(); i += workers)
                encoded[i] = jobs[i].portrait ? paintPortraitPng(jobs[i].id) : paintBackground(jobs[i].id);
        }));
    for (auto& r : running)
        r.get();

    ZipWriter zip;
    for (std::size_t i = 0; i < jobs.size(); ++i)
        zip.add(jobs[i].name, std::move(encoded[i]));
    out.write("StreamingAssets/AssetBundles/sprite_assets", zip.finish());

    out.write("Resources/picture_names.json", pictureNamesJson(ids));

    FontSet fonts(contentFontPath());
    out.removeMatching("Resources/Art", "", ".png");
    for (std::string_view name : kMenuArt)
        out.write("Resources/Art/" + std::string(name) + ".png", paintMenuArt(fonts, name));
}

} // namespace novel::content
