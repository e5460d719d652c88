#pragma once
// What a preference backend provides to the process-wide Prefs front: keyed values,
// the full list, removal and a full sync. Two backends exist: the SQLite file and
// plain memory (tests, tools, and play that goes on when the file cannot be written).
#include "engine/core/error.h"
#include "engine/core/result.h"
#include "engine/prefs/pref_value.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// What kept a store from being written, in words a player can act on.
enum class StoreProblem { None, ReadOnly, Full, Other };

// Why a store operation failed: `what` for the log line, and what kept the write from
// landing.
struct StoreError : Error {
    StoreProblem problem = StoreProblem::Other;
};

// What a store operation answers: nothing, or the error.
using StoreResult = Result<void, StoreError>;

inline Failure<StoreError> storeFailure(std::string what, StoreProblem problem = StoreProblem::Other)
{
    return fail(StoreError {{std::move(what), {}}, problem});
}

// Changes that land together or not at all: a removal has kind Deleted; `clearFirst`
// removes every key before the writes.
struct PrefChanges {
    bool clearFirst = false;
    std::vector<std::pair<std::string, PrefValue>> writes;
};

class PrefsStore {
public:
    virtual ~PrefsStore() = default;

    // The value under `key`, or nothing when the key is absent (or cannot be read).
    virtual std::optional<PrefValue> get(std::string_view key) = 0;
    // Replaces value and kind under `key`. `value.kind` is never Deleted.
    virtual StoreResult put(std::string_view key, const PrefValue& value) = 0;
    // Removes `key`; true in `removed` when it was there.
    virtual StoreResult remove(std::string_view key, bool& removed) = 0;
    virtual StoreResult clear() = 0;
    // Every key with its value, sorted by key bytes.
    virtual std::vector<std::pair<std::string, PrefValue>> all() = 0;
    // Applies all of `changes` in one transaction: after a crash or a failure either
    // every change is there or none is.
    virtual StoreResult apply(const PrefChanges& changes) = 0;
    // Makes every write so far durable against power loss.
    virtual StoreResult sync() = 0;
};

} // namespace engine
