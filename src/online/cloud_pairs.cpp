/*
 * Turns local progress into key and text pairs for upload, and takes pairs from an answer only
 * where a table lists their key. The table, built once on first use, gives each key a check of its
 * text and, for save slots, a merge in place of the plain write. Both directions draw the flag
 * keys from TagsPrefs::all, so a key added there goes up and is accepted coming down. A refused
 * pair leaves a log line and does not stop the pairs after it.
 */
#include "online/cloud_pairs.h"

#include "engine/prefs/prefs.h"
#include "online/int_text.h"
#include "saves/slot_cloud.h"
#include "saves/slot_store.h"
#include "state/tags_prefs.h"

#include <algorithm>
#include <unordered_map>

namespace novel {

namespace {

// The ending and gallery flags and the intro flag: integers, 0 or 1, as play writes them.
std::optional<engine::PrefValue> acceptFlag(std::string_view value)
{
    // " 1 " passes and is stored as the integer 1; "2", "-1" and "1.0" are refused.
    auto number = parseInt32(value);
    if (!number || *number < 0 || *number > 1)
        return std::nullopt;
    return engine::PrefValue::ofInt(*number);
}

// A save slot's record: a text the service can hold; what it says is checked by the merge.
std::optional<engine::PrefValue> acceptSlot(std::string_view value)
{
    if (value.empty() || value.size() > slot_cloud::kMaxValueBytes)
        return std::nullopt;
    return engine::PrefValue::ofText(value);
}

// Only Merge::Written counts as success; any other outcome makes applyDownload list the pair as
// ignored, with `why` as the reason.
bool mergeSlot(std::string_view key, const engine::PrefValue& value, std::string& why)
{
    return slot_cloud::merge(slot_cloud::slotOfKey(key), value.text, why) == slot_cloud::Merge::Written;
}

// A key as it may stand in a log line: an answer's key is anything the service holds.
std::string shownKey(std::string_view key)
{
    // Control characters become '?', so a line break in a key cannot split the log line. The
    // unsigned cast keeps bytes above 0x7F from turning negative and being replaced too. A key of
    // 70 bytes shows its first 64 and "...".
    std::string out(key.substr(0, 64));
    std::replace_if(
        out.begin(), out.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, '?');
    return key.size() > 64 ? out + "..." : out;
}

void store(std::string_view key, const engine::PrefValue& value)
{
    switch (value.kind) {
    case engine::PrefKind::Int:
        engine::Prefs::setInt(key, value.intValue);
        break;
    case engine::PrefKind::Float:
        engine::Prefs::setFloat(key, value.floatValue);
        break;
    case engine::PrefKind::Text:
        engine::Prefs::setString(key, value.text);
        break;
    case engine::PrefKind::Deleted:
        break;
    }
}

} // namespace

std::vector<CloudPair> CloudPairs::collectUpload()
{
    std::vector<CloudPair> pairs;
    for (std::string_view key : TagsPrefs::all) {
        // An unset flag is left out rather than sent as 0, so the 0 passed to getInt below is only
        // a formal default.
        if (!engine::Prefs::hasKey(key))
            continue;
        pairs.emplace_back(std::string(key), std::to_string(engine::Prefs::getInt(key, 0)));
    }
    for (auto& slot : slot_cloud::uploadPairs())
        pairs.push_back(std::move(slot));
    return pairs;
}

const std::vector<CloudDownloadKey>& CloudPairs::downloadKeys()
{
    static const std::vector<CloudDownloadKey> keys = [] {
        std::vector<CloudDownloadKey> out;
        for (std::string_view key : TagsPrefs::all)
            out.push_back({key, acceptFlag});
        // The table's keys are views into these strings, so the names must be static and complete
        // before the first view is taken; growing the vector later could move them.
        static const std::vector<std::string> slotKeys = [] {
            std::vector<std::string> names;
            for (int slot = 1; slot <= slots::kLast; ++slot)
                names.push_back(std::string(slot_cloud::kKeyPrefix) + std::to_string(slot));
            return names;
        }();
        for (const std::string& key : slotKeys)
            out.push_back({key, acceptSlot, mergeSlot});
        return out;
    }();
    return keys;
}

CloudDownloadResult CloudPairs::applyDownload(const std::vector<Vellix_KeyValue>& pairs)
{
    // Holds pointers into the vector of downloadKeys(), which stay valid because that vector is
    // static and never changes once built.
    static const auto byKey = [] {
        std::unordered_map<std::string_view, const CloudDownloadKey*> out;
        for (const CloudDownloadKey& entry : downloadKeys())
            out.emplace(entry.key, &entry);
        return out;
    }();
    CloudDownloadResult result;
    for (const Vellix_KeyValue& pair : pairs) {
        auto entry = byKey.find(pair.key);
        if (entry == byKey.end()) {
            result.ignored.push_back(shownKey(pair.key) + ": not a key the game saves online");
            continue;
        }
        std::optional<engine::PrefValue> value = entry->second->accept(pair.value);
        if (!value) {
            result.ignored.push_back(shownKey(pair.key) + ": not a value it can hold");
            continue;
        }
        if (entry->second->apply) {
            std::string why;
            if (!entry->second->apply(pair.key, *value, why)) {
                result.ignored.push_back(shownKey(pair.key) + ": " + why);
                continue;
            }
        } else {
            store(pair.key, *value);
        }
        // Counts pairs, not distinct keys: the same flag accepted twice adds 2.
        ++result.written;
    }
    return result;
}

} // namespace novel
