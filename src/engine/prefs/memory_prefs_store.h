#pragma once
// Preferences held in memory only; gone when the process ends.
#include "engine/prefs/prefs_store.h"

#include <map>

namespace engine {

class MemoryPrefsStore final : public PrefsStore {
public:
    MemoryPrefsStore() = default;
    explicit MemoryPrefsStore(std::vector<std::pair<std::string, PrefValue>> initial);

    std::optional<PrefValue> get(std::string_view key) override;
    StoreResult put(std::string_view key, const PrefValue& value) override;
    StoreResult remove(std::string_view key, bool& removed) override;
    StoreResult clear() override;
    std::vector<std::pair<std::string, PrefValue>> all() override;
    StoreResult apply(const PrefChanges& changes) override;
    StoreResult sync() override { return {}; }

private:
    // std::less<> compares std::string bytewise, the same order as the file's keys.
    std::map<std::string, PrefValue, std::less<>> m_values;
};

} // namespace engine
