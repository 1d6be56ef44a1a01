// Names as tools use them: bare, with ancestors, visible-wins, and the shortest reference.
#include "engine/replay/names.h"
#include "harness.h"

namespace {

using engine::GameObject;
using engine::replay::resolve;
using engine::replay::shortestReference;

// Two objects named txtGem sit under different panels, one of them deeper and hidden at first, so
// the tests can change what a bare name means by showing and hiding the panels.
class NamesTest : public dftest::SceneTest {
protected:
    void SetUp() override {
        auto& w = h.world();
        victory = &w.create("PanelVictory");
        defeat = &w.create("PanelDefeat");
        // Box stands between PanelDefeat and its txtGem, so a reference can either skip a level or
        // name it.
        GameObject& box = w.create("Box", defeat);
        gemV = &w.create("txtGem", victory);
        gemD = &w.create("txtGem", &box);
        next = &w.create("BtNext", victory);
        w.create("txtgem");  // names are case-sensitive
        // Hiding the panel hides gemD through its ancestors, which leaves gemV as the one visible
        // txtGem.
        defeat->hide();
    }
    GameObject *victory, *defeat, *gemV, *gemD, *next;
};

TEST_F(NamesTest, ResolveByNameAncestorsAndVisibility) {
    auto& w = h.world();
    EXPECT_EQ(resolve(w, "BtNext").object, next);
    EXPECT_EQ(resolve(w, "txtGem").object, gemV) << "the one visible of two";
    EXPECT_EQ(resolve(w, "PanelDefeat/txtGem").object, gemD) << "an ancestor at any depth";
    EXPECT_EQ(resolve(w, "PanelDefeat/Box/txtGem").object, gemD);
    EXPECT_EQ(resolve(w, "Box/PanelDefeat/txtGem").object, nullptr) << "ancestors in order";
    EXPECT_EQ(resolve(w, "txtgem").object->name(), "txtgem");

    auto missing = resolve(w, "Nope");
    EXPECT_EQ(missing.object, nullptr);
    EXPECT_EQ(missing.error, "no object named Nope");

    // With both panels hidden no candidate wins, and the error lists each by its full path so that
    // the caller can choose a longer name.
    victory->hide();
    auto none = resolve(w, "txtGem");
    EXPECT_EQ(none.object, nullptr);
    EXPECT_EQ(none.error,
              "no visible object named txtGem: PanelVictory/txtGem (hidden), "
              "PanelDefeat/Box/txtGem (hidden)");
    // With both visible the name is ambiguous: resolve gives an error instead of picking the first
    // match.
    victory->show();
    defeat->show();
    EXPECT_EQ(
        resolve(w, "txtGem").error,
        "more than one visible object named txtGem: PanelVictory/txtGem, PanelDefeat/Box/txtGem");
}

TEST_F(NamesTest, ShortestReferenceUsesTheNearestTellingAncestor) {
    auto& w = h.world();
    EXPECT_EQ(shortestReference(w, *next), "BtNext");
    EXPECT_EQ(shortestReference(w, *gemV), "PanelVictory/txtGem");
    // The other txtGem has no Box above it, so the nearest ancestor is enough and PanelDefeat is
    // left out.
    EXPECT_EQ(shortestReference(w, *gemD), "Box/txtGem");
    // Two siblings of one name under one parent share every reference: the full path it is.
    GameObject& twin = h.world().create("BtNext", victory);
    // This path fits next as well, so it does not single out the twin.
    EXPECT_EQ(shortestReference(w, twin), "PanelVictory/BtNext");
}

}  // namespace
