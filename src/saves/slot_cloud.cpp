/*
 * Turns the used save slots into key and text pairs for upload, and decides for a downloaded text
 * whether it may replace what SlotStore holds. Both directions work on the record text of
 * writeSaveRecord and readSaveRecord and share one size limit. merge() takes a slot number, which
 * slotOfKey() gets from a pair's key, 0 meaning that the key names no slot.
 */
#include "saves/slot_cloud.h"

#include "saves/slot_store.h"

#include <charconv>

namespace novel::slot_cloud {

int slotOfKey(std::string_view key)
{
    if (!key.starts_with(kKeyPrefix))
        return 0;
    std::string_view digits = key.substr(kKeyPrefix.size());
    // Refusing a leading zero gives each slot a single key: "SaveSlot7" is slot 7, "SaveSlot07" is
    // 0.
    if (digits.empty() || digits.size() > 2 || digits.front() == '0')
        return 0;
    int slot = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), slot);
    // from_chars stops at the first character it can't use, so "4x" parses as 4 but leaves `end`
    // short and gives 0. "43" parses whole and fails slots::valid, as the last slot is 42.
    return error == std::errc() && end == digits.data() + digits.size() && slots::valid(slot) ? slot : 0;
}

std::vector<std::pair<std::string, std::string>> uploadPairs()
{
    std::vector<std::pair<std::string, std::string>> out;
    for (int slot = 1; slot <= slots::kLast; ++slot) {
        SlotState state = SlotStore::read(slot);
        if (state.status != SlotStatus::Used)
            continue;
        SaveRecord record = std::move(state.record);
        record.play = nlohmann::json::object();
        std::string text = writeSaveRecord(record);
        if (text.size() > kMaxValueBytes) {
            // Only the texts shown on the card can be long: they are cut to fit.
            record.words = firstWords(record.words, 40);
            record.chapterTitle = firstWords(record.chapterTitle, 40);
            record.route = firstWords(record.route, 40);
            text = writeSaveRecord(record);
        }
        // A record still over the limit after the cut is left out, and the other slots still go
        // up.
        if (text.size() <= kMaxValueBytes)
            out.emplace_back(std::string(kKeyPrefix) + std::to_string(slot), std::move(text));
    }
    return out;
}

Merge merge(int slot, std::string_view text, std::string& why)
{
    if (!slots::valid(slot) || text.size() > kMaxValueBytes) {
        why = "not a slot the game saves";
        return Merge::Refused;
    }
    auto record = readSaveRecord(text);
    if (!record.ok()) {
        why = record.error().what;
        return Merge::Refused;
    }
    const SlotState local = SlotStore::read(slot);
    // On equal times the local save stays, so a slot's own upload coming back down doesn't rewrite
    // it and lose its thumbnail.
    if (local.status == SlotStatus::Used && local.record.savedAt >= record.value().savedAt) {
        why = "the save here is as new or newer";
        return Merge::KeptLocal;
    }
    // removedAt() is 0 for a slot with no deletion on record, which is below any real save time,
    // so such an empty slot takes the download.
    if (local.status == SlotStatus::Empty && SlotStore::removedAt(slot) >= record.value().savedAt) {
        why = "it was deleted here after it was saved";
        return Merge::KeptLocal;
    }
    if (auto written = SlotStore::writeFromCloud(slot, text); !written.ok()) {
        why = written.error().what;
        return Merge::Refused;
    }
    return Merge::Written;
}

} // namespace novel::slot_cloud
