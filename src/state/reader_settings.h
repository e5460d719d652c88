#pragma once
// The reader's settings that act at once as well as being stored: the whole screen
// and reading aloud. Keys, toggles and the play screen all change them through here,
// so the store and what the game does never disagree.
namespace engine {
class Engine;
}

namespace novel {

// Applies the stored settings (at start).
void applyReaderSettings(engine::Engine& engine);
void setFullscreen(engine::Engine& engine, bool on);
void toggleFullscreen(engine::Engine& engine);
// Reading aloud on or off; switching on says so (or that speech is unavailable).
void setSelfVoicing(bool on);
// Lines shown whole as they start instead of typed out, for this run only (the
// terminal's --no-typing); the stored text speed is left as it is.
void setLinesShownWhole(bool on);
bool linesShownWhole();

} // namespace novel
