#pragma once
// Where the saves live: "saves.sqlite3" in the data folder, beside the preference store
// and under the same lock, one key for a slot's record and one for its thumbnail. A
// slot's two keys are written in one transaction, so a game killed at any moment leaves
// every slot as it was or as saved. Slots belong to the content folder they were made
// with (its canonical path names them), so two games sharing a data folder never see
// each other's slots.
//
// A slot that does not read is Damaged and says why; the other slots are unaffected. A
// store file that is not a store is kept aside under a dated name and a new one begun; a
// file that cannot be written still shows its slots, and every save then fails with
// the reason. Main thread only.
#include "engine/core/error.h"
#include "engine/core/result.h"
#include "saves/save_record.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace novel {

namespace slots {
inline constexpr int kPerPage = 6;
inline constexpr int kManualPages = 6;
inline constexpr int kManual = kPerPage * kManualPages; // 1..36, the reader's own
inline constexpr int kQuick = 3;                        // quick saves, the oldest replaced first
inline constexpr int kAuto = 3;                         // one at each chapter's start, likewise
inline constexpr int kFirstQuick = kManual + 1;
inline constexpr int kFirstAuto = kFirstQuick + kQuick;
inline constexpr int kLast = kFirstAuto + kAuto - 1;
inline constexpr int kPages = kManualPages + 1; // the quick and automatic saves have the last page

inline bool valid(int slot) { return slot >= 1 && slot <= kLast; }
inline bool isQuick(int slot) { return slot >= kFirstQuick && slot < kFirstAuto; }
inline bool isAuto(int slot) { return slot >= kFirstAuto && slot <= kLast; }
// 0-based page of a slot.
inline int pageOf(int slot) { return (slot - 1) / kPerPage; }
} // namespace slots

enum class SlotStatus { Empty, Damaged, Used };

struct SlotState {
    SlotStatus status = SlotStatus::Empty;
    SaveRecord record;   // when Used
    std::string problem; // when Damaged: why it does not read
};

class SlotStore {
public:
    static constexpr std::string_view kFileName = "saves.sqlite3";

    // Opens the store of `dataFolder` (none: in memory) for the saves of `contentFolder`.
    static void open(const std::optional<std::filesystem::path>& dataFolder,
                     const std::filesystem::path& contentFolder);
    static void close();

    static SlotState read(int slot);
    // The thumbnail's PNG bytes; empty when the slot has none.
    static std::vector<std::byte> thumbnail(int slot);
    // Writes the record and its thumbnail (empty: none) together.
    static engine::Result<void, engine::Error> write(int slot, const SaveRecord& record,
                                                     std::span<const std::byte> thumbnail);
    static engine::Result<void, engine::Error> remove(int slot);
    // The slot's record as stored, empty when there is none (for the cloud copy).
    static std::string recordText(int slot);
    // When the slot's save was deleted here (seconds since 1970), 0 when it was not: a
    // cloud copy of an older save does not bring it back.
    static std::int64_t removedAt(int slot);
    // Writes a record from the cloud copy, which comes without a thumbnail.
    static engine::Result<void, engine::Error> writeFromCloud(int slot, std::string_view recordText);

    // The name the slots of this content folder go under.
    static const std::string& contentId();
    // Why saves cannot be written now; empty while they can.
    static const std::string& notSavingReason();
};

// The id a content folder's slots go under: a hash of its canonical path.
std::string contentIdOf(const std::filesystem::path& contentFolder);

} // namespace novel
