// Backspace in a text field removes one character as the reader sees it: an emoji
// joined from several (a family, a flag, a skin tone, a keycap) or a letter with its
// accents goes at once, and only it.
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(InputField, BackspaceRemovesAWholeCharacterAsTheReaderSeesIt)
{
    struct Case {
        const char* what;
        std::string text, after;
    } cases[] = {
        {"plain letter", "ab", "a"},
        {"accented letter, combining", "ae\xCC\x81", "a"},
        {"family joined by ZWJ", "a\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", "a"},
        {"thumbs up with a skin tone", "a\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", "a"},
        {"heart with the emoji selector", "a\xE2\x9D\xA4\xEF\xB8\x8F", "a"},
        {"keycap", "a1\xEF\xB8\x8F\xE2\x83\xA3", "a"},
        {"one flag of two", "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7",
         "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5"},
        {"Japanese", "\xE3\x81\x82\xE3\x81\x84", "\xE3\x81\x82"},
    };
    engine::Engine e;
    engine::Object& o = e.createObject("Field");
    o.addComponent<engine::RectTransform>();
    auto& field = o.addComponent<engine::InputField>();
    for (const Case& c : cases) {
        field.setText(c.text);
        field.backspace();
        EXPECT_EQ(field.text(), c.after) << c.what;
    }
}

} // namespace
