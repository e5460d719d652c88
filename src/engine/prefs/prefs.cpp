// The process-wide preference front: picks the backend, checks writes, falls back to
// memory when the file fails, and tells the write listeners.
#include "engine/prefs/prefs.h"

#include "engine/core/debug_log.h"
#include "engine/prefs/corrupt_store.h"
#include "engine/prefs/memory_prefs_store.h"
#include "engine/prefs/sqlite_prefs_store.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace engine {

namespace {

struct PrefsState {
    // Where reads go: the file, or memory while the file cannot be written.
    std::unique_ptr<PrefsStore> store = std::make_unique<MemoryPrefsStore>();
    bool onFile = false;
    // False while play goes on from memory after the file could not be used.
    bool writesKept = true;
    // While writes are held in memory: the file connection to retry on (none when the
    // file could not be opened), what has changed since, and whether reopening it may
    // help (not for a file that is no store, or a folder path that is not a folder).
    std::unique_ptr<PrefsStore> fileStore;
    PrefChanges pending;
    bool mayReopen = false;
    std::string notSaving; // the player's words for why; empty while writes reach the file
    std::filesystem::path file;
    std::optional<std::filesystem::path> movedAside; // not told to the player yet
    std::vector<std::pair<int, Prefs::WriteListener>> listeners;
    int nextListener = 1;
};

PrefsState& state()
{
    static PrefsState instance;
    return instance;
}

// Keys may be long or binary: the log shows at most 64 bytes, escaped.
std::string describeKey(std::string_view key)
{
    std::string out = "\"";
    constexpr std::size_t shown = 64;
    for (std::size_t i = 0; i < key.size() && i < shown; ++i) {
        auto byte = static_cast<unsigned char>(key[i]);
        if (byte >= 0x20 && byte < 0x7f && byte != '"' && byte != '\\') {
            out += static_cast<char>(byte);
        } else {
            static constexpr char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    out += '"';
    if (key.size() > shown)
        out += " (" + std::to_string(key.size()) + " bytes)";
    return out;
}

std::optional<std::string> refusal(std::string_view key, const PrefValue& value)
{
    if (key.size() > Prefs::kMaxKeyBytes)
        return "the key is " + std::to_string(key.size()) + " bytes, more than the limit of " +
            std::to_string(Prefs::kMaxKeyBytes);
    if (value.kind == PrefKind::Text && value.text.size() > Prefs::kMaxTextBytes)
        return "the text is " + std::to_string(value.text.size()) + " bytes, more than the limit of " +
            std::to_string(Prefs::kMaxTextBytes);
    if (value.kind == PrefKind::Float && std::isnan(value.floatValue))
        return "the value is not a number";
    return std::nullopt;
}

void notify(std::string_view key, const PrefValue& value)
{
    // Copy: a listener may add or remove listeners, or write, while it runs.
    auto listeners = state().listeners;
    for (auto& [handle, listener] : listeners)
        listener(key, value);
}

// Which of the folder and the store's files cannot be written: a read-only store file
// in a writable folder is not a read-only folder, and the player is told which it is.
std::string readOnlyReason()
{
    const std::filesystem::path& file = state().file;
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    if (::access(folder.c_str(), W_OK) != 0)
        return "the data folder is read-only";
    for (const std::string suffix : {"", "-wal", "-shm"}) {
        std::filesystem::path path = file.string() + suffix;
        if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0)
            return "the store file " + path.filename().string() + " is read-only";
    }
    return "the data folder is read-only";
}

std::string playerReason(StoreProblem problem)
{
    switch (problem) {
    case StoreProblem::ReadOnly:
        return readOnlyReason();
    case StoreProblem::Full:
        return "the disk is full";
    default:
        return "the preference store cannot be written";
    }
}

void logNotSaving(const std::string& why)
{
    DebugLog::log("Preference store " + state().file.string() + " " + why +
                  "; progress is not being saved, play goes on from memory");
}

// Reads go to memory from now on; `fileStore` (possibly none) is what a later write
// retries on.
void goOnFromMemory(std::vector<std::pair<std::string, PrefValue>> values, std::unique_ptr<PrefsStore> fileStore,
                    StoreProblem problem, bool mayReopen)
{
    auto& s = state();
    s.store = std::make_unique<MemoryPrefsStore>(std::move(values));
    s.fileStore = std::move(fileStore);
    s.pending = {};
    s.mayReopen = mayReopen;
    s.onFile = false;
    s.writesKept = false;
    s.notSaving = playerReason(problem);
}

// After a failed write on the file: keep what can still be read, in memory, and the
// changes that did not land, for the next try.
void fileFailed(const StoreError& failure, const PrefChanges& unsaved)
{
    auto& s = state();
    logNotSaving("cannot be written (" + failure.what + ")");
    auto values = s.store->all();
    goOnFromMemory(std::move(values), std::move(s.store), failure.problem, false);
    s.pending = unsaved;
}

void remember(PrefChanges& pending, const PrefChanges& changes)
{
    if (changes.clearFirst)
        pending = {true, {}};
    for (const auto& change : changes.writes) {
        auto it = std::find_if(pending.writes.begin(), pending.writes.end(),
                               [&](const auto& held) { return held.first == change.first; });
        if (it == pending.writes.end())
            pending.writes.push_back(change);
        else
            it->second = change.second;
    }
}

// While writes are held in memory, every write tries to hand all of them to the file
// again (a full disk may have room by now); true once the file holds them.
bool retryFile()
{
    auto& s = state();
    if (!s.fileStore && s.mayReopen) {
        auto opened = SqlitePrefsStore::open(s.file);
        if (opened.ok())
            s.fileStore = std::move(opened).value();
        else
            s.notSaving = playerReason(opened.error().problem);
    }
    if (!s.fileStore)
        return false;
    auto result = s.fileStore->apply(s.pending);
    if (!result.ok()) {
        s.notSaving = playerReason(result.error().problem);
        return false;
    }
    s.store = std::move(s.fileStore);
    s.pending = {};
    s.onFile = true;
    s.writesKept = true;
    s.notSaving.clear();
    DebugLog::log("Preference store " + s.file.string() + " can be written again; progress is being saved");
    return true;
}

// Applies `changes` where reads go and, while play goes on from memory, keeps them for
// the file. True when the file holds them.
bool change(const PrefChanges& changes)
{
    auto& s = state();
    if (s.onFile) {
        if (auto result = s.store->apply(changes); !result.ok()) {
            fileFailed(result.error(), changes);
            static_cast<void>(s.store->apply(changes)); // now the copy in memory, which cannot fail
            return false;
        }
        return true;
    }
    static_cast<void>(s.store->apply(changes)); // a store in memory cannot fail
    if (s.writesKept)
        return true; // a store in memory by choice
    remember(s.pending, changes);
    return retryFile();
}

std::string ensureFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    auto status = std::filesystem::status(folder, ec);
    if (std::filesystem::exists(status))
        return std::filesystem::is_directory(status) ? std::string() : "its folder path is not a folder";
    if (folder.has_parent_path()) {
        std::filesystem::create_directories(folder.parent_path(), ec);
        if (ec)
            return "cannot create its folder: " + ec.message();
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return std::string("cannot create its folder: ") + std::strerror(errno);
    return {};
}

// True when the store holds exactly this value (a float bit for bit, so -0 still
// replaces 0).
bool holds(PrefsStore& store, std::string_view key, const PrefValue& value)
{
    auto held = store.get(key);
    if (!held || held->kind != value.kind)
        return false;
    switch (value.kind) {
    case PrefKind::Int:
        return held->intValue == value.intValue;
    case PrefKind::Float:
        return std::bit_cast<std::uint32_t>(held->floatValue) == std::bit_cast<std::uint32_t>(value.floatValue);
    case PrefKind::Text:
        return held->text == value.text;
    default:
        return false;
    }
}

bool write(const std::vector<std::pair<std::string_view, PrefValue>>& values)
{
    for (const auto& [key, value] : values)
        if (auto why = refusal(key, value)) {
            DebugLog::log("Preference write refused for key " + describeKey(key) + ": " + *why);
            return false;
        }
    auto& s = state();
    // Play saves its position after every scene, mostly with values the file holds
    // already: those need no transaction (a read is far cheaper than a commit). The
    // listeners still hear of every write.
    PrefChanges changes;
    for (const auto& [key, value] : values)
        if (!(s.onFile && holds(*s.store, key, value)))
            changes.writes.emplace_back(std::string(key), value);
    if (!changes.writes.empty())
        change(changes);
    for (const auto& [key, value] : values)
        notify(key, value);
    return s.writesKept;
}

bool write(std::string_view key, PrefValue value)
{
    // Moved in, not copied from a list: the read-scenes text is written at every scene.
    std::vector<std::pair<std::string_view, PrefValue>> values;
    values.emplace_back(key, std::move(value));
    return write(values);
}

template<typename Read>
auto read(std::string_view key, PrefKind kind, Read read)
{
    auto value = state().store->get(key);
    return read(value && value->kind == kind ? &*value : nullptr);
}

} // namespace

bool Prefs::open(const std::filesystem::path& dataFolder)
{
    close();
    auto& s = state();
    s.file = dataFolder / kStoreFileName;
    s.movedAside.reset();

    if (std::string error = ensureFolder(dataFolder); !error.empty()) {
        logNotSaving(error);
        goOnFromMemory({}, nullptr, StoreProblem::Other, false);
        return false;
    }

    auto opened = SqlitePrefsStore::open(s.file);
    if (!opened.ok() && opened.error().kind == SqlitePrefsStore::OpenFailure::NotAStore) {
        const std::string reason = opened.error().what;
        auto aside = moveCorruptStoreAside(s.file);
        if (!aside.ok()) {
            logNotSaving("is unreadable (" + reason + ") and cannot be moved aside (" + aside.error().what + ")");
            goOnFromMemory({}, nullptr, StoreProblem::Other, false);
            return false;
        }
        DebugLog::log("Preference store " + s.file.string() + " is unreadable (" + reason + "); moved it to " +
                      aside->string() + " and started a fresh store");
        s.movedAside = *aside;
        opened = SqlitePrefsStore::open(s.file);
    }
    if (!opened.ok()) {
        // A read-only folder or a full disk: the player's progress is still shown, and
        // every later write tries the file again.
        logNotSaving("cannot be used (" + opened.error().what + ")");
        std::error_code ec;
        goOnFromMemory(std::filesystem::is_regular_file(s.file, ec) ? SqlitePrefsStore::readAll(s.file)
                                                                    : std::vector<std::pair<std::string, PrefValue>> {},
                       nullptr, opened.error().problem,
                       opened.error().kind == SqlitePrefsStore::OpenFailure::Unavailable);
        return false;
    }
    s.store = std::move(opened).value();
    s.onFile = true;
    s.writesKept = true;
    return true;
}

void Prefs::openInMemory() { close(); }

void Prefs::close()
{
    auto& s = state();
    if (!s.writesKept && !retryFile() && (s.pending.clearFirst || !s.pending.writes.empty()))
        DebugLog::log("Preference store " + s.file.string() + ": " + std::to_string(s.pending.writes.size()) +
                      " changes could not be saved before closing (" + s.notSaving + ")");
    s.store = std::make_unique<MemoryPrefsStore>();
    s.fileStore.reset();
    s.pending = {};
    s.mayReopen = false;
    s.notSaving.clear();
    s.onFile = false;
    s.writesKept = true;
    s.file.clear();
}

int Prefs::getInt(std::string_view key, int fallback)
{
    return read(key, PrefKind::Int, [&](const PrefValue* v) { return v ? v->intValue : fallback; });
}

float Prefs::getFloat(std::string_view key, float fallback)
{
    return read(key, PrefKind::Float, [&](const PrefValue* v) { return v ? v->floatValue : fallback; });
}

std::string Prefs::getString(std::string_view key, std::string_view fallback)
{
    return read(key, PrefKind::Text, [&](const PrefValue* v) { return v ? v->text : std::string(fallback); });
}

bool Prefs::setInt(std::string_view key, int value) { return write(key, PrefValue::ofInt(value)); }
bool Prefs::setFloat(std::string_view key, float value) { return write(key, PrefValue::ofFloat(value)); }
bool Prefs::setString(std::string_view key, std::string_view value) { return write(key, PrefValue::ofText(value)); }

bool Prefs::hasKey(std::string_view key) { return state().store->get(key).has_value(); }

bool Prefs::setTogether(const std::vector<std::pair<std::string_view, PrefValue>>& values)
{
    for (const auto& [key, value] : values)
        if (value.kind == PrefKind::Deleted) {
            DebugLog::log("Preference write refused for key " + describeKey(key) + ": a removal is not a value");
            return false;
        }
    return write(values);
}

void Prefs::deleteKey(std::string_view key)
{
    if (!hasKey(key))
        return;
    change({false, {{std::string(key), PrefValue::deleted()}}});
    notify(key, PrefValue::deleted());
}

void Prefs::deleteAll()
{
    auto before = state().store->all();
    change({true, {}});
    for (auto& entry : before)
        notify(entry.first, PrefValue::deleted());
}

bool Prefs::save()
{
    auto& s = state();
    if (!s.writesKept)
        return retryFile() && save();
    if (auto result = s.store->sync(); !result.ok()) {
        DebugLog::log("Preference store " + s.file.string() + " could not be synced to disk (" + result.error().what +
                      ")");
        return false;
    }
    return s.writesKept;
}

std::vector<std::pair<std::string, PrefValue>> Prefs::all() { return state().store->all(); }

int Prefs::addWriteListener(WriteListener listener)
{
    auto& s = state();
    int handle = s.nextListener++;
    s.listeners.emplace_back(handle, std::move(listener));
    return handle;
}

void Prefs::removeWriteListener(int handle)
{
    auto& listeners = state().listeners;
    std::erase_if(listeners, [&](const auto& entry) { return entry.first == handle; });
}

bool Prefs::isPersistent() { return state().onFile; }

std::optional<std::filesystem::path> Prefs::takeMovedAside() { return std::exchange(state().movedAside, std::nullopt); }

const std::string& Prefs::notSavingReason() { return state().notSaving; }

const std::filesystem::path& Prefs::storeFile() { return state().file; }

} // namespace engine
