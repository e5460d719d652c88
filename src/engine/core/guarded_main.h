#pragma once
// guardedMain: a program's main runs its work through this, so that an exception that
// escaped every handler ends the program with a message that names it and exit status
// 1, instead of an abort.
#include <cstdio>
#include <exception>
#include <string_view>

namespace engine {

template<class Work>
int guardedMain(std::string_view program, Work&& work) noexcept
{
    try {
        return work();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%.*s: stopped by an unexpected error: %s\n", int(program.size()), program.data(),
                     error.what());
    } catch (...) {
        std::fprintf(stderr, "%.*s: stopped by an unexpected error\n", int(program.size()), program.data());
    }
    return 1;
}

} // namespace engine
