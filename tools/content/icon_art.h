// The game's desktop icon: a paper lantern glowing over the harbour at dusk, drawn at
// any square size so each hicolor size is sharp rather than scaled.
#pragma once

#include <string>

namespace novel::content {

// The icon as a PNG of size x size pixels (RGBA, transparent outside its rounded square).
std::string drawIconPng(int size);

// Writes DIR/hicolor/<n>x<n>/apps/novel.png for n = 64, 128 and 256.
void writeIcons(const std::string& dir);

} // namespace novel::content
