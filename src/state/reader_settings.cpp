/*
 * Carries the fullscreen and self-voicing preferences to the engine and stores each change made
 * through the setters; the whole-lines switch is a plain flag that is not stored.
 */
#include "state/reader_settings.h"

#include "engine/core/engine.h"
#include "engine/platform/speech.h"
#include "state/pref_access.h"

namespace novel {

namespace {
bool gLinesShownWhole = false;
}

void applyReaderSettings(engine::Engine& engine)
{
    // A stored 0 makes no call, so the window keeps the mode it has.
    if (pref::get<PrefKey::Fullscreen>() != 0)
        engine.setFullscreen(true);
    engine::Speech::setEnabled(pref::get<PrefKey::SelfVoicing>() != 0);
}

void setFullscreen(engine::Engine& engine, bool on)
{
    engine.setFullscreen(on);
    pref::set<PrefKey::Fullscreen>(on ? 1 : 0);
}

void toggleFullscreen(engine::Engine& engine) { setFullscreen(engine, !engine.fullscreen()); }

void setSelfVoicing(bool on)
{
    engine::Speech::setEnabled(on);
    pref::set<PrefKey::SelfVoicing>(on ? 1 : 0);
    // Spoken after enabling, so speech is already switched on for this line.
    if (on)
        engine::Speech::say(engine::Speech::available() ? "Reading aloud" : "Speech is unavailable");
}

void setLinesShownWhole(bool on) { gLinesShownWhole = on; }

bool linesShownWhole() { return gLinesShownWhole; }

} // namespace novel
