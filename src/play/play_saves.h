#pragma once
// PlaySaves: the play screen's side of the save slots. It is what a save holds while the
// screen runs (the line on screen, the points, an armed forced jump, the music, the log
// and the lines to step back to), takes a loaded slot back when the screen starts, opens
// the Save and Load screens from the in-play menu, answers the quick keys (F6 saves, F9
// loads the newest quick save) and makes the automatic save at each chapter's start.
#include "saves/save_slots.h"

#include <optional>

namespace novel {

class Game_PlayController;
class SlotScreen;

class PlaySaves final : public PlaySaveSource {
public:
    explicit PlaySaves(Game_PlayController& play) : m_play(play) {}
    ~PlaySaves();

    // The very start of a visit: takes the slot being loaded, if any, so that a visit
    // that leaves at once (no player name, a chapter the story lacks) uses it up too.
    void takeLoad();
    // Before the first scene is shown: a loaded slot's log and lines.
    void begin();
    // Right after the first scene is shown: a loaded slot's forced jump and story end,
    // or the note that it was made with an older story.
    void afterFirstScene();
    // The screen is left.
    void end();
    // A scene was shown by reading on (a chapter's first scene is saved automatically).
    void sceneShown();
    void update();

    bool isOpen() const;
    // Escape: closes the question or the open slot screen; false when none is open.
    bool back();
    void openSave();
    void openLoad();
    void quickSave();
    void quickLoad();

    std::optional<SaveRecord> saveRecord() override;
    std::vector<engine::Object*> overlays() override;

    SlotScreen* saveScreen = nullptr;
    SlotScreen* loadScreen = nullptr;

private:
    void autoSave(bool withThumbnail);

    Game_PlayController& m_play;
    std::optional<SaveRecord> m_loaded; // the slot this visit started from
    bool m_outdated = false;
    std::optional<SaveRecord> m_autoRecord; // a chapter start waiting for its line to show
    int m_autoScene = 0;
};

} // namespace novel
