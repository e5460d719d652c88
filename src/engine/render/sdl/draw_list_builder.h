#pragma once
// Turns the engine's object tree into the frame's draw list: the main camera's
// background, world sprites (sorting order, then tree order), then every canvas in
// draw order with its elements in tree order. Reads the tree only; no drawing library.
#include "engine/render/sdl/draw_list.h"

namespace engine {

class Engine;

DrawList buildDrawList(Engine& engine);
// Appends a name plate (dark box, light text) over the top-left corner of every named
// picture the list paints, painted last so nothing covers it.
void addPictureNames(DrawList& list);

} // namespace engine
