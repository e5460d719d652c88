#pragma once
// A save's thumbnail: the view as it is now, some objects left out (the panel the save
// was made from), painted, shrunk and kept as PNG bytes.
#include <cstddef>
#include <vector>

namespace engine {
class Engine;
class Object;
} // namespace engine

namespace novel {

// Thumbnails are this wide; their height follows the view's shape.
inline constexpr int kThumbnailWidth = 320;

// Empty when nothing can be painted (headless without rendering) or it failed.
std::vector<std::byte> captureThumbnail(engine::Engine& engine, const std::vector<engine::Object*>& leftOut);

} // namespace novel
