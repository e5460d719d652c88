// `novel-game`: the game and its tools in one program (the window, the headless
// runner, lint and graph); `novel` runs it.
#include "app/command_line.h"
#include "engine/core/guarded_main.h"

#include <string_view>
#include <vector>

namespace {

int run(int argc, char** argv)
{
    // `novel` with no subcommand plays.
    if (argc < 2 || argv[1][0] == '-') {
        std::string_view first = argc >= 2 ? std::string_view(argv[1]) : std::string_view();
        bool ownOption = first == "--help" || first == "-h" || first == "--version";
        if (!ownOption) {
            static char play[] = "play";
            std::vector<char*> args(argv, argv + argc);
            args.insert(args.begin() + 1, play);
            return novel::runCommandLine(int(args.size()), args.data());
        }
    }
    return novel::runCommandLine(argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    return engine::guardedMain("novel", [&] { return run(argc, argv); });
}
