#include "engine/assets/font_cache.h"

#include "engine/core/debug_log.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <string>

namespace engine {

namespace {

bool started()
{
    static const bool ok = [] {
        if (TTF_Init() == 0)
            return true;
        DebugLog::log(std::string("Font library could not start: ") + TTF_GetError());
        return false;
    }();
    return ok;
}

} // namespace

TTF_Font* FontCache::font(int pixelSize)
{
    static std::map<int, TTF_Font*> fonts;
    static bool failed = false;
    if (failed || !started())
        return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 512);
    if (auto found = fonts.find(pixelSize); found != fonts.end())
        return found->second;
    TTF_Font* font = TTF_OpenFont(NOVEL_FONT_PATH, pixelSize);
    if (!font) {
        failed = true;
        DebugLog::log(std::string("Font could not be opened: ") + NOVEL_FONT_PATH + " (" + TTF_GetError() + ")");
        return nullptr;
    }
    fonts.emplace(pixelSize, font);
    return font;
}

bool FontCache::available() { return font(16) != nullptr; }

} // namespace engine
