#pragma once
// The entry points that depend on the render backends: the window and the offscreen renderer.
#include "app/game_host.h"
#include "app/play_start.h"
#include "app/terminal_front_end.h"
#include "engine/render/render_backend.h"

#include <memory>
#include <string>

namespace novel {

// Plays in a window until the player quits, or in the terminal (as `terminal` says)
// when no display can be opened; the exit status.
int playInWindow(const HostOptions& options, bool fullscreen, const PlayStart& start = {},
                 TerminalChoice terminal = {});
// The headless backend, or with `render` an offscreen one whose screenshots work.
std::unique_ptr<engine::RenderBackend> makeHeadlessBackend(engine::Engine& engine, bool render);

} // namespace novel
