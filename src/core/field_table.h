#pragma once
// FieldTable<Record>: element name -> conversion and member, for the story readers.
// A small open-addressing hash keeps the per-element lookup cheap on large chapters.
// Also: elementText(), an element's text content with its descendants'.
#include "core/story_document.h"
#include "core/story_error.h"
#include "core/story_node.h"
#include "core/value_conversion.h"

#include "engine/core/result.h"

#include <pugixml.hpp>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace novel {

enum class Conversion { Integer, Float, Flag, WholeNumberFloat, Text };

// All character data inside `element`, descendants included, entities decoded,
// nothing trimmed. Documents are parsed with the first run of text embedded in its
// element (StoryDocument), so a leaf element's text is its value.
void appendElementText(pugi::xml_node element, std::string& out);
inline const char* elementText(StoryNode element, std::string& scratch)
{
    if (!element.firstChild())
        return element.value();
    scratch.clear();
    appendElementText(element.xml(), scratch);
    return scratch.c_str();
}
inline const char* elementText(pugi::xml_node element, std::string& scratch)
{
    return elementText(StoryNode(element), scratch);
}

// Visits every record node of a container in document order. Text that opens a
// container is embedded in the container by the parser rather than being a node; it is
// still a record (with default fields) and is visited first, as a null node.
template<typename Visit>
engine::Result<void, StoryError> forEachRecordNode(StoryNode container, Visit&& visit)
{
    if (*container.value())
        NOVEL_TRY(visit(StoryNode()));
    for (StoryNode node = container.firstChild(); node; node = node.nextSibling())
        NOVEL_TRY(visit(node));
    return {};
}

StoryError conversionError(const StoryDocument& doc, pugi::xml_node element, std::string_view text,
                           Conversion conversion);

// The order in which one file writes a record's fields, learned while it is read:
// after each field, the one that followed it last time. A file written by one tool
// keeps one order, so after its first record nearly every name is matched by one
// comparison.
class FieldOrder {
public:
    static constexpr std::size_t kMaxFields = 64;
    static constexpr std::size_t kStart = kMaxFields; // before a record's first field

    FieldOrder()
    {
        for (std::size_t i = 0; i <= kMaxFields; ++i)
            m_after[i] = static_cast<std::uint8_t>(i == kStart ? 0 : i + 1);
    }
    std::size_t after(std::size_t previous) const { return m_after[previous]; }
    void learn(std::size_t previous, std::size_t field) { m_after[previous] = static_cast<std::uint8_t>(field); }

private:
    std::array<std::uint8_t, kMaxFields + 1> m_after;
};

// Where a reader is within one record: start one for each record.
class FieldCursor {
public:
    explicit FieldCursor(FieldOrder* order = nullptr) : m_order(order) {}
    std::size_t expected() const
    {
        if (m_order)
            return m_order->after(m_previous);
        return m_previous == FieldOrder::kStart ? 0 : m_previous + 1;
    }
    void matched(std::size_t field, bool unexpected)
    {
        if (unexpected && m_order)
            m_order->learn(m_previous, field);
        m_previous = field;
    }

private:
    FieldOrder* m_order;
    std::size_t m_previous = FieldOrder::kStart;
};

template<typename Record>
class FieldTable {
public:
    struct Field {
        std::string_view name;
        Conversion conversion = Conversion::Text;
        int Record::*integer = nullptr;
        float Record::*real = nullptr;
        bool Record::*flag = nullptr;
        std::optional<std::string> Record::*text = nullptr;
    };

    static Field integer(std::string_view name, int Record::*member) { return {name, Conversion::Integer, member}; }
    static Field real(std::string_view name, float Record::*member)
    {
        return {name, Conversion::Float, nullptr, member};
    }
    static Field wholeNumber(std::string_view name, float Record::*member)
    {
        return {name, Conversion::WholeNumberFloat, nullptr, member};
    }
    static Field flag(std::string_view name, bool Record::*member)
    {
        return {name, Conversion::Flag, nullptr, nullptr, member};
    }
    static Field text(std::string_view name, std::optional<std::string> Record::*member)
    {
        return {name, Conversion::Text, nullptr, nullptr, nullptr, member};
    }

