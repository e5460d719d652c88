/*
 * Reads the listed flags out of the preference store as text pairs, and writes received pairs back
 * with their type chosen from the text.
 */
#include "online/cloud_pairs.h"

#include "engine/prefs/prefs.h"
#include "online/int_text.h"
#include "state/tags_prefs.h"

namespace novel {

std::vector<CloudPair> CloudPairs::collectUpload()
{
    std::vector<CloudPair> pairs;
    for (std::string_view key : TagsPrefs::all) {
        if (!engine::Prefs::hasKey(key))
            continue;
        pairs.emplace_back(std::string(key), std::to_string(engine::Prefs::getInt(key, 0)));
    }
    return pairs;
}

int CloudPairs::applyDownload(const std::vector<Vellix_KeyValue>& pairs)
{
    int written = 0;
    for (const Vellix_KeyValue& pair : pairs) {
        // Tests whether a number was read, not its value, so "0" is stored as an integer.
        if (auto number = parseInt32(pair.value))
            engine::Prefs::setInt(pair.key, *number);
        else
            engine::Prefs::setString(pair.key, pair.value);
        // A repeated key counts each time.
        ++written;
    }
    return written;
}

} // namespace novel
