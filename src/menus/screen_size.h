#pragma once
// The visible width and height of the view in world units, through the main camera
// (which is centred on the world origin). Zero without a camera.
namespace novel {

class ScreenSize {
public:
    static float GetScreenToWorldHeight();
    static float GetScreenToWorldWidth();
};

} // namespace novel
