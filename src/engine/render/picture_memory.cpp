#include "engine/render/picture_memory.h"

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace engine::PictureMemory {

namespace {
// Touched only on the main thread, where pictures are decoded and drawn.
std::size_t g_budget = kDefaultBudgetBytes;
std::size_t g_used = 0;
std::size_t g_peak = 0;
} // namespace

std::size_t budget() { return g_budget; }
void setBudget(std::size_t bytes) { g_budget = bytes; }
std::size_t used() { return g_used; }
std::size_t peak() { return g_peak; }
void resetPeak() { g_peak = g_used; }
bool overBudget() { return g_used > g_budget; }

void take(std::size_t bytes)
{
#ifdef __GLIBC__
    // Pixel blocks come and go by the megabyte. The allocator's default raises its
    // mapping threshold to the largest block freed, after which such blocks come from
    // the heap, whose holes are never given back: past this size each block is
    // mapped on its own and returned when freed.
    static const bool mappedAlone = mallopt(M_MMAP_THRESHOLD, 256 * 1024) != 0;
    (void)mappedAlone;
#endif
    g_used += bytes;
    g_peak = std::max(g_peak, g_used);
}

void give(std::size_t bytes) { g_used -= std::min(bytes, g_used); }

} // namespace engine::PictureMemory
