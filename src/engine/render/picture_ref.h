#pragma once
// A shared reference to a decoded picture (see picture.h); cheap to pass around.
#include <memory>

namespace engine {
class Picture;
using PictureRef = std::shared_ptr<const Picture>;
} // namespace engine
