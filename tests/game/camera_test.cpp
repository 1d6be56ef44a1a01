// The level camera: following within its rectangle and the two defeat sequences.
#include "engine/ui/widgets.h"
#include "level_fixture.h"

namespace {

using engine::Vec2;

class CameraTest : public dftest::LevelTest {
protected:
    void putSoldier(Vec2 p) {
        soldier().object().setPosition(p);
        h.step();
    }
    std::string text(const char* name) { return h.find(name)->get<engine::ui::Label>()->text; }
    // A stand-in for the guarded objective.
    engine::GameObject& objective(Vec2 at) {
        engine::GameObject& o = h.world().create("BombKing");
        o.setPosition(at);
        camera().BombKing = &o;
        return o;
    }
};

TEST_F(CameraTest, FollowsByTheNineRegionsOfItsRectangle) {
    start();
    // The rectangle runs from (-3, -0.5) to (11, 8), bounds included (a level sets it to where
    // the soldier can walk, so there he is always within).
    camera().firstPosition = {-3, -0.5f};
    camera().x = 11;
    camera().y = 8;
    struct Case {
        Vec2 soldier;
        Vec2 camera;  // from a camera at (1, 1)
    };
    const Case cases[] = {
        {{5, 5}, {5, 5}},  {{11, 8}, {11, 8}}, {{-3, -0.5f}, {-3, -0.5f}},
        {{12, 4}, {1, 4}}, {{-4, 4}, {1, 4}},  {{5, 9}, {5, 1}},
        {{5, -1}, {5, 1}}, {{12, 9}, {1, 1}},  {{-4, -1}, {1, 1}},
    };
    for (const Case& c : cases) {
        camera().object().setPosition({1, 1});
        putSoldier(c.soldier);
        Vec2 got = camera().object().position();
        EXPECT_NEAR(got.x, c.camera.x, 1e-4) << c.soldier.x << "," << c.soldier.y;
        EXPECT_NEAR(got.y, c.camera.y, 1e-4) << c.soldier.x << "," << c.soldier.y;
    }
}

TEST_F(CameraTest, SoldierDeathBanksGoldTakesALifeAndShowsThePanelTwoSecondsLater) {
    h.store().writeInt(game::keys::Mang, 0);
    start();
    h.store().writeInt(game::keys::Mang, 6);
    soldier().goldCollect = 12.7f;
    soldier().health = 0;
    soldier().flagDie = true;
    h.step();
    EXPECT_TRUE(camera().pauseGame);
    EXPECT_EQ(played("defeat"), 1);
    h.stepSeconds(1.9);
    EXPECT_FALSE(h.find("PanelDefeat")->activeSelf());
    h.stepSeconds(0.15);
    EXPECT_TRUE(h.find("PanelDefeat")->activeSelf());
    EXPECT_EQ(h.store().readInt(game::keys::Gem), 212) << "only the whole part is banked";
    EXPECT_EQ(h.store().readInt(game::keys::Mang), 5);
    EXPECT_EQ(text("txtGem"), "12.7");
    EXPECT_EQ(text("numHealth"), "5");
    EXPECT_EQ(text("status_H"), "FULL");
    EXPECT_EQ(h.world().timeScale(), 0.0);
    h.stepSeconds(3);
    EXPECT_EQ(h.store().readInt(game::keys::Mang), 5) << "once per level run";
    EXPECT_EQ(played("defeat"), 1);
}

TEST_F(CameraTest, ObjectiveLostExplodesAfter700MsAndEndsAfterThreeSeconds) {
    start();
    h.store().writeInt(game::keys::Mang, 4);
    engine::GameObject& king = objective({4, 3});
    h.setRealStep(0.01);
    camera().flagOverGame = true;
    h.stepSeconds(0.69);
    EXPECT_EQ(count("BombNo"), 0u);
    h.stepSeconds(0.03);
    EXPECT_EQ(count("BombNo"), 1u);
    EXPECT_FALSE(king.activeSelf());
    EXPECT_FALSE(camera().pauseGame) << "everyone goes on acting until the panel";
    h.stepSeconds(2.2);
    EXPECT_FALSE(h.find("PanelDefeat")->activeSelf());
    h.stepSeconds(0.1);
    EXPECT_TRUE(h.find("PanelDefeat")->activeSelf());
    EXPECT_TRUE(camera().pauseGame);
    EXPECT_EQ(text("status_H"), "") << "3 lives left";
    EXPECT_LT(engine::distance(camera().object().position(), {4, 3}), 0.5f)
        << "the camera closed in";
}

struct HitchCase {
    double hitch;    // one long frame right after the sequence starts
    double blastAt;  // elapsed seconds when the blast first shows
    double panelAt;  // and when the panel first shows
};

class HitchTest : public CameraTest, public ::testing::WithParamInterface<HitchCase> {};

TEST_P(HitchTest, FieldsWrapAcrossALongFrame) {
    const HitchCase& c = GetParam();
    start();
    objective({2, 2});
    h.setRealStep(0.01);
    camera().flagOverGame = true;
    h.step();  // stamps the sequence's start
    h.setRealStep(c.hitch);
    h.step();
    double elapsed = c.hitch;
    h.setRealStep(0.01);
    double blast = -1, panel = -1;
    for (int i = 0; i < 400 && panel < 0; ++i) {
        h.step();
        elapsed += 0.01;
        if (blast < 0 && count("BombNo") > 0) blast = elapsed;
        if (panel < 0 && h.find("PanelDefeat")->activeSelf()) panel = elapsed;
    }
    EXPECT_NEAR(blast, c.blastAt, 0.015);
    EXPECT_NEAR(panel, c.panelAt, 0.015);
}

// Past the 0.7-1 s window the millisecond field must come round to 701 again; past a minute the
// seconds field starts again from 1.
INSTANTIATE_TEST_SUITE_P(Sequences, HitchTest,
                         ::testing::Values(HitchCase{1.05, 1.71, 3.0},
                                           HitchCase{61.0, 61.71, 63.0}));

TEST_F(CameraTest, ObjectiveLostWinsOverADeadSoldierAndTakesOneLife) {
    start();
    objective({2, 2});
    camera().flagOverGame = true;
    soldier().flagDie = true;
    h.stepSeconds(4);
    EXPECT_TRUE(camera().flagNoPause);
    EXPECT_FALSE(camera().playFlagDie) << "the soldier-died sequence never started";
    EXPECT_EQ(h.store().readInt(game::keys::Mang), 4);
}

}  // namespace
