/*
 * Runs a window host to its exit status, and makes one of two windowless backends.
 */
#include "app/play_window.h"

#include "app/window_host.h"
#include "engine/render/headless/headless_backend.h"
#include "engine/render/sdl/offscreen_backend.h"

namespace novel {

int playInWindow(const HostOptions& options, bool fullscreen, const PlayStart& start, TerminalChoice terminal)
{
    // The host is a temporary that lives until run() returns.
    return WindowHost(options, fullscreen, start, windowMeasureFromEnvironment(), terminal).run();
}

// The choice rests on `render` alone, and the caller owns the result.
std::unique_ptr<engine::RenderBackend> makeHeadlessBackend(engine::Engine&, bool render)
{
    if (render)
        return std::make_unique<engine::OffscreenBackend>();
    return std::make_unique<engine::HeadlessBackend>();
}

} // namespace novel
