/*
 * Answers a screenshot request with a log line naming the file and false, without opening the
 * file.
 */
#include "engine/render/headless/headless_backend.h"

#include "engine/core/debug_log.h"

namespace engine {

bool HeadlessBackend::screenshot(const std::filesystem::path& file)
{
    DebugLog::log("Screenshot " + file.string() + " not written: nothing is drawn headless without --render");
    return false;
}

} // namespace engine