    FieldTable(std::initializer_list<Field> fields)
    {
        for (const Field& field : fields) {
            std::size_t slot = hash(field.name) & (kSlots - 1);
            while (m_slots[slot] != kEmpty)
                slot = (slot + 1) & (kSlots - 1);
            m_slots[slot] = static_cast<std::uint8_t>(m_count);
            m_packed[m_count] = pack(field.name, '\0');
            m_fields[m_count++] = field;
        }
    }

    const Field* find(std::string_view name) const
    {
        std::size_t slot = hash(name) & (kSlots - 1);
        while (m_slots[slot] != kEmpty) {
            const Field& field = m_fields[m_slots[slot]];
            if (field.name == name)
                return &field;
            slot = (slot + 1) & (kSlots - 1);
        }
        return nullptr;
    }

    // Files write a record's elements in one order: the cursor knows the field that
    // came last and expects the one that followed it before (table order without a
    // learned order), which saves the hash on a match. A name inside `buffer` (a
    // parsed document's) is compared a word at a time.
    const Field* find(const char* name, FieldCursor& cursor, StoryDocument::Buffer buffer = {}) const
    {
        std::size_t expected = cursor.expected();
        if (expected < m_count) {
            const Field& field = m_fields[expected];
            const PackedName& packed = m_packed[expected];
            bool same = packed.packed && buffer.holds(name, 8 * kNameWords) ? samePackedName(name, packed)
                                                                            : sameName(name, field.name);
            if (same) {
                cursor.matched(expected, false);
                return &field;
            }
        }
        const Field* field = find(std::string_view(name));
        if (field)
            cursor.matched(static_cast<std::size_t>(field - m_fields.data()), true);
        return field;
    }
    const Field* find(const char* name, FieldCursor& cursor, const StoryDocument* doc) const
    {
        return find(name, cursor, doc ? doc->buffer() : StoryDocument::Buffer {});
    }

    std::size_t size() const { return m_count; }
    const Field& operator[](std::size_t index) const { return m_fields[index]; }

    // The field declared first.
    const Field* first() const { return m_fields.data(); }

    // Assigns `field` the text of `element`.
    engine::Result<void, StoryError> assign(Record& record, const Field& field, StoryNode element,
                                            const StoryDocument& doc, std::string& scratch) const
    {
        const char* value = elementText(element, scratch);
        if (!store(record, field, value))
            return engine::fail(conversionError(doc, element.xml(), value, field.conversion));
        return {};
    }

    // Assigns the field that `element` names, if any. Unknown names are ignored.
    engine::Result<void, StoryError> assign(Record& record, StoryNode element, const StoryDocument& doc,
                                            std::string& scratch, FieldCursor& cursor) const
    {
        const Field* field = find(element.name(), cursor, &doc);
        if (!field)
            return {};
        return assign(record, *field, element, doc, scratch);
    }
    engine::Result<void, StoryError> assign(Record& record, pugi::xml_node element, const StoryDocument& doc,
                                            std::string& scratch, FieldCursor& cursor) const
    {
        return assign(record, StoryNode(element), doc, scratch, cursor);
    }

    // Assigns the fields of every child element of `node` that names one; other
    // children are ignored. One loop for the whole record: a chapter's scenes are
    // nearly all of its elements.
    engine::Result<void, StoryError> assignChildren(Record& record, StoryNode node, const StoryDocument& doc,
                                                    std::string& scratch, FieldOrder* order) const
    {
        FieldCursor cursor(order);
        const StoryDocument::Buffer buffer = doc.buffer();
        for (StoryNode child = node.firstChild(); child; child = child.nextSibling()) {
            prefetchAhead(child.address());
            if (!child.isElement())
                continue;
            prefetchAhead(child.name());
            const Field* field = find(child.name(), cursor, buffer);
            if (!field)
                continue;
            const char* value = elementText(child, scratch);
            if (!store(record, *field, value))
                return engine::fail(conversionError(doc, child.xml(), value, field->conversion));
        }
        return {};
    }

