// Index:
//   picturesNamedBy          collects the ids from the story
//   paintPlace / paintGallery / paintPortrait / paintMenuArt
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
#include "png_writer.h"
#include "state/state_trigger_tables.h"
#include "zip_writer.h"

namespace novel::content {
namespace {

constexpr int kBackgroundWidth = 1280;
constexpr int kBackgroundHeight = 720;
constexpr int kPortraitWidth = 480;
constexpr int kPortraitHeight = 960;

// A small fixed pseudo-random walk for star fields and sparkles.
struct Dice {
    std::uint32_t state;
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

void stars(Canvas& c, std::uint32_t seed, int count, float maxY) {
    Dice dice{seed};
    for (int i = 0; i < count; ++i) {
        const float x = dice.next() * static_cast<float>(c.width());
        const float y = dice.next() * maxY;
        const float r = 1.0f + dice.next() * 2.0f;
        c.ellipse(x, y, r, r, Colour{255, 250, 220, static_cast<std::uint8_t>(150 + dice.next() * 100)});
    }
}

void sea(Canvas& c, float top, Colour near, Colour far) {
    const int h = c.height();
    for (int y = static_cast<int>(top); y < h; ++y) {
        const float t = (static_cast<float>(y) - top) / std::max(1.0f, static_cast<float>(h) - top);
        c.rect(0, y, c.width(), 1, mix(far, near, t));
    }
    for (int i = 0; i < 6; ++i) {
        const float y = top + 20.0f + static_cast<float>(i) * 40.0f;
        c.roundedRect(120.0f + static_cast<float>(i * 170 % 900), y, 160, 4, 2, Colour{255, 255, 255, 70});
    }
}

void lanterns(Canvas& c, std::uint32_t seed, int count, float top, float bottom) {
    Dice dice{seed};
    for (int i = 0; i < count; ++i) {
        const float x = dice.next() * static_cast<float>(c.width());
        const float y = top + dice.next() * (bottom - top);
        const float r = 10.0f + dice.next() * 14.0f;
        c.ellipse(x, y, r * 2.2f, r * 2.2f, Colour{255, 170, 60, 40});
        c.ellipse(x, y, r, r * 1.25f, Colour{255, static_cast<std::uint8_t>(150 + dice.next() * 60), 60, 235});
    }
}

std::string placeName(int id) {
    switch (id) {
    case 1001: return "Harbour";
    case 1002: return "Lantern shop";
    case 1003: return "Tea house";
    case 1004: return "Lighthouse";
    case 1005: return "Bakery";
    case 1006: return "Library";
    case 1007: return "Shrine steps";
    case 1008: return "Beach at dusk";
    case 1009: return "Festival street";
    case 1010: return "Hilltop, night";
    case 1011: return "Station";
    case 1012: return "Rainy street";
    case 1013: return "Meadow";
    default: return "Background";
    }
}

void paintPlace(Canvas& c, int id) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    switch (id) {
    case 1001:
        c.verticalGradient({150, 200, 240}, {235, 240, 250});
        sea(c, h * 0.55f, {40, 110, 160}, {90, 160, 210});
        for (int i = 0; i < 4; ++i) {
            const float x = 200.0f + static_cast<float>(i) * 260.0f;
            c.trapezoid(x, h * 0.62f, h * 0.68f, 140, 100, {250, 250, 245});
            c.rect(static_cast<int>(x) - 2, static_cast<int>(h * 0.45f), 4, static_cast<int>(h * 0.17f), {90, 70, 50});
        }
        break;
    case 1002:
        c.verticalGradient({90, 60, 45}, {150, 110, 80});
        lanterns(c, 1002, 22, 60, h * 0.6f);
        c.rect(0, static_cast<int>(h * 0.8f), c.width(), c.height(), {70, 45, 30});
        break;
    case 1003:
        c.verticalGradient({210, 180, 140}, {160, 120, 90});
        c.rect(0, static_cast<int>(h * 0.7f), c.width(), c.height(), {110, 75, 50});
        for (int i = 0; i < 5; ++i)
            c.rect(380 + i * 110, 0, 100, static_cast<int>(h * 0.35f), {60, 80, 130, 230});
        c.ellipse(w * 0.2f, h * 0.75f, 90, 30, {230, 220, 200});
        break;
    case 1004:
        c.verticalGradient({120, 180, 235}, {220, 235, 245});
        sea(c, h * 0.7f, {30, 90, 140}, {80, 150, 200});
        c.trapezoid(w * 0.6f, h * 0.15f, h * 0.72f, 90, 170, {250, 250, 250});
        c.rect(static_cast<int>(w * 0.6f) - 55, static_cast<int>(h * 0.3f), 110, 26, {200, 60, 60});
        c.rect(static_cast<int>(w * 0.6f) - 65, static_cast<int>(h * 0.52f), 130, 26, {200, 60, 60});
        c.ellipse(w * 0.6f, h * 0.13f, 40, 30, {255, 230, 140});
        break;
    case 1005:
        c.verticalGradient({250, 220, 170}, {230, 170, 110});
        c.ellipse(w * 0.7f, h * 0.35f, 120, 120, {180, 220, 250});
        c.ellipse(w * 0.7f, h * 0.35f, 120, 120, {255, 255, 255, 60});
        for (int i = 0; i < 7; ++i) c.ellipse(140.0f + static_cast<float>(i) * 80.0f, h * 0.72f, 34, 22, {200, 130, 60});
        c.rect(0, static_cast<int>(h * 0.78f), c.width(), c.height(), {150, 95, 55});
        break;
    case 1006:
        c.verticalGradient({120, 90, 60}, {80, 55, 35});
        for (int shelf = 0; shelf < 5; ++shelf)
            for (int book = 0; book < 40; ++book) {
                const std::uint8_t tone = static_cast<std::uint8_t>(80 + (book * 37 + shelf * 53) % 150);
                c.rect(40 + book * 30, 60 + shelf * 125, 24, 100, {tone, static_cast<std::uint8_t>(tone / 2 + 40), 60});
            }
        c.ellipse(w * 0.5f, -40, 300, 180, {255, 240, 200, 60});
        break;
    case 1007:
        c.verticalGradient({170, 210, 180}, {90, 140, 100});
        for (int i = 0; i < 10; ++i) c.rect(440 - i * 12, 700 - i * 45, 400 + i * 24, 14, {170, 170, 160});
        c.rect(420, 80, 440, 36, {200, 50, 40});
        c.rect(460, 140, 360, 22, {200, 50, 40});
        c.rect(480, 80, 32, 400, {200, 50, 40});
        c.rect(768, 80, 32, 400, {200, 50, 40});
        break;
    case 1008:
        c.verticalGradient({250, 150, 120}, {120, 90, 160});
        c.ellipse(w * 0.5f, h * 0.5f, 110, 110, {255, 210, 130});
        sea(c, h * 0.52f, {70, 70, 140}, {140, 100, 150});
        c.rect(0, static_cast<int>(h * 0.82f), c.width(), c.height(), {230, 200, 160});
        break;
    case 1009:
        c.verticalGradient({30, 25, 70}, {90, 50, 90});
        lanterns(c, 1009, 60, 40, h * 0.7f);
        c.rect(0, static_cast<int>(h * 0.8f), c.width(), c.height(), {50, 35, 40});
        break;
    case 1010:
        c.verticalGradient({10, 15, 45}, {40, 60, 110});
        stars(c, 1010, 260, h * 0.75f);
        c.ellipse(w * 0.5f, h * 1.25f, w * 0.8f, h * 0.55f, {20, 40, 35});
        break;
    case 1011:
        c.verticalGradient({180, 210, 230}, {230, 230, 220});
        c.rect(0, static_cast<int>(h * 0.65f), c.width(), 40, {150, 150, 150});
        c.rect(0, static_cast<int>(h * 0.72f), c.width(), c.height(), {110, 100, 90});
        c.rect(900, 200, 20, 260, {60, 60, 60});
        c.ellipse(910, 190, 50, 50, {250, 250, 240});
        break;
    case 1012:
        c.verticalGradient({120, 130, 145}, {80, 90, 100});
        for (int i = 0; i < 160; ++i) c.rect((i * 97) % 1280, (i * 53) % 700, 2, 26, {200, 210, 230, 120});
        for (int i = 0; i < 5; ++i) c.ellipse(180.0f + static_cast<float>(i) * 230.0f, h * 0.7f, 80, 30, {200, static_cast<std::uint8_t>(70 + i * 30), 90});
        break;
    case 1013:
        c.verticalGradient({140, 200, 250}, {220, 240, 250});
        c.ellipse(w * 0.3f, h * 1.1f, w * 0.6f, h * 0.5f, {120, 180, 90});
        c.ellipse(w * 0.8f, h * 1.15f, w * 0.5f, h * 0.5f, {100, 160, 80});
        break;
    default:
        c.verticalGradient({80, 80, 100}, {160, 160, 180});
    }
}

struct RouteColours {
    Colour top, bottom, accent;
};

RouteColours galleryColours(std::string_view key) {
    if (key.starts_with("Sorei")) return {{20, 40, 100}, {120, 160, 220}, {250, 240, 190}};
    if (key.starts_with("Tomaru")) return {{250, 170, 90}, {250, 220, 160}, {255, 255, 230}};
    if (key.starts_with("Yorito")) return {{40, 100, 70}, {170, 210, 160}, {250, 250, 220}};
    return {{70, 40, 110}, {190, 150, 210}, {255, 230, 250}};
}

void paintGallery(Canvas& c, int id, std::string_view key) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    const RouteColours colours = galleryColours(key);
    c.verticalGradient(colours.top, colours.bottom);
    Dice dice{static_cast<std::uint32_t>(id) * 7919u};
    stars(c, static_cast<std::uint32_t>(id), 80, h * 0.6f);
    const float moonX = w * (0.2f + dice.next() * 0.6f);
    c.ellipse(moonX, h * 0.28f, 90, 90, colours.accent);
    lanterns(c, static_cast<std::uint32_t>(id) + 5u, 14, h * 0.45f, h * 0.75f);
    // Two figures side by side, seen from behind.
    for (int i = 0; i < 2; ++i) {
        const float x = w * 0.45f + static_cast<float>(i) * 110.0f;
        c.ellipse(x, h * 0.62f, 34, 38, {25, 25, 35});
        c.trapezoid(x, h * 0.67f, h, 70, 150, {25, 25, 35});
    }
}

void paintStarfall(Canvas& c) {
    c.verticalGradient({5, 5, 30}, {30, 40, 90});
    stars(c, 4242, 400, static_cast<float>(c.height()));
    for (int i = 0; i < 14; ++i) {
        const float x0 = 100.0f + static_cast<float>(i) * 85.0f, y0 = 40.0f + static_cast<float>(i % 5) * 50.0f;
        for (int s = 0; s < 60; ++s)
            c.ellipse(x0 + static_cast<float>(s) * 3.0f, y0 + static_cast<float>(s) * 1.6f, 1.6f, 1.6f,
                      {255, 255, 230, static_cast<std::uint8_t>(250 - s * 4)});
    }
}

struct Figure {
    std::string_view name;
    Colour clothes, hair;
};

// Which character a portrait id belongs to, and the mood it shows.
Figure figureOf(int id, std::string& mood) {
    static constexpr std::string_view kMoods[] = {"calm", "smile", "laugh", "thoughtful", "surprised", "shy"};
    auto moodOf = [&](int base) { mood = kMoods[static_cast<std::size_t>((id - base) % 6)]; };
    if (id >= 2001 && id <= 2006) { moodOf(2001); return {"Sorei", {40, 70, 140}, {30, 30, 50}}; }
    if (id >= 2101 && id <= 2106) { moodOf(2101); return {"Tomaru", {230, 130, 50}, {120, 70, 30}}; }
    if (id >= 2201 && id <= 2206) { moodOf(2201); return {"Yorito", {60, 130, 90}, {50, 40, 30}}; }
    if (id >= 2301 && id <= 2306) { moodOf(2301); return {"Nagimori", {110, 60, 140}, {20, 20, 25}}; }
    if (id >= 2401 && id <= 2406) { moodOf(2401); return {"Hirune", {200, 180, 70}, {90, 120, 130}}; }
    if (id >= 2501 && id <= 2506) { moodOf(2501); return {"Mizuha", {40, 160, 180}, {20, 50, 80}}; }
    if (id >= 3956 && id <= 3961) { moodOf(3956); return {"Suzu", {230, 150, 170}, {60, 40, 40}}; }
    if (id >= 3962 && id <= 3967) { moodOf(3962); return {"Rin", {170, 150, 230}, {60, 40, 40}}; }
    mood = "";
    switch (id) {
    case 2521: mood = "ceremonial"; return {"Nagimori", {240, 240, 245}, {20, 20, 25}};
    case 2541: mood = "festival"; return {"Tomaru", {200, 60, 60}, {120, 70, 30}};
    case 2701: return {"Grandma Chiyo", {120, 100, 90}, {220, 220, 225}};
    case 4106: mood = "festival"; return {"Suzu", {250, 120, 150}, {60, 40, 40}};
    case 4169: mood = "festival"; return {"Rin", {130, 110, 250}, {60, 40, 40}};
    default: return {"Portrait", {128, 128, 128}, {60, 60, 60}};
    }
}

// `tagged`: the story's portraits carry their id, so a screenshot tells which is up;
// the route cards of the menus show a clean figure instead.
void paintPortrait(Canvas& c, FontSet& fonts, int id, bool tagged = true) {
    std::string mood;
    const Figure f = figureOf(id, mood);
    const float w = static_cast<float>(c.width());
    const Colour skin{245, 215, 190};
    // Portraits of tall figures stand taller in their frame.
    const float headY = (id == 2521 || id == 2541) ? 170.0f : 230.0f;
    c.trapezoid(w * 0.5f, headY + 150.0f, static_cast<float>(c.height()), 170, 400, f.clothes);
    c.rect(static_cast<int>(w * 0.5f) - 28, static_cast<int>(headY) + 90, 56, 70, skin);
    c.ellipse(w * 0.5f, headY, 105, 125, skin);
    c.ellipse(w * 0.5f, headY - 80.0f, 112, 62, f.hair);
    c.ellipse(w * 0.5f - 95.0f, headY - 20.0f, 26, 70, f.hair);
    c.ellipse(w * 0.5f + 95.0f, headY - 20.0f, 26, 70, f.hair);
    const bool closedEyes = mood == "smile" || mood == "laugh";
    for (int side = -1; side <= 1; side += 2) {
        const float ex = w * 0.5f + static_cast<float>(side) * 38.0f;
        if (closedEyes) c.roundedRect(ex - 14, headY + 8, 28, 5, 2, {40, 30, 30});
        else c.ellipse(ex, headY + 10.0f, 9, mood == "surprised" ? 15 : 11, {40, 30, 30});
    }
    if (mood == "laugh" || mood == "surprised") {
        c.ellipse(w * 0.5f, headY + 65.0f, 20, 14, {160, 60, 60});
    } else if (mood == "smile" || mood == "shy") {
        // A crescent: the mouth with its upper half covered by the face again.
        c.ellipse(w * 0.5f, headY + 60.0f, 26, 14, {170, 80, 80});
        c.ellipse(w * 0.5f, headY + 53.0f, 30, 12, skin);
    } else {
        c.roundedRect(w * 0.5f - 22, headY + 60, 44, 6, 3, {170, 80, 80});
    }
    if (mood == "shy") {
        c.ellipse(w * 0.5f - 60, headY + 40, 20, 10, {240, 150, 150, 160});
        c.ellipse(w * 0.5f + 60, headY + 40, 20, 10, {240, 150, 150, 160});
    }
    if (!tagged)
        return;
    c.label(fonts, std::to_string(id), 64, c.width() / 2, 560, Align::Centre);
    c.label(fonts, std::string(f.name) + (mood.empty() ? "" : " · " + mood), 30, c.width() / 2, 660, Align::Centre);
}

std::string encodeOpaque(const Canvas& c) {
    const auto rgb = c.rgb();
    return encodePng(c.width(), c.height(), 3, rgb);
}

std::string paintBackground(FontSet& fonts, int id) {
    Canvas c(kBackgroundWidth, kBackgroundHeight, {0, 0, 0, 255});
    std::string caption;
    if (id == -1) {
        paintStarfall(c);
        caption = "Gallery · SoreiRow3Col4 · starfall";
    } else if (const GalleryUnlockRow* row = findGalleryUnlock(id)) {
        paintGallery(c, id, row->firstKey);
        caption = "Gallery · " + std::string(row->firstKey);
        if (!row->secondKey.empty()) caption += " + " + std::string(row->secondKey);
    } else {
        paintPlace(c, id);
        caption = placeName(id);
    }
    c.label(fonts, std::to_string(id), 72, 40, 30);
    c.label(fonts, caption, 30, 40, 130);
    return encodeOpaque(c);
}

std::string paintPortraitPng(FontSet& fonts, int id) {
    Canvas c(kPortraitWidth, kPortraitHeight);
    paintPortrait(c, fonts, id);
    return encodePng(c.width(), c.height(), 4, c.rgba());
}

// --- menu artwork ------------------------------------------------------------------

const std::vector<std::string_view> kMenuArt = {
    "splash", "menu_background", "season_background", "character_background", "story_background",
    "chapters_background", "gallery_background", "gallery_locked", "ending", "coming_soon",
    "player_name_background", "settings_background", "help_background", "button", "button_pressed",
    "card_sorei", "card_tomaru", "card_yorito", "card_nagimori", "card_hirune", "card_mizuha",
};

std::string paintMenuArt(FontSet& fonts, std::string_view name) {
    if (name == "button" || name == "button_pressed") {
        Canvas c(480, 120);
        const bool pressed = name == "button_pressed";
        c.roundedRect(4, 4, 472, 112, 40, pressed ? Colour{200, 120, 50, 255} : Colour{250, 170, 80, 255});
        c.roundedRect(12, 10, 456, 50, 30, Colour{255, 255, 255, pressed ? std::uint8_t(30) : std::uint8_t(70)});
        return encodePng(c.width(), c.height(), 4, c.rgba());
    }
    if (name == "gallery_locked") {
        Canvas c(320, 180, {60, 60, 75, 255});
        c.roundedRect(130, 80, 60, 50, 8, {200, 200, 210});
        c.ellipse(160, 78, 22, 26, {200, 200, 210});
        c.ellipse(160, 78, 12, 16, {60, 60, 75});
        c.text(fonts, "locked", 22, 160, 140, {220, 220, 230}, Align::Centre);
        return encodeOpaque(c);
    }
    if (name.starts_with("card_")) {
        static const std::map<std::string_view, int> kCardPortrait{
            {"card_sorei", 2002}, {"card_tomaru", 2102}, {"card_yorito", 2202},
            {"card_nagimori", 2302}, {"card_hirune", 2402}, {"card_mizuha", 2502}};
        Canvas c(kPortraitWidth, kPortraitHeight);
        std::string mood;
        const Figure f = figureOf(kCardPortrait.at(name), mood);
        c.verticalGradient(mix(f.clothes, {255, 255, 255, 255}, 0.6f), f.clothes);
        // The menu writes the character's name under the card itself.
        paintPortrait(c, fonts, kCardPortrait.at(name), false);
        return encodeOpaque(c);
    }
    Canvas c(kBackgroundWidth, kBackgroundHeight, {0, 0, 0, 255});
    if (name == "splash") {
        paintPlace(c, 1009);
        c.text(fonts, "Lanterns of Umikaze", 84, 640, 280, {255, 240, 200}, Align::Centre);
    } else if (name == "menu_background") {
        paintPlace(c, 1008);
        c.text(fonts, "Lanterns of Umikaze", 72, 640, 80, {255, 250, 235}, Align::Centre);
    } else if (name == "season_background") {
        paintPlace(c, 1001);
    } else if (name == "character_background") {
        paintPlace(c, 1013);
    } else if (name == "story_background" || name == "chapters_background") {
        paintPlace(c, name == "story_background" ? 1002 : 1006);
    } else if (name == "gallery_background") {
        paintPlace(c, 1010);
    } else if (name == "ending") {
        paintPlace(c, 1008);
        c.text(fonts, "Thank you for reading", 64, 640, 300, {255, 250, 235}, Align::Centre);
    } else if (name == "coming_soon") {
        paintPlace(c, 1011);
        c.text(fonts, "Coming soon", 80, 640, 290, {60, 60, 70}, Align::Centre);
    } else {
        paintPlace(c, name == "help_background" ? 1003 : name == "settings_background" ? 1012 : 1005);
    }
    // Menu art carries no name tag: buttons sit in its corners, and unlike the story's
    // pictures it never needs telling apart in a screenshot.
    return encodeOpaque(c);
}

} // namespace

