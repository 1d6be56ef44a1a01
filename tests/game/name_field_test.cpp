// The first run's name panel as the player meets it: OK looks disabled until a letter is typed,
// and the field takes no more letters than the health plates show.
#include <string>

#include "engine/input/events.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/core/keys.h"
#include "game/scenes/level_hud.h"
#include "game/scenes/menu_scene.h"
#include "harness.h"

namespace {

using engine::input::KeyEvent;
using engine::input::TextEvent;

// Builds the menu scene once for each test and looks both widgets up by object name. A failed
// lookup leaves a null pointer, so the tests assert the pointers they use before touching them.
class NamePanel : public dftest::SceneTest {
protected:
    NamePanel() {
        h.registerScene(0, game::buildMenuScene);
        h.load(0);
        h.step();
        field = h.findBehaviour<engine::ui::TextField>("txtName");
        ok = h.findBehaviour<engine::ui::Button>("EnterName");
    }
    // Hands the event straight to the UI system, so typed text is in the field when this returns;
    // only the button's look needs a step to follow it.
    void send(const engine::input::Event& e) {
        engine::ui::UiSystem::of(h.world()).handle(h.world(), e);
    }
    void backspace() {
        send(KeyEvent{"Backspace", true});
        send(KeyEvent{"Backspace", false});
    }
    engine::ui::TextField* field = nullptr;
    engine::ui::Button* ok = nullptr;
};

TEST_F(NamePanel, OkLooksDisabledWhileTheNameIsEmptyAndStillTakesThePress) {
    ASSERT_NE(field, nullptr);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->looksDisabled);
    std::string why;
    EXPECT_TRUE(engine::ui::UiSystem::of(h.world()).click(ok->object(), why))
        << "a script's click on it is no error: " << why;
    h.step();
    EXPECT_FALSE(h.store().hasKey(game::keys::UserName)) << "and it does nothing";
    EXPECT_TRUE(ok->looksDisabled);

    send(TextEvent{"A"});
    h.step();
    EXPECT_FALSE(ok->looksDisabled) << "a letter typed";
    backspace();
    h.step();
    EXPECT_TRUE(ok->looksDisabled) << "and taken back";
    send(TextEvent{" "});
    h.step();
    EXPECT_FALSE(ok->looksDisabled) << "a space is a name too";
}

TEST_F(NamePanel, TheFieldTakesAsManyLettersAsThePlatesShow) {
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->maxLength, game::kPlateNameLength);
    // These letters take two bytes each in UTF-8, so a limit counted in bytes would keep too few.
    // The run overshoots the limit within one event, which shows that a long input is cut and not
    // refused whole; the "x" then meets a full field.
    send(TextEvent{"ЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩ"});
    send(TextEvent{"x"});
    EXPECT_EQ(field->text, std::string("ЩЩЩЩЩЩЩЩЩЩЩЩЩ"));
}

}  // namespace
