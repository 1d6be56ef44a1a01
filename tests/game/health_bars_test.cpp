// Health plates: the soldier's bar and texts in a level, and the stored-maximum plate.
#include <string>

#include "game/play/health_bars.h"
#include "game/scenes/level_hud.h"
#include "level_fixture.h"

namespace {

using engine::GameObject;
using game::HealthController;
using game::HealtUIController;

// The tests write the store before startWithBars, because the plate reads its maximum and the name
// when it starts. Health is read again each frame while the soldier exists.
class HealthBarTest : public dftest::LevelTest {
protected:
    void startWithBars() {
        start();
        camera().pauseGame = true;
        GameObject* canvas = h.find("Canvas");
        ASSERT_NE(canvas, nullptr);
        bars = game::buildHealthBars(h.world(), *canvas, soldier().object());
        h.step();  // the plate's start
    }
    const std::string& text() const { return bars.soldier.health->text; }
    // The bar's width is its horizontal scale, from 0 for empty to 1 for full.
    float fill() const { return bars.soldier.bar->localScale().x; }

    game::HealthBars bars;
};

struct BarCase {
    std::int32_t health, maximum;
    const char* text;
    float fill;
};

class HealthBarCaseTest : public HealthBarTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(HealthBarCaseTest, FollowsTheSoldiersHealth) {
    const BarCase& c = GetParam();
    // Has to come before startWithBars: the maximum is taken over at the plate's start.
    h.store().writeInt(game::keys::uHealth, c.maximum);
    startWithBars();
    soldier().health = c.health;
    h.step();
    EXPECT_EQ(text(), c.text);
    EXPECT_EQ(bars.controller->setTextHealth, c.text);
    // Only the text and the bar stop at zero. For a health of -20 the text is 0/300 while
    // playerhealth stays -20.
    EXPECT_EQ(bars.controller->playerhealth, c.health) << "the reading is kept as it was";
    EXPECT_NEAR(fill(), c.fill, 1e-6);
    EXPECT_EQ(bars.soldier.bar->localScale().y, 1.0f) << "only the width follows health";
    // What is drawn: the fill's rectangle follows its scale.
    EXPECT_NEAR(bars.soldier.bar->get<engine::ui::UiRect>()->rect().w,
                c.fill * bars.soldier.back->get<engine::ui::UiRect>()->rect().w, 1e-3);
}

// The fill is health divided by maximum, 120 / 300 = 0.4 and 75 / 250 = 0.3. The last case also
// makes sure that a maximum of one million is written in full digits and not as 1e+06.
INSTANTIATE_TEST_SUITE_P(
    Readings, HealthBarCaseTest,
    ::testing::Values(BarCase{120, 300, "120/300", 0.4f}, BarCase{-20, 300, "0/300", 0.0f},
                      BarCase{0, 300, "0/300", 0.0f}, BarCase{300, 300, "300/300", 1.0f},
                      BarCase{75, 250, "75/250", 0.3f}, BarCase{1, 1000000, "1/1000000", 1e-6f}));

TEST_F(HealthBarTest, StartReadsTheMaximumAndTheName) {
    h.store().writeString(game::keys::UserName, "Linh");
    startWithBars();
    EXPECT_EQ(bars.controller->totalHealth, 300.0f);
    EXPECT_EQ(bars.soldier.name->text, "Linh");
    EXPECT_EQ(text(), "300/300");
}

TEST_F(HealthBarTest, NoNameShowsAnEmptyName) {
    startWithBars();
    EXPECT_EQ(bars.soldier.name->text, "");
}

TEST_F(HealthBarTest, KeepsTheLastReadingOnceTheSoldierIsGone) {
    startWithBars();
    soldier().health = 90;
    h.step();
    // The controller must cope with the soldier's handle going empty while the plate lives on: it
    // keeps 90 / 300 = 0.3 and does not fall to zero.
    soldier().object().remove();
    h.step(3);
    ASSERT_FALSE(game::PlayerMainController::instance);
    EXPECT_EQ(text(), "90/300");
    EXPECT_NEAR(fill(), 0.3f, 1e-6);
}

TEST_F(HealthBarTest, AnAbsentMaximumGivesAnEmptyBarNotANaN) {
    startWithBars();
    h.store().eraseAll();
    // The maximum was already read at the start, so erasing the store does not change it; it is
    // set to zero by hand. A plain division of 300 by 0 would give infinity, and the bar must show
    // 0 instead.
    bars.controller->totalHealth = 0.0f;  // as a start without "uHealth" leaves it
    h.step();
    EXPECT_EQ(text(), "300/0");
    EXPECT_EQ(fill(), 0.0f);
}

// The plate that shows the stored maximum, as a menu would carry it.
class StoredHealthTest : public dftest::SceneTest {
protected:
    void build() {
        // The scene is built inside the callback when h.load runs, so a test has to write its
        // stored values before it calls build().
        h.registerScene(0, [this](engine::World& w) {
            GameObject& canvas = w.create("Canvas");
            canvas.add<engine::ui::Canvas>();
            plate = game::buildHealthPlate(w, canvas, "plate", {0, 1}, {24, -24});
            plate.name->text = "Player";
            ui = &plate.bar->add<HealtUIController>();
            ui->textHealth = plate.textHealth;
            ui->textNameUser = plate.name;
        });
        h.load(0);
        // An unusual scale set before the step: x must come back to 1 because the controller
        // writes it, while y must keep 0.5 because it does not.
        plate.bar->setLocalScale({0.25f, 0.5f});
        h.step();
    }
    game::HealthPlate plate;
    HealtUIController* ui = nullptr;
};

TEST_F(StoredHealthTest, NoMaximumStoredShows200Of200) {
    build();
    EXPECT_EQ(plate.health->text, "200/200");
    EXPECT_EQ(ui->setTextHealth, "200/200");
    EXPECT_EQ(ui->currentHealth, 200.0f);
    EXPECT_EQ(plate.bar->localScale().x, 1.0f);
    EXPECT_EQ(plate.bar->localScale().y, 0.5f);
    EXPECT_EQ(plate.name->text, "Player") << "without a stored name the label keeps its text";
}

TEST_F(StoredHealthTest, ShowsTheStoredMaximumAsAFullBarAndFollowsTheStore) {
    h.store().writeInt(game::keys::uHealth, 300);
    h.store().writeString(game::keys::UserName, "Minh");
    build();
    EXPECT_EQ(plate.health->text, "300/300");
    EXPECT_EQ(plate.bar->localScale().x, 1.0f);
    EXPECT_EQ(plate.name->text, "Minh");
    // Unlike the soldier's plate, this one reads the store again on a later frame, so no reload is
    // needed.
    h.store().writeInt(game::keys::uHealth, 350);  // an upgrade bought on this screen
    h.step();
    EXPECT_EQ(plate.health->text, "350/350");
    // A stored zero is not the same as no stored value: it shows 0/0, where a missing maximum
    // shows 200/200. The bar stays full in both cases.
    h.store().writeInt(game::keys::uHealth, 0);
    h.step();
    EXPECT_EQ(plate.health->text, "0/0");
    EXPECT_EQ(plate.bar->localScale().x, 1.0f);
}

}  // namespace
