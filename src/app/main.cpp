#include "app/command_line.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// `novel lint ...` is `novel-lint ...` when that program sits beside this one: it
// starts without loading the libraries a window needs. Returns only when it cannot
// be run; the lint then runs here.
void runLintProgram(int argc, char** argv)
{
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return;
    std::string program = (self.parent_path() / "novel-lint").string();
    if (::access(program.c_str(), X_OK) != 0)
        return;
    std::vector<char*> args {program.data()};
    args.insert(args.end(), argv + 2, argv + argc);
    args.push_back(nullptr);
    // The lint builds a tree about the size of the story files at once: the allocator
    // asking for huge pages faults it in a few hundred pieces instead of thousands.
    if (!std::getenv("GLIBC_TUNABLES"))
        ::setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 1);
    ::execv(program.c_str(), args.data());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::string_view(argv[1]) == "lint")
        runLintProgram(argc, argv);
    // `novel` with no subcommand plays.
    if (argc < 2 || argv[1][0] == '-') {
        bool help = argc >= 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h");
        if (!help) {
            static char play[] = "play";
            std::vector<char*> args(argv, argv + argc);
            args.insert(args.begin() + 1, play);
            return novel::runCommandLine(int(args.size()), args.data());
        }
    }
    return novel::runCommandLine(argc, argv);
}
