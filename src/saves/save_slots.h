#pragma once
// Saving play into a slot and loading it back, whoever asks: the Save and Load screens,
// the quick keys, the automatic save at a chapter's start and the headless `save N` /
// `load N`. The play screen makes itself the source of what a save holds while it
// runs; a load stores the position, the game points and the music as the play screen
// reads them, keeps the rest for the play screen to take when it starts, and switches
// to it.
//
// Events: {"event":"saved","slot":N,"chapter":..,"series":..,"scene":..} after a save,
// {"event":"loaded",...} the same after a load, {"event":"deleted","slot":N}.
#include "engine/core/error.h"
#include "engine/core/result.h"
#include "saves/save_record.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace engine {
class Engine;
class Object;
} // namespace engine

namespace novel {

// What the play screen gives a save.
class PlaySaveSource {
public:
    // The line on screen as a record (its time is set when saved); none when there is
    // no line to save (the chapter is over, or nothing is shown yet).
    virtual std::optional<SaveRecord> saveRecord() = 0;
    // What a thumbnail leaves out: the panels over the scene.
    virtual std::vector<engine::Object*> overlays() = 0;

protected:
    ~PlaySaveSource() = default;
};

namespace save_slots {

// The play screen while it runs (null: play cannot be saved now).
void setPlaySource(PlaySaveSource* source);
PlaySaveSource* playSource();

// The record and thumbnail a save of play would write now (a Save screen takes them
// when it opens, so that the thumbnail shows the scene without the screen over it).
struct Snapshot {
    SaveRecord record;
    std::vector<std::byte> thumbnail;
};
std::optional<Snapshot> snapshot(engine::Engine& engine);

engine::Result<void, engine::Error> save(int slot, Snapshot snapshot);
// Snapshot and save at once (the quick key, headless `save N`).
engine::Result<void, engine::Error> saveNow(engine::Engine& engine, int slot);
// The quick or automatic slot to write next: an empty one, else the oldest.
int nextQuickSlot();
int nextAutoSlot();

// Stores what the play screen reads at its start and switches to it.
engine::Result<void, engine::Error> load(engine::Engine& engine, int slot);
// The slot's record that the play screen being started is to restore, once.
std::optional<SaveRecord> takePendingLoad();
// The newest quick save, 0 when there is none.
int newestQuickSlot();

engine::Result<void, engine::Error> remove(int slot);

} // namespace save_slots
} // namespace novel
