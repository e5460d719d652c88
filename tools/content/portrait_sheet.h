// A sheet of every portrait and expression, named, for the docs and for a painter who
// wants to see the whole cast side by side: `novel-content --portrait-sheet FILE.png`.
#pragma once

#include <filesystem>

namespace novel::content {

void writePortraitSheet(const std::filesystem::path& file);

} // namespace novel::content
