// The preference store of the browser build, behind the same interface as the SQLite
// file: the browser's IndexedDB holds it (database "novel", object store "prefs"). The
// page reads the whole store before the game starts (web/novel_library.js), so reads
// are answered from memory; every write is handed to IndexedDB in one transaction
// before the call returns, and a transaction the browser later refuses (a full quota)
// fails the next operation, so that the game says it is not saving and goes on from
// memory as on the desktop.
//
// Changes travel to the page in one little-endian buffer: u8 clear-first, u32 count,
// then per change u32 key length, key bytes, u8 kind (0 int, 1 float, 2 text,
// 3 deleted), i32, f32, u32 text length, text bytes. The page's snapshot uses the same.
#include "engine/prefs/sqlite_prefs_store.h"

#include "engine/prefs/memory_prefs_store.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" {
// 0 when the store opened; else the reason is in novel_store_error().
int novel_store_open();
char* novel_store_error(int* problem);
unsigned char* novel_store_snapshot(int* length);
// 0 when the transaction was handed to IndexedDB.
int novel_store_write(const unsigned char* changes, int length);
}

namespace engine {

namespace {

MemoryPrefsStore& memory()
{
    static MemoryPrefsStore values;
    return values;
}

std::string takeError(StoreProblem& problem)
{
    int code = 0;
    char* text = novel_store_error(&code);
    std::string what = text ? text : "";
    std::free(text);
    problem = code == 1 ? StoreProblem::Full : code == 2 ? StoreProblem::ReadOnly : StoreProblem::Other;
    return what;
}

void putU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xff);
}

std::string encode(const PrefChanges& changes)
{
    std::string out;
    out += char(changes.clearFirst ? 1 : 0);
    putU32(out, std::uint32_t(changes.writes.size()));
    for (const auto& [key, value] : changes.writes) {
        putU32(out, std::uint32_t(key.size()));
        out += key;
        out += char(value.kind == PrefKind::Int         ? 0
                        : value.kind == PrefKind::Float ? 1
                        : value.kind == PrefKind::Text  ? 2
                                                        : 3);
        putU32(out, std::uint32_t(value.intValue));
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value.floatValue, 4);
        putU32(out, bits);
        putU32(out, std::uint32_t(value.text.size()));
        out += value.text;
    }
    return out;
}

// The snapshot's changes; nothing when it is cut short.
std::optional<PrefChanges> decode(const unsigned char* data, std::size_t length)
{
    std::size_t at = 0;
    auto u32 = [&](std::uint32_t& v) {
        if (length - at < 4)
            return false;
        v = std::uint32_t(data[at]) | std::uint32_t(data[at + 1]) << 8 | std::uint32_t(data[at + 2]) << 16 |
            std::uint32_t(data[at + 3]) << 24;
        at += 4;
        return true;
    };
    auto bytes = [&](std::uint32_t n, std::string& out) {
        if (length - at < n)
            return false;
        out.assign(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return true;
    };
    PrefChanges changes;
    std::uint32_t count = 0;
    if (length < 1)
        return std::nullopt;
    changes.clearFirst = data[at++] != 0;
    if (!u32(count))
        return std::nullopt;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string key;
        std::uint32_t keyLength = 0, intBits = 0, floatBits = 0, textLength = 0;
        if (!u32(keyLength) || !bytes(keyLength, key) || length - at < 1)
            return std::nullopt;
        unsigned kind = data[at++];
        PrefValue value;
        if (!u32(intBits) || !u32(floatBits) || !u32(textLength) || !bytes(textLength, value.text) || kind > 2)
            return std::nullopt;
        value.kind = kind == 0 ? PrefKind::Int : kind == 1 ? PrefKind::Float : PrefKind::Text;
        value.intValue = int(intBits);
        std::memcpy(&value.floatValue, &floatBits, 4);
        changes.writes.emplace_back(std::move(key), std::move(value));
    }
    return changes;
}

std::vector<std::pair<std::string, PrefValue>> snapshot()
{
    int length = 0;
    unsigned char* data = novel_store_snapshot(&length);
    std::unique_ptr<unsigned char, decltype(&std::free)> owned(data, &std::free);
    if (!data || length <= 0)
        return {};
    auto changes = decode(data, std::size_t(length));
    return changes ? changes->writes : std::vector<std::pair<std::string, PrefValue>> {};
}

// Hands `changes` to the page; the failure the browser reported for an earlier
// transaction, if any, comes first.
StoreResult write(const PrefChanges& changes)
{
    std::string encoded = encode(changes);
    if (novel_store_write(reinterpret_cast<const unsigned char*>(encoded.data()), int(encoded.size())) == 0)
        return {};
    StoreProblem problem = StoreProblem::Other;
    std::string what = takeError(problem);
    return storeFailure("the browser refused to keep it: " + what, problem);
}

} // namespace

void SqlitePrefsStore::StatementDeleter::operator()(sqlite3_stmt*) const {}

Result<std::unique_ptr<SqlitePrefsStore>, SqlitePrefsStore::OpenError>
SqlitePrefsStore::open(const std::filesystem::path& file)
{
    if (novel_store_open() != 0) {
        OpenError error;
        error.what = "the browser's storage is not available: " + takeError(error.problem);
        error.kind = OpenFailure::Unavailable;
        return fail(std::move(error));
    }
    memory() = MemoryPrefsStore(snapshot());
    return std::unique_ptr<SqlitePrefsStore>(new SqlitePrefsStore(file, nullptr));
}

std::vector<std::pair<std::string, PrefValue>> SqlitePrefsStore::readAll(const std::filesystem::path&)
{
    return snapshot();
}

SqlitePrefsStore::SqlitePrefsStore(std::filesystem::path file, sqlite3* db) : m_file(std::move(file)), m_db(db) {}
SqlitePrefsStore::~SqlitePrefsStore() = default;

std::optional<PrefValue> SqlitePrefsStore::get(std::string_view key) { return memory().get(key); }

StoreResult SqlitePrefsStore::put(std::string_view key, const PrefValue& value)
{
    PrefChanges changes;
    changes.writes.emplace_back(std::string(key), value);
    return apply(changes);
}

StoreResult SqlitePrefsStore::remove(std::string_view key, bool& removed)
{
    removed = memory().get(key).has_value();
    PrefChanges changes;
    changes.writes.emplace_back(std::string(key), PrefValue::deleted());
    return apply(changes);
}

StoreResult SqlitePrefsStore::clear()
{
    PrefChanges changes;
    changes.clearFirst = true;
    return apply(changes);
}

StoreResult SqlitePrefsStore::apply(const PrefChanges& changes)
{
    if (auto written = write(changes); !written.ok())
        return written;
    return memory().apply(changes);
}

std::vector<std::pair<std::string, PrefValue>> SqlitePrefsStore::all() { return memory().all(); }

StoreResult SqlitePrefsStore::sync()
{
    // Nothing new to hand over; an empty change set still brings a refusal to light.
    return write(PrefChanges {});
}

} // namespace engine
