// Entering a name: focus by touch, typing and backspace in code points, keys while typing.
#include <string>

#include "ui_scene.h"

namespace {

using engine::input::TextEvent;
using engine::ui::Stick;
using engine::ui::TextField;

TEST(TextFieldEditing, CountsCodePointsNotBytes) {
    dftest::Harness h;
    TextField& f = h.world().create("name").add<TextField>();
    f.maxLength = 5;
    const struct {
        const char* typed;
        int backspaces;
        const char* text;
    } cases[] = {
        {"abc", 0, "abc"},            // plain letters
        {"héllo wörld", 0, "héllo"},  // cut at five letters, not five bytes
        {"dé", 1, "d"},               // a two-byte letter goes in one press
        {"a🙂b", 2, "a"},           // and a four-byte emoji
        {"😀😀😀😀😀😀", 2, "😀😀😀"},         // only emoji
        {"x", 3, ""},                 // backspace on nothing does nothing
        {"a\nb\tc", 0, "abc"},        // no control characters on one line
    };
    for (const auto& c : cases) {
        f.setText("");
        f.type(c.typed);
        for (int i = 0; i < c.backspaces; ++i)
            f.backspace();
        EXPECT_EQ(f.text, c.text) << c.typed;
    }
    f.setText("Nguyễn Văn");
    EXPECT_EQ(f.text, "Nguyễ") << "a set text keeps to the limit too";
}

class TextFieldTest : public uitest::UiScene {
protected:
    TextFieldTest() {
        name = &widget("nameField", {600, 500, 700, 100}).add<TextField>();
        other = &widget("clanField", {600, 300, 700, 100}).add<TextField>();
        move = &widget("moveStick", {100, 100, 300, 300}).add<Stick>();
    }
    TextField* name = nullptr;
    TextField* other = nullptr;
    Stick* move = nullptr;
};

TEST_F(TextFieldTest, TouchFocusesOneFieldAndTextGoesThere) {
    send(TextEvent{"lost"});
    EXPECT_EQ(name->text, "") << "nothing focused";

    down(1, {700, 550});
    up(1, {700, 550});
    EXPECT_TRUE(name->focused);
    EXPECT_EQ(ui->focusedField(), name);
    send(TextEvent{"Linh"});
    key("Backspace", true);
    key("Backspace", false);
    send(TextEvent{"!"});
    EXPECT_EQ(name->text, "Lin!");

    down(1, {700, 350});
    EXPECT_TRUE(other->focused);
    EXPECT_FALSE(name->focused);
    send(TextEvent{"x"});
    EXPECT_EQ(other->text, "x");
    EXPECT_EQ(name->text, "Lin!");

    down(2, {1500, 900});  // on nothing
    EXPECT_EQ(ui->focusedField(), nullptr);
}

TEST_F(TextFieldTest, LettersTypedIntoAFieldDoNotMoveTheSoldier) {
    down(1, {700, 550});
    key("W", true);
    EXPECT_EQ(move->axes(), (engine::Vec2{}));
    key("W", false);
    name->focused = false;
    key("W", true);
    EXPECT_EQ(move->axes(), (engine::Vec2{0, 1}));
}

}  // namespace
