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
// nothing trimmed.
void appendElementText(pugi::xml_node element, std::string& out);
inline std::string_view elementText(pugi::xml_node element, std::string& scratch)
{
    pugi::xml_node first = element.first_child();
    if (!first)
        return {};
    // The common case: one run of text, read in place.
    if (!first.next_sibling() && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata))
        return first.value();
    scratch.clear();
    appendElementText(element, scratch);
    return scratch;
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
            while (m_slots[slot].name.data())
                slot = (slot + 1) & (kSlots - 1);
            m_slots[slot] = field;
        }
    }

    const Field* find(std::string_view name) const
    {
        std::size_t slot = hash(name) & (kSlots - 1);
        while (m_slots[slot].name.data()) {
            if (m_slots[slot].name == name)
                return &m_slots[slot];
            slot = (slot + 1) & (kSlots - 1);
        }
        return nullptr;
    }

    // Assigns the field that `element` names, if any. Unknown names are ignored.
    engine::Result<void, StoryError> assign(Record& record, pugi::xml_node element, const StoryDocument& doc,
                                            std::string& scratch) const
    {
        const Field* field = find(element.name());
        if (!field)
            return {};
        std::string_view value = elementText(element, scratch);
        switch (field->conversion) {
        case Conversion::Text:
            record.*(field->text) = std::string(value);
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

    static std::size_t hash(std::string_view name)
    {
        std::uint32_t h = 2166136261u;
        for (char c : name)
            h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        return h;
    }

    std::array<Field, kSlots> m_slots{};
};

} // namespace novel