PictureIds picturesNamedBy(const StorySet& story) {
    std::set<int> backgrounds, portraits;
    for (const auto& chapter : story.chapters)
        for (const auto& series : chapter.series) {
            if (series.backgroundImageID != 0) backgrounds.insert(series.backgroundImageID);
            for (const auto& scene : series.scenes) {
                if (scene.backgroundImageID != 0) backgrounds.insert(scene.backgroundImageID);
                for (int id : {scene.stageLeftPos.imageID, scene.stageRightPos.imageID, scene.stageCenterPos.imageID})
                    if (id != 0) portraits.insert(id);
            }
        }
    return {{backgrounds.begin(), backgrounds.end()}, {portraits.begin(), portraits.end()}};
}

const std::vector<std::string_view>& menuArtNames() { return kMenuArt; }

void writePictures(const ContentWriter& out, const StorySet& story) {
    const PictureIds ids = picturesNamedBy(story);
    struct Job {
        std::string name;
        int id;
        bool portrait;
    };
    std::vector<Job> jobs;
    for (int id : ids.backgrounds) jobs.push_back({"Sprite" + std::to_string(id) + ".png", id, false});
    for (int id : ids.portraits) jobs.push_back({"Sprite" + std::to_string(id) + ".png", id, true});

    // Pictures are independent, so they are painted on a few threads; each thread has
    // its own fonts, and the archive is put together in the fixed job order.
    const unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::string> encoded(jobs.size());
    std::vector<std::future<void>> running;
    for (unsigned w = 0; w < workers; ++w)
        running.push_back(std::async(std::launch::async, [&, w] {
            FontSet fonts(contentFontPath());
            for (std::size_t i = w; i < jobs.size(); i += workers)
                encoded[i] = jobs[i].portrait ? paintPortraitPng(fonts, jobs[i].id) : paintBackground(fonts, jobs[i].id);
        }));
    for (auto& r : running) r.get();

    ZipWriter zip;
    for (std::size_t i = 0; i < jobs.size(); ++i) zip.add(jobs[i].name, std::move(encoded[i]));
    out.write("StreamingAssets/AssetBundles/sprite_assets", zip.finish());

    FontSet fonts(contentFontPath());
    out.removeMatching("Resources/Art", "", ".png");
    for (std::string_view name : kMenuArt)
        out.write("Resources/Art/" + std::string(name) + ".png", paintMenuArt(fonts, name));
}

} // namespace novel::content
