// The people of the demo drawn as portraits: each with a silhouette, hair, clothes and
// colours of their own, and the six expressions the story files name (calm, smile,
// laugh, thoughtful, surprised, shy), plus a few festival and ceremonial outfits.
#pragma once

#include "canvas.h"

#include <optional>
#include <string>
#include <vector>

namespace novel::content {

constexpr int kPortraitWidth = 480;
constexpr int kPortraitHeight = 960;

// Paints the portrait `id` on a transparent canvas of the portrait size; false when no
// one wears that id (the canvas is left empty).
bool paintPortrait(Canvas& c, int id);
// Who portrait `id` shows, with the expression ("Sorei, smiling"); nothing for an unknown id.
std::optional<std::string> portraitName(int id);
// Every portrait id there is, one person's expressions together, in the order of the cast.
std::vector<int> portraitIds();

} // namespace novel::content
