#pragma once
// NOVEL_CHECK: a condition whose failure would be undefined behaviour further on (the
// wrong side of a Result read, a decoder used that never loaded, a picture whose bytes
// do not match its size). Unlike assert it holds in every build: it prints the
// condition, what the caller must do and where, then aborts. Header-only, so that the
// service, which links nothing of the engine, can use Result too.
#include <cstdio>
#include <cstdlib>

namespace engine {

[[noreturn]] inline void checkFailed(const char* condition, const char* message, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: check failed: %s: %s\n", file, line, condition, message);
    std::fflush(stderr);
    std::abort();
}

} // namespace engine

#define NOVEL_CHECK(condition, message)                                                                                \
    ((condition) ? void(0) : ::engine::checkFailed(#condition, message, __FILE__, __LINE__))
