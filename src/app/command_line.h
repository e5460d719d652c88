#pragma once
// The `novel` command: play (the window), run --headless, lint, graph.
namespace novel {

int runCommandLine(int argc, char** argv);

} // namespace novel
