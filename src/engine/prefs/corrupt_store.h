#pragma once
// A store file that cannot be read as a store is never deleted: it is renamed, with the
// date and time in the name, so that the player's progress can still be rescued.
#include "engine/core/error.h"
#include "engine/core/result.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The name the file gets: "<name>.corrupt-YYYYMMDD-HHMMSS" (UTC) beside it, with
// "-2", "-3", ... added when that name is taken.
std::filesystem::path corruptStoreName(const std::filesystem::path& file, std::chrono::system_clock::time_point when);

// Renames `file` (and its "-wal" and "-shm" companions, when present) to the name above.
// Returns the new name of the file, or why the file could not be renamed.
Result<std::filesystem::path, Error> moveCorruptStoreAside(const std::filesystem::path& file);

} // namespace engine
