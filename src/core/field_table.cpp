#include "core/field_table.h"

namespace novel {

void appendElementText(pugi::xml_node element, std::string& out)
{
    out += element.value();
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        switch (child.type()) {
        case pugi::node_pcdata:
        case pugi::node_cdata:
            out += child.value();
            break;
        case pugi::node_element:
            appendElementText(child, out);
            break;
        default: // comments and processing instructions are no character data
            break;
        }
    }
}

StoryError conversionError(const StoryDocument& doc, pugi::xml_node element, std::string_view text,
                           Conversion conversion)
{
    const char* kind = "a value";
    switch (conversion) {
    case Conversion::Integer: kind = "an integer"; break;
    case Conversion::Float: kind = "a number"; break;
    case Conversion::Flag: kind = "a flag (an integer)"; break;
    case Conversion::WholeNumberFloat: kind = "a whole number"; break;
    case Conversion::Text: break;
    }
    StoryError error;
    error.file = doc.fileName();
    error.line = doc.lineOf(element);
    error.offset = static_cast<long>(element.offset_debug());
    error.element = element.name();
    error.text = std::string(text);
    error.message = "<" + error.element + "> holds \"" + error.text + "\", which is not " + kind;
    return error;
}

} // namespace novel

