/*
 * Reports a failed check on stderr and aborts, flushing first because abort() need not write out
 * buffered text.
 */
#include "engine/core/check.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void checkFailed(const char* condition, const char* message, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: check failed: %s: %s\n", file, line, condition, message);
    std::fflush(stderr);
    std::abort();
}

} // namespace engine
