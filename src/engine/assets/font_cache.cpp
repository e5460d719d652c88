#include "engine/assets/font_cache.h"

#include "engine/core/debug_log.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <string>

namespace engine {

namespace {

// The font library and the fonts opened so far, closed when the program ends.
struct Fonts {
    bool started = false;
    bool failed = false;
    std::map<int, TTF_Font*> bySize;

    Fonts()
    {
        started = TTF_Init() == 0;
        if (!started)
            DebugLog::log(std::string("Font library could not start: ") + TTF_GetError());
    }
    ~Fonts()
    {
        for (auto& [size, font] : bySize)
            TTF_CloseFont(font);
        if (started)
            TTF_Quit();
    }
};

} // namespace

TTF_Font* FontCache::font(int pixelSize)
{
    static Fonts fonts;
    if (fonts.failed || !fonts.started)
        return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 512);
    if (auto found = fonts.bySize.find(pixelSize); found != fonts.bySize.end())
        return found->second;
    TTF_Font* font = TTF_OpenFont(NOVEL_FONT_PATH, pixelSize);
    if (!font) {
        fonts.failed = true;
        DebugLog::log(std::string("Font could not be opened: ") + NOVEL_FONT_PATH + " (" + TTF_GetError() + ")");
        return nullptr;
    }
    fonts.bySize.emplace(pixelSize, font);
    return font;
}

bool FontCache::available() { return font(16) != nullptr; }

} // namespace engine
