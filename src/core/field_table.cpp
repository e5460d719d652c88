#include "core/field_table.h"

namespace novel {

// Walks the subtree in document order through the tree's own links, without recursion:
// a file may nest elements as deep as it likes.
void appendElementText(pugi::xml_node element, std::string& out)
{
    out += element.value();
    pugi::xml_node node = element.first_child();
    while (node) {
        switch (node.type()) {
        case pugi::node_pcdata:
        case pugi::node_cdata:
            out += node.value();
            break;
        case pugi::node_element:
            out += node.value(); // its embedded first run of text
            if (node.first_child()) {
                node = node.first_child();
                continue;
            }
            break;
        default: // comments and processing instructions are no character data
            break;
        }
        while (node != element && !node.next_sibling())
            node = node.parent();
        if (node == element)
            break;
        node = node.next_sibling();
    }
}

StoryError conversionError(const StoryDocument& doc, pugi::xml_node element, std::string_view text,
                           Conversion conversion)
{
    const char* kind = "a value";
    switch (conversion) {
    case Conversion::Integer:
        kind = "an integer";
        break;
    case Conversion::Float:
        kind = "a number";
        break;
    case Conversion::Flag:
        kind = "a flag (an integer)";
        break;
    case Conversion::WholeNumberFloat:
        kind = "a whole number";
        break;
    case Conversion::Text:
        break;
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
