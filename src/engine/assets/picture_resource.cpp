#include "engine/assets/picture_resource.h"

#include "engine/assets/resources.h"
#include "engine/core/debug_log.h"
#include "engine/render/picture.h"

#include <map>
#include <string>

namespace engine {

PictureRef loadPictureResource(std::string_view path)
{
    // Keyed by the resource folder too, so a new content root reads its own files.
    static std::map<std::string, PictureRef, std::less<>> cache;
    std::string key = Resources::resourcesFolder().string() + '\n' + std::string(path);
    if (auto found = cache.find(key); found != cache.end())
        return found->second;
    PictureRef picture;
    if (auto file = Resources::loadBytes(path, {".png"}))
        picture = readPng(path, std::move(file->bytes), file->name);
    else
        DebugLog::log("Picture resource not found: " + std::string(path));
    cache.emplace(std::move(key), picture);
    return picture;
}

} // namespace engine
