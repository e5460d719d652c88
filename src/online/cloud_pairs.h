#pragma once
// What the cloud save moves between the preference store and the service: the
// progress flags going up, and coming down again the keys that went up, each value
// checked as its reader in the game would take it.
#include "engine/prefs/pref_value.h"
#include "online/vellix_key_value.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace novel {

using CloudPair = std::pair<std::string, std::string>;

// A key the download may write, with the check of its value: what to store, or nothing
// when the value is not one the key's reader takes (a wrong kind or out of range).
struct CloudDownloadKey {
    std::string_view key;
    std::optional<engine::PrefValue> (*accept)(std::string_view value);
    // Where an accepted value goes when not simply into the store (a save slot): false,
    // with why, when it was left out after all.
    bool (*apply)(std::string_view key, const engine::PrefValue& value, std::string& why) = nullptr;
};

struct CloudDownloadResult {
    int written = 0;
    // One line for the log per pair left out: its key and why.
    std::vector<std::string> ignored;
};

struct CloudPairs {
    // The uploaded keys the store holds, in upload order, each read as an integer and
    // written in decimal, then the used save slots (slot_cloud.h). Absent keys are left
    // out; no other key ever goes up.
    static std::vector<CloudPair> collectUpload();

    // Every key a download writes. A key the game does not upload (the saved position,
    // the settings, the read scenes, anything else) is never taken from an answer,
    // however well formed: the service hands back whatever an account stored.
    static const std::vector<CloudDownloadKey>& downloadKeys();

    // Writes each pair that downloadKeys() accepts into the store, in order; later pairs
    // with the same key overwrite earlier ones.
    static CloudDownloadResult applyDownload(const std::vector<Vellix_KeyValue>& pairs);
};

} // namespace novel
