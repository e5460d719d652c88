#pragma once
// The look every menu screen shares: dark translucent panels, light text, one accent.
// Sizes are canvas units at the 1080 reference height.
#include "engine/core/math.h"

namespace novel::menu_style {

inline constexpr engine::Color kPanel = engine::Color::rgb(14, 16, 32, 0.80f);
inline constexpr engine::Color kButton = engine::Color::rgb(34, 40, 74, 0.94f);
inline constexpr engine::Color kButtonAccent = engine::Color::rgb(120, 78, 36, 0.96f);
inline constexpr engine::Color kText = engine::Color::rgb(244, 238, 226);
inline constexpr engine::Color kSubtleText = engine::Color::rgb(196, 192, 210);
inline constexpr engine::Color kGold = engine::Color::rgb(246, 206, 140);

// The part of the canvas every view shape shows whole: the canvas keeps its reference
// area in the view and grows past it on the longer side, so a screen laid out in this
// area is neither cut nor crowded at any shape, and needs no new layout on a resize.
inline constexpr engine::Vec2 kLayoutArea {1920, 1080};
// The layout area of a view taller than wide (tall_layout.h): 1080 across, so that text
// is drawn at the size it has on a wide view of the same pixel count.
inline constexpr engine::Vec2 kTallLayoutArea {1080, 1920};
// Where a tall screen's content starts: under the back button and the title beneath it.
inline constexpr float kTallTitleY = 150;
inline constexpr float kTallTop = 290;
// The smallest text of a tall view, so that it reads at a glance on a phone: 24 pixels
// at 720x1280.
inline constexpr int kTallMinTextSize = 36;

inline constexpr int kTitleSize = 56;
inline constexpr int kButtonTextSize = 40;
inline constexpr int kSmallTextSize = 36;

inline constexpr engine::Vec2 kButtonSize {560, 96};

} // namespace novel::menu_style
