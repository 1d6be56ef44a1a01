// Text fitted to its box as drawn: shrunk, then cut with an ellipsis, while the label keeps its
// whole text; the name field's caret; buttons that look disabled.
#include <string>
#include <vector>

#include "engine/render/render_system.h"
#include "engine/render/text_fit.h"
#include "recording_backend.h"
#include "ui_scene.h"

namespace {

using engine::render::fitText;
using engine::render::TextFit;
using uitest::DrawCall;
using uitest::RecordingBackend;

// Checks how text is fitted to a box and what then reaches the screen. The first tests measure and
// fit directly against a recording backend, whose letters are either a fixed half em wide or sized
// by its own estimate. The later ones use a fixture that puts a half-em backend under a scene of
// widgets, run frames with h.step() and read the recorded draw calls back. With half-em letters a
// width is letters times size times 0.5, so the expected numbers can be worked out by hand.
constexpr const char* kEllipsis = "…";

// Letters half an em wide: at 20 px, ten letters take 100 px.
RecordingBackend halfEmLetters() {
    RecordingBackend b(1920, 1080);
    b.letterEms = 0.5f;
    return b;
}

TEST(FitText, ShrinksToTheLargestWholePixelSizeThatFitsThenCutsWithAnEllipsis) {
    const RecordingBackend b = halfEmLetters();
    const struct Case {
        const char* what;
        const char* text;
        // All in pixels. The floor is the smallest size shrinking may reach: at 15 px a text of 20
        // letters is still 150 px wide, so in a 100 px box it has to overflow or be cut.
        float boxW, boxH, size, floor;
        TextFit fit;
        const char* drawn;
        float drawnSize;
        // False where the size stopped at the floor and the text is still too big. Overflow
        // reports true even for 200 px of text in a 100 px box.
        bool fits;
    } cases[] = {
        {"short: untouched", "Ana", 200, 40, 20, 12, TextFit::Shrink, "Ana", 20, true},
        {"exactly the box", "0123456789", 100, 20, 20, 12, TextFit::Shrink, "0123456789", 20, true},
        {"too wide: 150 px at 20 shrinks to 13 (97.5 px)", "0123456789abcde", 100, 40, 20, 12,
         TextFit::Shrink, "0123456789abcde", 13, true},
        {"too tall: a 16 px line box", "Ana", 200, 16, 20, 12, TextFit::Shrink, "Ana", 16, true},
        {"at the floor it stays whole and overflows", "0123456789abcdefghij", 100, 40, 20, 15,
         TextFit::Shrink, "0123456789abcdefghij", 15, false},
        {"a name at the floor is cut: 13 letters with the ellipsis at 15 px",
         "0123456789abcdefghij", 100, 40, 20, 15, TextFit::ShrinkThenEllipsis, "0123456789ab…", 15,
         true},
        {"cut between letters, not bytes", "ЩЖЮЩЖЮЩЖЮЩЖЮЩЖЮ", 100, 40, 20, 20,
         TextFit::ShrinkThenEllipsis, "ЩЖЮЩЖЮЩЖЮ…", 20, true},
        {"no space before the ellipsis", "Anh Tuan Nguyen", 100, 40, 20, 20,
         TextFit::ShrinkThenEllipsis, "Anh Tuan…", 20, true},
        {"a name that fits is not cut", "Mai", 100, 40, 20, 20, TextFit::ShrinkThenEllipsis, "Mai",
         20, true},
        {"overflow: as it is", "0123456789abcdefghij", 100, 10, 20, 12, TextFit::Overflow,
         "0123456789abcdefghij", 20, true},
    };
    for (const Case& c : cases) {
        // At 20 px the box takes ten letters, so a cut text keeps nine and the ellipsis. In "Anh
        // Tuan Nguyen" the ninth is a space, which goes too, leaving eight characters before the
        // ellipsis.
        const auto fitted = fitText(b, c.text, c.boxW, c.boxH, c.size, c.floor, c.fit);
        EXPECT_EQ(fitted.drawn(c.text), c.drawn) << c.what;
        EXPECT_FLOAT_EQ(fitted.pixelSize, c.drawnSize) << c.what;
        EXPECT_EQ(fitted.fits, c.fits) << c.what;
    }
}

// With letterEms left unset the backend estimates widths. Apart from the zero size of an empty
// text, the checks are relations: wide letters against narrow ones, double the size against double
// the width.
TEST(FitText, TheEstimateOfABackendWithoutFontsCountsWideLettersWider) {
    const RecordingBackend b(100, 100);  // the estimate
    EXPECT_FLOAT_EQ(b.measureText("", 20).width, 0);
    EXPECT_FLOAT_EQ(b.measureText("", 20).height, 0);
    EXPECT_GT(b.measureText("永永", 20).width, b.measureText("ab", 20).width);
    EXPECT_GT(b.measureText("WW", 20).width, b.measureText("ii", 20).width);
    EXPECT_FLOAT_EQ(b.measureText("ab", 40).width, 2 * b.measureText("ab", 20).width);
    EXPECT_GT(b.measureText("a", 20).height, 20) << "a line is taller than its size";
}

class DrawnText : public uitest::UiScene {
protected:
    DrawnText() : backend(halfEmLetters()) {
        // The render system gets the fixture's backend by pointer, so a later h.step() records
        // into the calls the tests read.
        engine::render::RenderSystem::of(w()).setBackend(&backend);
    }
    engine::ui::Label& label(const std::string& name, engine::ui::Rect box, const std::string& text,
                             float size) {
        auto& l = widget(name, box).add<engine::ui::Label>();
        l.text = text;
        l.fontSize = size;
        return l;
    }
    // Keeps the order of drawing, by which the tests tell one widget's call from another's. They
    // also count on the calls being those of the last frame alone: a caret that has gone dark must
    // leave no older fill behind.
    std::vector<DrawCall> of(DrawCall::Kind kind) const {
        std::vector<DrawCall> out;
        for (const DrawCall& c : backend.calls)
            if (c.kind == kind) out.push_back(c);
        return out;
    }
    RecordingBackend backend;
};

TEST_F(DrawnText, ALabelIsDrawnFittedWhileItsTextStaysWhole) {
    auto& title = label("title", {0, 0, 100, 60}, "Victory in the desert", 40);
    auto& name = label("name", {0, 100, 100, 60}, "Bartholomew Nguyen", 40);
    name.fit = TextFit::ShrinkThenEllipsis;
    // The floor is this share of the font size: 0.5 x 40 = 20 px. The 18 characters would take 180
    // px there, so the text is cut to fit 100. The title keeps the default scale, and its 24 px is
    // 0.6 of 40.
    name.minFontScale = 0.5f;
    auto& score = label("score", {0, 200, 100, 60}, "250", 40);
    h.step();
    const std::vector<DrawCall> texts = of(DrawCall::Kind::Text);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].name, "Victory in the desert");
    EXPECT_FLOAT_EQ(texts[0].pixelSize, 24) << "21 letters in 100 px want 9 px: the floor holds";
    EXPECT_EQ(texts[1].name, std::string("Bartholom") + kEllipsis) << "ten letters at 20 px";
    EXPECT_FLOAT_EQ(texts[1].pixelSize, 20);
    EXPECT_EQ(texts[2].name, "250");
    EXPECT_FLOAT_EQ(texts[2].pixelSize, 40);
    EXPECT_EQ(title.text, "Victory in the desert");
    EXPECT_EQ(name.text, "Bartholomew Nguyen") << "code reads the label back";
    EXPECT_EQ(score.text, "250");
}

