// The process-wide preference front: picks the backend, checks writes, falls back to
// memory when the file fails, and tells the write listeners.
#include "engine/prefs/prefs.h"

#include "engine/core/debug_log.h"
#include "engine/prefs/corrupt_store.h"
#include "engine/prefs/memory_prefs_store.h"
#include "engine/prefs/sqlite_prefs_store.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace engine {

namespace {

struct PrefsState {
    std::unique_ptr<PrefsStore> store = std::make_unique<MemoryPrefsStore>();
    bool onFile = false;
    // False while play goes on from memory after the file could not be used.
    bool writesKept = true;
    std::filesystem::path file;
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
        return "the key is " + std::to_string(key.size()) + " bytes, more than the limit of "
            + std::to_string(Prefs::kMaxKeyBytes);
    if (value.kind == PrefKind::Text && value.text.size() > Prefs::kMaxTextBytes)
        return "the text is " + std::to_string(value.text.size()) + " bytes, more than the limit of "
            + std::to_string(Prefs::kMaxTextBytes);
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

void goOnFromMemory(std::vector<std::pair<std::string, PrefValue>> values)
{
    auto& s = state();
    s.store = std::make_unique<MemoryPrefsStore>(std::move(values));
    s.onFile = false;
    s.writesKept = false;
}

void logNotSaving(const std::string& why)
{
    DebugLog::log("Preference store " + state().file.string() + " " + why
                  + "; progress is not being saved, play goes on from memory");
}

// After a failed write or removal on the file: keep what can still be read, in memory.
void fileFailed(const std::string& error)
{
    auto& s = state();
    if (!s.onFile)
        return;
    logNotSaving("cannot be written (" + error + ")");
    goOnFromMemory(s.store->all());
}

Result<void, Error> ensureFolder(const std::filesystem::path& folder)
{
    auto refused = [&](std::string why) { return fail(Error {std::move(why), folder.string()}); };
    std::error_code ec;
    auto status = std::filesystem::status(folder, ec);
    if (std::filesystem::exists(status)) {
        if (!std::filesystem::is_directory(status))
            return refused("its folder path is not a folder");
        return {};
    }
    if (folder.has_parent_path()) {
        std::filesystem::create_directories(folder.parent_path(), ec);
        if (ec)
            return refused("cannot create its folder: " + ec.message());
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return refused(std::string("cannot create its folder: ") + std::strerror(errno));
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

bool write(std::string_view key, const PrefValue& value)
{
    if (auto why = refusal(key, value)) {
        DebugLog::log("Preference write refused for key " + describeKey(key) + ": " + *why);
        return false;
    }
    auto& s = state();
    // Play saves its position after every scene, mostly with values the file holds
    // already: those need no transaction (a read is far cheaper than a commit). The
    // listeners still hear of every write.
    if (!(s.onFile && holds(*s.store, key, value)))
        if (auto result = s.store->put(key, value); !result.ok()) {
            fileFailed(result.error().what);
            s.store->put(key, value);
        }
    notify(key, value);
    return s.writesKept;
}

template <typename Read>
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

    if (auto folder = ensureFolder(dataFolder); !folder.ok()) {
        logNotSaving(folder.error().what);
        goOnFromMemory({});
        return false;
    }

    auto opened = SqlitePrefsStore::open(s.file);
    if (!opened.ok() && opened.error().kind == SqlitePrefsStore::OpenFailure::NotAStore) {
        const std::string reason = opened.error().what;
        auto aside = moveCorruptStoreAside(s.file);
        if (!aside.ok()) {
            logNotSaving("is unreadable (" + reason + ") and cannot be moved aside (" + aside.error().what + ")");
            goOnFromMemory({});
            return false;
        }
        DebugLog::log("Preference store " + s.file.string() + " is unreadable (" + reason + "); moved it to "
                      + aside->string() + " and started a fresh store");
        opened = SqlitePrefsStore::open(s.file);
    }
    if (!opened.ok()) {
        logNotSaving("cannot be used (" + opened.error().what + ")");
        std::error_code ec;
        goOnFromMemory(std::filesystem::is_regular_file(s.file, ec) ? SqlitePrefsStore::readAll(s.file)
                                                                     : std::vector<std::pair<std::string, PrefValue>>{});
        return false;
    }
    s.store = std::move(opened).value();
    s.onFile = true;
    s.writesKept = true;
    return true;
}

void Prefs::openInMemory()
{
    close();
}

void Prefs::close()
{
    auto& s = state();
    s.store = std::make_unique<MemoryPrefsStore>();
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

void Prefs::deleteKey(std::string_view key)
{
    auto& s = state();
    bool removed = false;
    if (auto result = s.store->remove(key, removed); !result.ok()) {
        fileFailed(result.error().what);
        s.store->remove(key, removed);
    }
    if (removed)
        notify(key, PrefValue::deleted());
}

void Prefs::deleteAll()
{
    auto& s = state();
    auto before = s.store->all();
    if (auto result = s.store->clear(); !result.ok()) {
        fileFailed(result.error().what);
        s.store->clear();
    }
    for (auto& entry : before)
        notify(entry.first, PrefValue::deleted());
}

bool Prefs::save()
{
    auto& s = state();
    if (auto result = s.store->sync(); !result.ok()) {
        DebugLog::log("Preference store " + s.file.string() + " could not be synced to disk (" + result.error().what + ")");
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

const std::filesystem::path& Prefs::storeFile() { return state().file; }

} // namespace engine
