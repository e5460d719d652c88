#pragma once
// FieldTable<Record>: element name -> conversion and member, for the story readers.
// A small open-addressing hash keeps the per-element lookup cheap on large chapters.
// Also: elementText(), an element's text content with its descendants'.
#include "core/story_document.h"
#include "core/story_error.h"
#include "core/value_conversion.h"

#include "engine/core/result.h"

#include <pugixml.hpp>

#include <array>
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
inline const char* elementText(pugi::xml_node element, std::string& scratch)
{
    const char* embedded = element.value();
    if (!element.first_child())
        return embedded;
    scratch.clear();
    appendElementText(element, scratch);
    return scratch.c_str();
}

// Visits every record node of a container in document order. Text that opens a
// container is embedded in the container by the parser rather than being a node; it is
// still a record (with default fields) and is visited first, as a null node.
template<typename Visit>
engine::Result<void, StoryError> forEachRecordNode(pugi::xml_node container, Visit&& visit)
{
    if (*container.value())
        NOVEL_TRY(visit(pugi::xml_node()));
    for (pugi::xml_node node = container.first_child(); node; node = node.next_sibling())
        NOVEL_TRY(visit(node));
    return {};
}

StoryError conversionError(const StoryDocument& doc, pugi::xml_node element, std::string_view text,
                           Conversion conversion);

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
    static Field real(std::string_view name, float Record::*member) { return {name, Conversion::Float, nullptr, member}; }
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

    // Files write a record's elements in one order, mostly the table's: `hint` is the
    // field expected next (start each record at 0) and saves the hash on a match.
    const Field* find(const char* name, std::size_t& hint) const
    {
        if (hint < m_count) {
            const Field& expected = m_fields[hint];
            if (sameName(name, expected.name)) {
                ++hint;
                return &expected;
            }
        }
        const Field* field = find(std::string_view(name));
        if (field)
            hint = static_cast<std::size_t>(field - m_fields.data()) + 1;
        return field;
    }

    // Assigns the field that `element` names, if any. Unknown names are ignored.
    engine::Result<void, StoryError> assign(Record& record, pugi::xml_node element, const StoryDocument& doc,
                                            std::string& scratch, std::size_t& hint) const
    {
        const Field* field = find(element.name(), hint);
        if (!field)
            return {};
        const char* value = elementText(element, scratch);
        switch (field->conversion) {
        case Conversion::Text:
            (record.*(field->text)).emplace(value);
            return {};
        case Conversion::Integer:
            if (auto number = convertInteger(value)) {
                record.*(field->integer) = *number;
                return {};
            }
            break;
        case Conversion::Flag:
            if (auto on = convertFlag(value)) {
                record.*(field->flag) = *on;
                return {};
            }
            break;
        case Conversion::Float:
            if (auto number = convertFloat(value)) {
                record.*(field->real) = *number;
                return {};
            }
            break;
        case Conversion::WholeNumberFloat:
            if (auto number = convertWholeNumberFloat(value)) {
                record.*(field->real) = *number;
                return {};
            }
            break;
        }
        return engine::fail(conversionError(doc, element, value, field->conversion));
    }

private:
    static constexpr std::size_t kSlots = 128;

    // A NUL-terminated name against a table name; stops at the first difference.
    static bool sameName(const char* name, std::string_view expected)
    {
        for (char c : expected)
            if (*name++ != c)
                return false;
        return *name == '\0';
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

    std::array<Field, kSlots / 2> m_fields{}; // declaration order; at most half the slots
    std::size_t m_count = 0;
    std::array<std::uint8_t, kSlots> m_slots = [] {
        std::array<std::uint8_t, kSlots> empty{};
        empty.fill(kEmpty);
        return empty;
    }();
};

} // namespace novel
