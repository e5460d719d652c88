#include "engine/platform/media_plugin.h"

#include "engine/platform/plugin.h"

namespace engine {

const MediaPlugin* mediaPlugin(const std::string** error)
{
    static std::string why;
    static const auto* plugin =
        static_cast<const MediaPlugin*>(openPlugin("novel-media.so", "novel_media_plugin", why));
    if (error)
        *error = &why;
    return plugin;
}

} // namespace engine
