#include "app/play_window.h"

#include "app/headless_runner.h"
#include "engine/render/headless/headless_backend.h"

#include <iostream>

namespace novel {

int playInWindow(const HostOptions& options, bool fullscreen)
{
    (void)fullscreen;
    std::cerr << "novel: the window is not built yet; running the first scene headless for one second\n";
    GameHost host(options);
    engine::HeadlessBackend backend;
    host.engine().setBackend(&backend);
    HeadlessRunner runner(host, std::cout, {});
    ScriptCommand second;
    second.verb = ScriptVerb::Wait;
    second.number = 1;
    int status = runner.run({second});
    host.engine().setBackend(nullptr);
    return status;
}

std::unique_ptr<engine::RenderBackend> makeHeadlessBackend(engine::Engine&, bool render)
{
    if (render)
        std::cerr << "novel: --render is not available yet; screenshots will not be written\n";
    return std::make_unique<engine::HeadlessBackend>();
}

} // namespace novel
