// `novel`: starts the program that does what was asked. It links nothing but the C and
// C++ runtime, so choosing costs no time: `novel lint` runs `novel-lint`, which maps
// a handful of libraries, and everything else runs `novel-game`, the game and its
// tools with the window, audio, movie and network libraries.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The folder this program was started from (its programs sit beside it).
std::string ownFolder()
{
    char path[4096];
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    std::string self(path, std::size_t(length));
    auto slash = self.rfind('/');
    return slash == std::string::npos ? "." : self.substr(0, slash);
}

} // namespace

int main(int argc, char** argv)
{
    bool lint = argc >= 2 && std::string_view(argv[1]) == "lint";
    std::string program = ownFolder() + (lint ? "/novel-lint" : "/novel-game");
    // The name it was called by stays the name in messages and usage.
    std::vector<char*> args {argv[0]};
    args.insert(args.end(), argv + (lint ? 2 : 1), argv + argc);
    args.push_back(nullptr);
    // The lint builds a tree about the size of the story files at once: the allocator
    // asking for huge pages faults it in a few hundred pieces instead of thousands.
    if (lint && !std::getenv("GLIBC_TUNABLES"))
        ::setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 1);
    ::execv(program.c_str(), args.data());
    std::fprintf(stderr, "novel: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
    return 1;
}
