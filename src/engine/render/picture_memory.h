#pragma once
// One budget for what decoded pictures hold in memory: their pixels while decoded and
// the renderers' textures made from them. Pictures keep their PNG bytes, so pixels
// can be dropped and decoded again; a renderer drops the textures shown least recently
// once the total passes the budget, never one it is showing.
#include <cstddef>

namespace engine::PictureMemory {

inline constexpr std::size_t kDefaultBudgetBytes = std::size_t(48) << 20;

std::size_t budget();
void setBudget(std::size_t bytes);
// Bytes held now, and the most held at once since the last reset.
std::size_t used();
std::size_t peak();
void resetPeak();
bool overBudget();

// Called by whoever takes or gives back pixel memory.
void take(std::size_t bytes);
void give(std::size_t bytes);

} // namespace engine::PictureMemory