    // Converts `value` into the field; false when its conversion refuses the text.
    static bool store(Record& record, const Field& field, const char* value)
    {
        switch (field.conversion) {
        case Conversion::Text:
            (record.*(field.text)).emplace(value);
            return true;
        case Conversion::Integer:
            if (auto number = convertInteger(value)) {
                record.*(field.integer) = *number;
                return true;
            }
            return false;
        case Conversion::Flag:
            if (auto on = convertFlag(value)) {
                record.*(field.flag) = *on;
                return true;
            }
            return false;
        case Conversion::Float:
            if (auto number = convertFloat(value)) {
                record.*(field.real) = *number;
                return true;
            }
            return false;
        case Conversion::WholeNumberFloat:
            if (auto number = convertWholeNumberFloat(value)) {
                record.*(field.real) = *number;
                return true;
            }
            return false;
        }
        return false;
    }

private:
    // The parser lays out a chapter's node records, and the names and values they point
    // into, in document order, so the elements a record walk reaches next lie a little
    // further on in both. By the time the walk starts, a large chapter has left the
    // nearer caches; asking for the memory some thirty elements ahead keeps both
    // streams arriving before they are needed (prefetching never faults, so running
    // past the end of either is harmless).
    static constexpr std::uintptr_t kPrefetchDistance = 2048;
    static void prefetchAhead(const void* at)
    {
        __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(at) + kPrefetchDistance));
    }

    static constexpr std::size_t kSlots = 128;

    // A NUL-terminated name against a table name; stops at the first difference.
    static bool sameName(const char* name, std::string_view expected)
    {
        for (char c : expected)
            if (*name++ != c)
                return false;
        return *name == '\0';
    }

    // A table name with its terminator as little-endian words, zero-padded, with a mask
    // of the bytes that belong to it in each word, so that a name in the parsed buffer
    // (where the bytes after a terminator can be read) is compared in a fixed number of
    // word operations, the terminator included, without a loop over its length. Not
    // packed: long names, and other byte orders (compared byte by byte).
    static constexpr std::size_t kNameWords = 4;
    struct PackedName {
        std::array<std::uint64_t, kNameWords> word {};
        std::array<std::uint64_t, kNameWords> mask {};
        bool packed = false;
    };

    static PackedName pack(std::string_view name, char terminator)
    {
        PackedName packed;
        const std::size_t bytes = name.size() + 1;
        if (std::endian::native != std::endian::little || bytes > 8 * kNameWords)
            return packed;
        packed.packed = true;
        for (std::size_t i = 0; i < bytes; ++i) {
            const std::uint64_t c = static_cast<unsigned char>(i < name.size() ? name[i] : terminator);
            packed.word[i / 8] |= c << (8 * (i % 8));
            packed.mask[i / 8] |= std::uint64_t {0xFF} << (8 * (i % 8));
        }
        return packed;
    }

    // `name` must be followed by at least 8 * kNameWords readable bytes.
    static bool samePackedName(const char* name, const PackedName& packed)
    {
        std::uint64_t difference = 0;
        for (std::size_t i = 0; i < kNameWords; ++i) {
            std::uint64_t word;
            std::memcpy(&word, name + 8 * i, 8);
            difference |= (word & packed.mask[i]) ^ packed.word[i];
        }
        return difference == 0;
    }

    // Samples a few characters: the names differ in length, slot word (Left, Right,
    // Center) or ending, and probing sorts out the rest.
    static std::size_t hash(std::string_view name)
    {
        const std::size_t n = name.size();
        auto at = [&](std::size_t i) -> std::uint32_t { return i < n ? static_cast<unsigned char>(name[i]) : 0u; };
        if (n == 0)
            return 0;
        std::uint32_t h = static_cast<std::uint32_t>(n) * 0x9E3779B1u;
        h ^= at(0) * 0x85EBCA77u ^ at(5) * 0x61C88647u ^ at(n / 2) * 0xC2B2AE3Du ^ at(n - 1) * 0x27D4EB2Fu;
        if (n >= 5)
            h ^= at(n - 3) * 0x165667B1u ^ at(n - 5) * 0xD3A2646Cu;
        return h ^ (h >> 15);
    }

    static constexpr std::uint8_t kEmpty = 0xFF;
    static_assert(kSlots < kEmpty);

    static_assert(kSlots / 2 <= FieldOrder::kMaxFields);
    std::array<Field, kSlots / 2> m_fields {};      // declaration order; at most half the slots
    std::array<PackedName, kSlots / 2> m_packed {}; // name and terminator
    std::size_t m_count = 0;
    std::array<std::uint8_t, kSlots> m_slots = [] {
        std::array<std::uint8_t, kSlots> empty {};
        empty.fill(kEmpty);
        return empty;
    }();
};

} // namespace novel
