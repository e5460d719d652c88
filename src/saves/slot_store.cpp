/*
 * Keeps save slots as keys in a preference store, behind static calls that share one process-wide
 * State. open() replaces that State and picks the store: the file, memory alone, or a memory copy
 * of a file that can't be written. Reads turn a missing or unreadable value into a status or an
 * empty result, while writes go out as one set of changes or fail with a reason. A deletion leaves
 * its time behind, which the cloud merge compares with a download's save time.
 */
#include "saves/slot_store.h"

#include "engine/core/debug_log.h"
#include "engine/prefs/corrupt_store.h"
#include "engine/prefs/memory_prefs_store.h"
#include "engine/prefs/sqlite_prefs_store.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <system_error>

namespace novel {

namespace {

// Usable as it stands, before open() and after close(): an empty memory store under the id of an
// empty path. An empty `notSaving` means that writes are let through.
struct State {
    std::unique_ptr<engine::PrefsStore> store = std::make_unique<engine::MemoryPrefsStore>();
    std::string contentId = contentIdOf({});
    std::string contentFolder;
    std::string notSaving;
};

State& state()
{
    static State s;
    return s;
}

// For slot 7 the keys are "<id>/7", "<id>/7/thumbnail" and "<id>/7/removed". Saves already on disk
// are found by these names, so a change here would make them show as empty.
std::string recordKey(int slot) { return state().contentId + "/" + std::to_string(slot); }
std::string thumbnailKey(int slot) { return recordKey(slot) + "/thumbnail"; }
std::string removedKey(int slot) { return recordKey(slot) + "/removed"; }

// In whole seconds, because the merge compares a deletion's time with a record's `savedAt`.
std::int64_t now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string reasonFor(engine::StoreProblem problem)
{
    switch (problem) {
    case engine::StoreProblem::ReadOnly:
        return "the data folder is read-only";
    case engine::StoreProblem::Full:
        return "the disk is full";
    default:
        return "the save file cannot be written";
    }
}

engine::Failure<engine::Error> notSaved(const std::string& why) { return engine::fail(engine::Error {why, "saves"}); }

} // namespace

std::string contentIdOf(const std::filesystem::path& contentFolder)
{
    std::error_code ec;
    // Two ways of writing one folder, such as a relative and a full path, give the same id. The
    // folder need not exist, and on an error the path is hashed as given.
    std::filesystem::path canonical = std::filesystem::weakly_canonical(contentFolder, ec);
    const std::string text = (ec ? contentFolder : canonical).string();
    // FNV-1a, 64 bits: stable across builds and machines, unlike std::hash.
    std::uint64_t hash = 14695981039346656037ull;
    // Read as unsigned: a signed char would extend its sign into the upper bits for bytes above
    // 127 and give another id.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // 16 hex digits, padded with zeros, and the closing null.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

void SlotStore::open(const std::optional<std::filesystem::path>& dataFolder, const std::filesystem::path& contentFolder)
{
    State& s = state();
    // Lets go of the former store before the file is opened, and clears an old `notSaving` so that
    // it can't block the new store.
    s = State {};
    s.contentId = contentIdOf(contentFolder);
    s.contentFolder = contentFolder.string();
    // The memory store stays and `notSaving` is empty, so saving works but lasts only until
    // close(), the next open() or the end of the process.
    if (!dataFolder)
        return;
    const auto file = *dataFolder / kFileName;
    auto opened = engine::SqlitePrefsStore::open(file);
    // Just a file that isn't a store is moved away. One that fails for another reason, such as
    // being read-only, stays in place, since its slots may still be readable.
    if (!opened.ok() && opened.error().kind == engine::SqlitePrefsStore::OpenFailure::NotAStore) {
        auto aside = engine::moveCorruptStoreAside(file);
        engine::DebugLog::log("Save file " + file.string() + " is not readable (" + opened.error().what + "); " +
                              (aside.ok() ? "kept aside as " + aside.value().filename().string() + ", "
                                          : "it could not be kept aside, ") +
                              "starting with no saves");
        // Tried again only once the bad file is out of the way; the second result then decides
        // below, like a first one.
        if (aside.ok())
            opened = engine::SqlitePrefsStore::open(file);
    }
    if (opened.ok()) {
        s.store = std::move(opened).value();
        return;
    }
    // The slots that can still be read are shown; saving says why it cannot.
    s.notSaving = reasonFor(opened.error().problem);
    // The copy serves reads only: write() and remove() stop at `notSaving`, so it can't drift from
    // the file.
    s.store = std::make_unique<engine::MemoryPrefsStore>(engine::SqlitePrefsStore::readAll(file));
    engine::DebugLog::log("Save file " + file.string() + " cannot be written (" + opened.error().what + ")");
}

void SlotStore::close() { state() = State {}; }

SlotState SlotStore::read(int slot)
{
    SlotState out;
    // A number outside 1 to 42 reads as Empty, just like a slot with no record.
    if (!slots::valid(slot))
        return out;
    auto value = state().store->get(recordKey(slot));
    if (!value)
        return out;
    if (value->kind != engine::PrefKind::Text) {
        out.status = SlotStatus::Damaged;
        out.problem = "the save is not a record";
        return out;
    }
    auto record = readSaveRecord(value->text);
    if (!record.ok()) {
        out.status = SlotStatus::Damaged;
        out.problem = record.error().what;
        return out;
    }
    out.status = SlotStatus::Used;
    out.record = std::move(record).value();
    return out;
}

std::vector<std::byte> SlotStore::thumbnail(int slot)
{
    if (!slots::valid(slot))
        return {};
    auto value = state().store->get(thumbnailKey(slot));
    if (!value || value->kind != engine::PrefKind::Text)
        return {};
    const auto* bytes = reinterpret_cast<const std::byte*>(value->text.data());
    // The picture's bytes are kept in a text value and copied out by length, so zero bytes inside
    // the PNG don't cut it short.
    return {bytes, bytes + value->text.size()};
}

engine::Result<void, engine::Error> SlotStore::write(int slot, const SaveRecord& record,
                                                     std::span<const std::byte> thumbnail)
{
    State& s = state();
    if (!slots::valid(slot))
        return notSaved("there is no slot " + std::to_string(slot));
    if (!s.notSaving.empty())
        return notSaved(s.notSaving);
    engine::PrefChanges changes;
    changes.writes.emplace_back(recordKey(slot), engine::PrefValue::ofText(writeSaveRecord(record)));
    // Without a new thumbnail the old one is deleted, or the slot would show the former save's
    // picture beside the new record.
    changes.writes.emplace_back(
        thumbnailKey(slot),
        thumbnail.empty()
            ? engine::PrefValue::deleted()
            : engine::PrefValue::ofText({reinterpret_cast<const char*>(thumbnail.data()), thumbnail.size()}));
    // A new save ends the deletion; the mark goes in the same set of changes as the record.
    changes.writes.emplace_back(removedKey(slot), engine::PrefValue::deleted());
    // Which folder the slots came from, for whoever opens the file by hand.
    changes.writes.emplace_back(s.contentId, engine::PrefValue::ofText(s.contentFolder));
    if (auto applied = s.store->apply(changes); !applied.ok())
        return notSaved(reasonFor(applied.error().problem) + " (" + applied.error().what + ")");
    return {};
}

engine::Result<void, engine::Error> SlotStore::remove(int slot)
{
    State& s = state();
    if (!s.notSaving.empty())
        return notSaved(s.notSaving);
    engine::PrefChanges changes;
    changes.writes.emplace_back(recordKey(slot), engine::PrefValue::deleted());
    changes.writes.emplace_back(thumbnailKey(slot), engine::PrefValue::deleted());
    // The mark replaces the record in one step, so the slot is never left deleted without the time
    // that keeps an older cloud copy out.
    changes.writes.emplace_back(removedKey(slot), engine::PrefValue::ofText(std::to_string(now())));
    if (auto applied = s.store->apply(changes); !applied.ok())
        return notSaved(reasonFor(applied.error().problem) + " (" + applied.error().what + ")");
    return {};
}

std::string SlotStore::recordText(int slot)
{
    if (!slots::valid(slot))
        return {};
    auto value = state().store->get(recordKey(slot));
    // The text isn't parsed here, so a damaged record that is still text comes back as it is.
    return value && value->kind == engine::PrefKind::Text ? value->text : std::string();
}

std::int64_t SlotStore::removedAt(int slot)
{
    if (!slots::valid(slot))
        return 0;
    auto value = state().store->get(removedKey(slot));
    if (!value || value->kind != engine::PrefKind::Text)
        return 0;
    // stoll throws on text without a leading number and on one out of range; both count as no
    // deletion.
    try {
        return std::stoll(value->text);
    } catch (const std::exception&) {
        return 0;
    }
}

engine::Result<void, engine::Error> SlotStore::writeFromCloud(int slot, std::string_view recordText)
{
    // Checked before anything is written, so a text that doesn't read leaves the slot as it was.
    // The parsed record is what gets stored, through write(), which also removes the slot's old
    // thumbnail and deletion mark.
    auto record = readSaveRecord(recordText);
    if (!record.ok())
        return notSaved(record.error().what);
    return write(slot, record.value(), {});
}

const std::string& SlotStore::contentId() { return state().contentId; }

const std::string& SlotStore::notSavingReason() { return state().notSaving; }

} // namespace novel
