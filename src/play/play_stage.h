#pragma once
// PlayStage: the play screen's pictures. The background is fitted to cover the view,
// and the three portrait places (PortraitSlot) are shown, swapped, scaled and placed
// by the stage arithmetic (stage_layout.h) for the current scene.
namespace novel {

class Game_PlayController;
struct PortraitSlot;
struct SlotScene;

class PlayStage {
public:
    explicit PlayStage(Game_PlayController& play) : m_play(play) {}

    void setBackground();
    // Fits the background once for each picture (run after every frame).
    void resizeBackground();
    // Shows, swaps, scales and places one portrait for the current scene.
    void setActor(PortraitSlot& slot);
    // The three portraits in their staging order: centre, right, left.
    void setActors();

private:
    void showActorPicture(PortraitSlot& slot, int imageId);
    void placeActor(PortraitSlot& slot, const SlotScene& wanted);

    Game_PlayController& m_play;
};

} // namespace novel
