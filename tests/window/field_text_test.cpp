// What a one-line field draws of a text longer than itself: its end while it is being
// edited (the caret stays in view), its start with an ellipsis otherwise, and its count
// when it is full.
#include "engine/core/engine.h"
#include "engine/render/sdl/draw_list_builder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

namespace {

// A 300 by 40 field on a canvas as large as the screen, so the rectangles of drawn text compare
// directly with box.
struct FieldView : ::testing::Test {
    engine::Engine engine;
    engine::InputField* field = nullptr;
    const engine::Rect box {20, 20, 300, 40}; // canvas units are pixels

    void SetUp() override
    {
        engine.setScreenSize(400, 100);
        // Building the scene is what sets field, so it stays null until the scene has been
        // started.
        engine.scenes().add("Field", [this](engine::Engine& e) {
            auto& canvas = e.createObject("Canvas");
            canvas.addComponent<engine::Canvas>().referenceResolution = {400, 100};
            canvas.addComponent<engine::RectTransform>();
            auto& o = canvas.createChild("firstName");
            o.addComponent<engine::RectTransform>().place({0, 0}, {box.x, box.y}, {box.width, box.height});
            field = &o.addComponent<engine::InputField>();
            field->characterLimit = 40;
            auto& text = o.createChild("Text");
            text.addComponent<engine::RectTransform>().fill();
            auto& label = text.addComponent<engine::Label>();
            label.fontSize = 24;
            label.alignment = engine::TextAlign::Left;
        });
        engine.startScene("Field");
        engine.step(1.0 / 60);
    }

    // Builds the draw list anew on each call, so a change to the field shows without another step;
    // the texts keep their drawing order, on which the indices in the tests rely.
    std::vector<engine::DrawCommand> texts()
    {
        std::vector<engine::DrawCommand> out;
        for (auto& c : engine::buildDrawList(engine).commands)
            if (c.kind == engine::DrawCommand::Kind::Text)
                out.push_back(c);
        return out;
    }
};

TEST_F(FieldView, EditedShowsItsEndAndOtherwiseItsStartWithAnEllipsis)
{
    const std::string name = "Bartholomew Alexander Montgomery";
    field->focus();
    field->appendText(name);
    auto edited = texts();
    ASSERT_EQ(edited.size(), 1u);
    // The command carries the whole name; only its rectangle moves left past the field's edge.
    EXPECT_EQ(edited[0].text, name);
    float right = edited[0].rect.x + edited[0].rect.width;
    EXPECT_LT(edited[0].rect.x, box.x) << "scrolled";
    EXPECT_LE(right, box.x + box.width + 1) << "the end, where the caret is, shows";
    // With the check above, the right edge lies above 300 and at most at 321, so the text neither
    // stops well short of the field's end nor runs past it.
    EXPECT_GT(right, box.x + box.width - 20);

    field->endEdit();
    auto shown = texts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.starts_with("Bartholomew")) << shown[0].text;
    // The bytes are the ellipsis character U+2026 in UTF-8.
    EXPECT_TRUE(shown[0].text.ends_with("\xE2\x80\xA6")) << shown[0].text;
    EXPECT_GE(shown[0].rect.x, box.x);
    EXPECT_LE(shown[0].rect.x + shown[0].rect.width, box.x + box.width + 1);
}

TEST_F(FieldView, AFullFieldShowsItsCountWhileEdited)
{
    field->focus();
    // 39 characters are one short of the characterLimit set above, the last length without a
    // count.
    field->appendText(std::string(39, 'a'));
    for (auto& c : texts())
        EXPECT_EQ(c.text.find('/'), std::string::npos) << "not yet full";
    field->appendText("bcd"); // only "b" fits
    EXPECT_EQ(field->text().size(), 40u);
    auto shown = texts();
    // The full field adds a second text, and the count comes before the field's own text in
    // drawing order.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "40/40");
    EXPECT_LE(shown[1].rect.x + shown[1].rect.width, shown[0].rect.x) << "the text stops before the count";
}

} // namespace