TEST_F(DrawnText, AFocusedFieldShowsABlinkingCaretAfterItsTextOrBeforeItsPlaceholder) {
    auto& field = widget("txtName", {100, 100, 400, 60}).add<engine::ui::TextField>();
    field.placeholder = "Type your name";
    field.fontSize = 20;
    field.align = engine::render::TextAlign::Center;
    // The caret is the only fill: the field has no background here.
    const auto caret = [&]() -> std::optional<engine::render::PixelRect> {
        const std::vector<DrawCall> fills = of(DrawCall::Kind::Fill);
        if (fills.empty()) return std::nullopt;
        return fills.front().rect;
    };
    // Each step is a tenth of a real second, so the caret's phase follows from the number of steps
    // run so far, not from when the field got its focus.
    h.setRealStep(0.1);
    h.step();
    EXPECT_FALSE(caret()) << "not focused";

    field.focused = true;
    h.step();  // real time 0.2 s
    ASSERT_TRUE(caret());
    // "Type your name" is 14 letters, 140 px, centred in 400: it starts at 230.
    EXPECT_LT(caret()->x + caret()->w, 230 + 1) << "before the placeholder";
    EXPECT_GT(caret()->x, 220);

    field.type("Mai");  // 30 px, from 285 to 315
    h.step();
    ASSERT_TRUE(caret());
    EXPECT_GE(caret()->x, 315);
    EXPECT_LT(caret()->x, 325);
    EXPECT_GT(caret()->h, 15) << "as tall as the letters";

    h.step(3);  // 0.6 s: off for the second half of each second
    EXPECT_FALSE(caret());
    h.step(5);  // 1.1 s
    EXPECT_TRUE(caret());
    // Zero stops the blinking. At 1.6 s a blinking caret would be in its dark half, so seeing one
    // then shows that the setting took effect.
    field.caretBlinkSeconds = 0;
    h.step(5);  // 1.6 s
    EXPECT_TRUE(caret()) << "steady";
}

// The button's art, its caption and the separate label are drawn in that order, which gives the
// indexes 0, 1 and 2 below. The caption is dimmed as a child of the button; the label is not its
// child.
TEST_F(DrawnText, AButtonThatLooksDisabledIsDimmedWithItsCaptionAndStillPresses) {
    int presses = 0;
    engine::GameObject& ok = widget("EnterName", {0, 0, 300, 100});
    ok.add<engine::ui::Image>().sprite = "ui/button";
    auto& button = ok.add<engine::ui::Button>();
    button.onClick = [&] { ++presses; };
    engine::GameObject& caption = widget("txtEnterName", {0, 0, 300, 100}, &ok);
    caption.add<engine::ui::Label>().text = "OK";
    label("other", {400, 0, 300, 100}, "Back", 40);

    const auto colours = [&] {
        std::vector<engine::Color> out;
        for (const DrawCall& c : backend.calls)
            if (c.kind == DrawCall::Kind::Sprite || c.kind == DrawCall::Kind::Text)
                out.push_back(c.color);
        return out;
    };
    h.step();
    const std::vector<engine::Color> normal = colours();
    ASSERT_EQ(normal.size(), 3u);
    button.looksDisabled = true;
    h.step();
    const std::vector<engine::Color> dimmed = colours();
    ASSERT_EQ(dimmed.size(), 3u);
    for (int i : {0, 1}) {
        EXPECT_LT(dimmed[i].r, normal[i].r) << "the button's art and its caption";
        EXPECT_LT(dimmed[i].a, normal[i].a);
    }
    EXPECT_EQ(dimmed[2], normal[2]) << "a label beside it is not dimmed";
    down(1, {150, 50});
    up(1, {150, 50});
    EXPECT_EQ(presses, 1) << "a look, not a lock";
}

}  // namespace
