/*
 * Packs a vector of ints into one Base64 string and unpacks it again, with the engine's preference
 * store as the place it is kept. Writing encodes and stores in one step. Reading checks the key,
 * decodes, and turns a decoding failure into a log line and an empty vector, so the getters hand
 * no error to their callers.
 */
#include "state/prefs_x.h"

#include "engine/core/debug_log.h"
#include "engine/prefs/prefs.h"
#include "state/base64.h"

#include <cstdint>

namespace novel {

namespace {
// Indexed by the enum's value, so the names must stand in the enumerators' order.
constexpr std::array<std::string_view, static_cast<std::size_t>(PrefsX::ArrayType::Count)> kArrayTypeNames = {
    "Float", "Int32", "Bool", "String", "Vector2", "Vector3", "Quaternion", "Color",
};
static_assert(kArrayTypeNames.size() == 8 && static_cast<int>(PrefsX::ArrayType::Color) == 7);
} // namespace

std::string_view PrefsX::arrayTypeName(ArrayType type)
{
    auto index = static_cast<std::size_t>(type);
    // Count itself is 8, one past the last name, so it comes out as Unknown.
    return index < kArrayTypeNames.size() ? kArrayTypeNames[index] : std::string_view("Unknown");
}

std::string PrefsX::encodeIntArray(const std::vector<int>& intArray)
{
    // One tag byte plus four per element: three ints make 13 bytes, an empty array just the tag.
    std::string block(4 * intArray.size() + 1, '\0');
    block[0] = static_cast<char>(ArrayType::Int32);
    for (std::size_t i = 0; i < intArray.size(); ++i) {
        // Unsigned, so negative values shift as plain bits; 258 is stored as 2, 1, 0, 0.
        auto bits = static_cast<uint32_t>(intArray[i]);
        for (std::size_t b = 0; b < 4; ++b)
            block[1 + 4 * i + b] = static_cast<char>(bits >> (8 * b) & 0xff);
    }
    return base64Encode(block);
}

engine::Result<std::vector<int>, engine::Error> PrefsX::decodeIntArray(std::string_view key, std::string_view text)
{
    auto broken = [&](std::string what) { return engine::fail(engine::Error {std::move(what), std::string(key)}); };
    std::vector<int> out;
    auto block = base64Decode(text);
    // Text that is not Base64 is as broken as a block of the wrong length.
    if (!block || block->empty() || (block->size() - 1) % 4 != 0) {
        return broken("Corrupt preference file for " + std::string(key));
    }
    if (static_cast<unsigned char>((*block)[0]) != static_cast<unsigned char>(ArrayType::Int32)) {
        return broken(std::string(key) + " is not a " + std::string(arrayTypeName(ArrayType::Int32)) + " array");
    }
    std::size_t count = (block->size() - 1) / 4;
    out.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        uint32_t bits = 0;
        // Going through unsigned char matters where char is signed: 0xff would otherwise widen to
        // 0xffffffff and set the higher bytes too.
        for (std::size_t b = 0; b < 4; ++b)
            bits |= static_cast<uint32_t>(static_cast<unsigned char>((*block)[1 + 4 * i + b])) << (8 * b);
        out[i] = static_cast<int>(bits);
    }
    return out;
}

bool PrefsX::SetIntArray(std::string_view key, const std::vector<int>& intArray)
{
    return engine::Prefs::setString(key, encodeIntArray(intArray));
}

std::vector<int> PrefsX::GetIntArray(std::string_view key)
{
    if (!engine::Prefs::hasKey(key))
        return {};
    auto values = decodeIntArray(key, engine::Prefs::getString(key));
    if (!values.ok()) {
        engine::DebugLog::log(values.error().what);
        return {};
    }
    return std::move(values).value();
}

std::vector<int> PrefsX::GetIntArray(std::string_view key, int defaultValue, int defaultSize)
{
    if (engine::Prefs::hasKey(key))
        return GetIntArray(key);
    // A negative size converted straight to size_t would become a huge count, so it gives an empty
    // vector.
    return std::vector<int>(defaultSize > 0 ? static_cast<std::size_t>(defaultSize) : 0, defaultValue);
}

} // namespace novel
