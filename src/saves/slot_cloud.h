#pragma once
// The save slots in the cloud copy: one pair a used slot, "SaveSlot<N>" with the slot's
// record as text, without its thumbnail and without the play screen's own part (the
// log and the lines to step back to), which would not fit the service's values. A slot
// coming down is taken only when it reads as a record, and only over an empty slot or
// an older save; a slot deleted here after that save was made stays deleted. Nothing
// that comes down ever deletes a slot.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace novel::slot_cloud {

inline constexpr std::string_view kKeyPrefix = "SaveSlot";
// The service keeps values up to 4 KiB.
inline constexpr std::size_t kMaxValueBytes = 4096;

// 1..last for "SaveSlot1".."SaveSlot<last>", 0 for any other key.
int slotOfKey(std::string_view key);

// The used slots as they go up, by slot number.
std::vector<std::pair<std::string, std::string>> uploadPairs();

enum class Merge { Written, KeptLocal, Refused };
// One slot from a download; `why` says why it was refused or left.
Merge merge(int slot, std::string_view text, std::string& why);

} // namespace novel::slot_cloud
