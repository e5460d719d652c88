/*
 * Opens the media plug-in once and keeps the outcome, success or failure, for later calls.
 */
#include "engine/platform/media_plugin.h"

#include "engine/platform/plugin.h"

namespace engine {

const MediaPlugin* mediaPlugin(const std::string** error)
{
    static std::string why;
    static const auto* plugin = []() -> const MediaPlugin* {
        auto opened = openPlugin("novel-media.so", "novel_media_plugin");
        if (!opened) {
            why = opened.error().describe();
            return nullptr;
        }
        return static_cast<const MediaPlugin*>(*opened);
    }();
    // Points at a static string, so it stays valid; empty on success.
    if (error)
        *error = &why;
    return plugin;
}

} // namespace engine
