#pragma once
// Integer arrays kept as one text preference: the Base64 of a tag byte (1, Int32)
// followed by each element as four little-endian bytes, whatever the machine.
#include "engine/core/error.h"
#include "engine/core/result.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace novel {

class PrefsX {
public:
    enum class ArrayType { Float, Int32, Bool, String, Vector2, Vector3, Quaternion, Color, Count };

    // False when the store refused the write (or keeps it in memory only).
    static bool SetIntArray(std::string_view key, const std::vector<int>& intArray);

    // Empty when the key is absent or does not hold an integer array; a value that is
    // not one is reported in the debug log.
    static std::vector<int> GetIntArray(std::string_view key);

    // A key that exists reads exactly as GetIntArray(key), even when it is corrupt;
    // only an absent key gives `defaultSize` elements of `defaultValue`.
    static std::vector<int> GetIntArray(std::string_view key, int defaultValue, int defaultSize);

    // The stored text for an array, and back (when `text` is not an Int32 array, the
    // error's `what` is the log line to write for `key`).
    static std::string encodeIntArray(const std::vector<int>& intArray);
    static engine::Result<std::vector<int>, engine::Error> decodeIntArray(std::string_view key, std::string_view text);

    static std::string_view arrayTypeName(ArrayType type);
};

} // namespace novel
