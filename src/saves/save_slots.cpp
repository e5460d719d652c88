#include "saves/save_slots.h"

#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "engine/core/event_stream.h"
#include "saves/slot_store.h"
#include "saves/slot_thumbnail.h"
#include "state/play_position.h"

#include <chrono>
#include <cstdint>
#include <utility>

namespace novel::save_slots {

namespace {

PlaySaveSource*& source()
{
    static PlaySaveSource* s = nullptr;
    return s;
}

std::optional<SaveRecord>& pending()
{
    static std::optional<SaveRecord> p;
    return p;
}

engine::Failure<engine::Error> refused(std::string what, int slot)
{
    return engine::fail(engine::Error {std::move(what), "slot " + std::to_string(slot)});
}

void emitSlotEvent(const char* kind, int slot, const SaveRecord& record)
{
    if (!engine::EventStream::active())
        return;
    engine::EventStream::emit({{"event", kind},
                               {"slot", slot},
                               {"chapter", record.chapterId},
                               {"series", record.seriesId},
                               {"scene", record.sceneId}});
}

// The slot of the range that is empty or else saved longest ago.
int oldestOf(int first, int count)
{
    int best = first;
    std::int64_t bestTime = INT64_MAX;
    for (int slot = first; slot < first + count; ++slot) {
        SlotState state = SlotStore::read(slot);
        if (state.status != SlotStatus::Used)
            return slot;
        if (state.record.savedAt < bestTime) {
            best = slot;
            bestTime = state.record.savedAt;
        }
    }
    return best;
}

} // namespace

void setPlaySource(PlaySaveSource* s) { source() = s; }

PlaySaveSource* playSource() { return source(); }

std::optional<Snapshot> snapshot(engine::Engine& engine)
{
    PlaySaveSource* play = source();
    if (!play)
        return std::nullopt;
    auto record = play->saveRecord();
    if (!record)
        return std::nullopt;
    Snapshot out {std::move(*record), captureThumbnail(engine, play->overlays())};
    return out;
}

engine::Result<void, engine::Error> save(int slot, Snapshot snapshot)
{
    if (!slots::valid(slot))
        return refused("there is no such slot", slot);
    snapshot.record.savedAt =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    if (auto written = SlotStore::write(slot, snapshot.record, snapshot.thumbnail); !written.ok()) {
        engine::DebugLog::log("Could not save slot " + std::to_string(slot) + ": " + written.error().what);
        return refused(written.error().what, slot);
    }
    engine::DebugLog::log("Saved slot " + std::to_string(slot));
    emitSlotEvent("saved", slot, snapshot.record);
    return {};
}

engine::Result<void, engine::Error> saveNow(engine::Engine& engine, int slot)
{
    auto taken = snapshot(engine);
    if (!taken)
        return refused("there is no play to save", slot);
    return save(slot, std::move(*taken));
}

int nextQuickSlot() { return oldestOf(slots::kFirstQuick, slots::kQuick); }

int nextAutoSlot() { return oldestOf(slots::kFirstAuto, slots::kAuto); }

int newestQuickSlot()
{
    int best = 0;
    std::int64_t bestTime = INT64_MIN;
    for (int slot = slots::kFirstQuick; slot < slots::kFirstAuto; ++slot) {
        SlotState state = SlotStore::read(slot);
        if (state.status == SlotStatus::Used && state.record.savedAt >= bestTime) {
            best = slot;
            bestTime = state.record.savedAt;
        }
    }
    return best;
}

engine::Result<void, engine::Error> load(engine::Engine& engine, int slot)
{
    SlotState state = SlotStore::read(slot);
    if (state.status == SlotStatus::Empty)
        return refused("the slot is empty", slot);
    if (state.status == SlotStatus::Damaged)
        return refused("the save is damaged: " + state.problem, slot);
    const SaveRecord& r = state.record;
    // One transaction: a game stopped here resumes from the old position or the loaded one.
    storeLoadedPlay({{r.chapterId, r.seriesId, r.sceneId}, r.points, r.pointChapters, r.pointStory, r.musicId});
    engine::DebugLog::log("Loading slot " + std::to_string(slot));
    emitSlotEvent("loaded", slot, r);
    pending() = r;
    engine.loadScene("Game_Play");
    return {};
}

std::optional<SaveRecord> takePendingLoad() { return std::exchange(pending(), std::nullopt); }

engine::Result<void, engine::Error> remove(int slot)
{
    if (auto removed = SlotStore::remove(slot); !removed.ok())
        return refused(removed.error().what, slot);
    engine::DebugLog::log("Deleted slot " + std::to_string(slot));
    if (engine::EventStream::active())
        engine::EventStream::emit({{"event", "deleted"}, {"slot", slot}});
    return {};
}

} // namespace novel::save_slots
