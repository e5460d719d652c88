#pragma once
// The process-wide preference store every screen reads and writes.
//
// - open() uses "prefs.sqlite3" in the data folder (folder created 0700, file 0600).
//   A file that is corrupt or is not a store is renamed with the date in its name and
//   a fresh store is started; a store that cannot be opened or written leaves play
//   going on from memory with what could still be read from it: one log line says so,
//   notSavingReason() tells why in the player's words, and every setter returns false.
//   Each later write (and close()) tries to hand every change since to the file again;
//   once that works, one log line says so and writes reach the file again.
// - A write is durable against a crash of the game as soon as its call returns;
//   save() also makes it durable against power loss.
// - Keys are case-sensitive byte strings; texts may hold any bytes, NUL included.
//   A key longer than kMaxKeyBytes, a text longer than kMaxTextBytes or a NaN float
//   is refused with a log line and nothing is written.
// - Writing a key replaces its value and its kind. Reading a key as another kind than
//   the one stored gives the caller's fallback, as if the key were absent; hasKey()
//   tells that a value of some kind is there.
// - Write listeners see every write that took effect (also from memory) with its value,
//   and every removal with kind Deleted: deleteKey() of a present key, and deleteAll()
//   once per key it removed.
// - Before open() (and after close()) the store is an empty one in memory.
// Main thread only.
#include "engine/prefs/pref_value.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Prefs {
public:
    using WriteListener = std::function<void(std::string_view key, const PrefValue& value)>;

    static constexpr std::string_view kStoreFileName = "prefs.sqlite3";
    static constexpr std::size_t kMaxKeyBytes = std::size_t(1) << 20;
    static constexpr std::size_t kMaxTextBytes = std::size_t(64) << 20;

    // False when play goes on from memory because the store cannot be used.
    static bool open(const std::filesystem::path& dataFolder);
    static void openInMemory();
    static void close();

    static int getInt(std::string_view key, int fallback = 0);
    static float getFloat(std::string_view key, float fallback = 0.0f);
    static std::string getString(std::string_view key, std::string_view fallback = "");

    // False when the write was refused or is held in memory only.
    static bool setInt(std::string_view key, int value);
    static bool setFloat(std::string_view key, float value);
    static bool setString(std::string_view key, std::string_view value);
    // Writes every value in one transaction: after a crash either all of them are in
    // the file or none is. Listeners still hear each key, in order.
    static bool setTogether(const std::vector<std::pair<std::string_view, PrefValue>>& values);

    static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);
    static void deleteAll();

    // Makes every write so far durable against power loss; false when it could not
    // (or when the writes are held in memory only because the file failed).
    static bool save();

    // Every key with its value, sorted by key bytes.
    static std::vector<std::pair<std::string, PrefValue>> all();

    // Returns a handle for removeWriteListener.
    static int addWriteListener(WriteListener listener);
    static void removeWriteListener(int handle);

    // True while writes go to the store file.
    static bool isPersistent();
    // Why progress is not being saved ("the disk is full"); empty while writes reach
    // the file, and for a store in memory by choice.
    static const std::string& notSavingReason();
    // Where the last open moved an unreadable store file aside, the first time it is
    // asked after that open (so that the player is told once); nothing otherwise.
    static std::optional<std::filesystem::path> takeMovedAside();
    // The store file last opened (empty for a store in memory).
    static const std::filesystem::path& storeFile();
};

} // namespace engine
