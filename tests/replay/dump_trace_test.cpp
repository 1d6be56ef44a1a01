// The state dump's shape and hash, and the trace's lines.
#include <sstream>

#include "engine/anim/animator.h"
#include "engine/audio/sound_player.h"
#include "engine/replay/state_dump.h"
#include "engine/replay/trace.h"
#include "engine/ui/widgets.h"
#include "harness.h"

namespace {

using engine::GameObject;
using engine::World;
using Json = nlohmann::ordered_json;

// A world object with an animator, and a canvas with a label, an image and a hidden panel.
void smallScene(World& w) {
    // The tag, position, rotation and scale set here come back as literals in the shape test's
    // expected string, so a change to one needs the same change there.
    GameObject& soldier = w.create("Player");
    soldier.setTag("PlayerTag");
    soldier.setPosition({1.5f, -2.25f});
    // Dumped as 270: the negative angle comes out one full turn higher, -90 + 360.
    soldier.setRotation(-90.0f);
    soldier.setLocalScale({0.1f, 1});
    auto controller = std::make_shared<engine::anim::Controller>();
    controller->states.push_back({"PlayerAnimation", {}, 10, true});
    soldier.add<engine::anim::Animator>().controller = controller;
    // Two players on one object, because the trace tells them apart by index. The trace test plays
    // the one at index 1, the second added, so the order of these two lines matters.
    soldier.add<engine::audio::SoundPlayer>().clip = "gun";
    soldier.add<engine::audio::SoundPlayer>().clip = "rifle";

    GameObject& canvas = w.create("Canvas");
    canvas.add<engine::ui::Canvas>();
    GameObject& panel = w.create("PanelDefeat", &canvas);
    panel.add<engine::ui::Panel>();
    w.create("txtGem", &panel).add<engine::ui::Label>().text = "120";
    w.create("showDan", &canvas).add<engine::ui::Label>().text = "#";
    w.create("handleTurn", &canvas).add<engine::ui::Image>().sprite = "ui/pistol";
    // Only the panel itself is hidden. Its child txtGem therefore dumps as shown but not visible,
    // while the panel is neither, and the trace test has something to show again.
    panel.hide();
}

// Loads the scene under number 3, writes two profile values, steps three frames and then compares
// the dump part by part, the world object and the widgets as exact text.
TEST(StateDump, HasTheAgreedShape) {
    dftest::Harness h;
    h.registerScene(3, smallScene);
    h.load(3);
    h.store().writeInt("Gem", 200);
    h.store().writeString("UserName", "Ana");
    h.step(3);
    Json d = engine::replay::stateDump(h.world());

    // An ordered_json iterates in insertion order, so comparing this list pins the order of the
    // keys as well as their presence.
    std::vector<std::string> keys;
    for (auto it = d.begin(); it != d.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"scene", "frame", "realTime", "gameTime", "timeScale",
                                              "seed", "objects", "ui", "profile", "ad", "hash"}));
    EXPECT_TRUE(d["ad"].is_null()) << "no ad on screen";
    EXPECT_EQ(d["scene"], 3);
    EXPECT_EQ(d["frame"], 3);
    // Three frames of 1/60 s make 0.05. The comparison is exact, so the dumped time must be that
    // very double, with no rounding error left in it.
    EXPECT_EQ(d["realTime"], 0.05);
    EXPECT_EQ(d["timeScale"], 1);

    ASSERT_EQ(d["objects"].size(), 1u) << "widgets are listed under ui, not objects";
    const Json& p = d["objects"][0];
    // Comparing the text also pins the member order and the way numbers are written: the float
    // 0.1f has to appear as 0.1, not as the longer digits of its value widened to a double.
    EXPECT_EQ(
        p.dump(),
        R"({"name":"Player","tag":"PlayerTag","active":true,"x":1.5,"y":-2.25,"rotation":270,)"
        R"("scaleX":0.1,"scaleY":1,"anim":"PlayerAnimation"})");

    EXPECT_EQ(d["ui"]["PanelDefeat"].dump(), R"({"shown":false,"visible":false})");
    EXPECT_EQ(d["ui"]["txtGem"].dump(), R"({"shown":true,"visible":false,"text":"120"})");
    EXPECT_EQ(d["ui"]["handleTurn"]["sprite"], "ui/pistol");
    EXPECT_TRUE(d["ui"].contains("Canvas"));
    EXPECT_EQ(d["profile"].dump(), R"({"Gem":200,"UserName":"Ana"})");
    ASSERT_TRUE(d["hash"].is_string());
    EXPECT_EQ(d["hash"].get<std::string>().size(), 16u);
}

TEST(StateDump, HashFollowsTheStateAndOnlyIt) {
    // Each call builds its own harness and world, so two calls share only the code and the
    // argument. Equal hashes for equal x then mean that nothing particular to one run gets into
    // the hash.
    auto run = [](float x) {
        dftest::Harness h;
        h.registerScene(1, smallScene);
        h.load(1);
        h.world().find("Player")->setPosition({x, 0});
        h.step(10);
        return engine::replay::stateDump(h.world())["hash"].get<std::string>();
    };
    EXPECT_EQ(run(1), run(1));
    // A shift of 0.0001 on one axis is enough to need another hash.
    EXPECT_NE(run(1), run(1.0001f));
}

TEST(Trace, RecordsTheRunsEventsInOrder) {
    std::ostringstream out;
    dftest::Harness h;
    engine::Template coin{"Gold", [](GameObject& o) { o.setTag("Gold"); }};
    {
        // Created before the load so that the scene event is caught, and in an inner scope so that
        // the writer is gone before the output is read and before the world it refers to.
        engine::replay::TraceWriter trace(h.world(), out);
        h.registerScene(2, smallScene);
        h.load(2);
        // Two frames put the next events at t = 2/60, the 0.0333... of the expected lines.
        h.step(2);
        GameObject& copy = h.world().instantiate(coin, {0, 0});
        h.world().find("PanelDefeat")->show();
        h.store().writeInt("Mang", 4);
        h.store().writeString("tutorial", "a");
        h.world().log(engine::LogPriority::Debug, "click");
        engine::audio::soundPlayersOf(*h.world().find("Player"))[1]->play();
        // Moves on to frame 3, so the removal and the erase below are stamped 0.05 and the events
        // above keep frame 2.
        h.step();
        copy.remove();
        h.store().eraseAll();
    }
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // The whole list is compared, so an extra line fails too: the objects smallScene creates and
    // the panel it hides leave no lines of their own, only the scene event.
    EXPECT_EQ(
        lines,
        (std::vector<std::string>{
            R"({"t":0,"frame":0,"event":"scene","scene":2})",
            R"({"t":0.03333333333333333,"frame":2,"event":"create","name":"Gold"})",
            R"({"t":0.03333333333333333,"frame":2,"event":"show","name":"PanelDefeat"})",
            R"({"t":0.03333333333333333,"frame":2,"event":"write","key":"Mang","value":4})",
            R"({"t":0.03333333333333333,"frame":2,"event":"write","key":"tutorial","value":"a"})",
            R"({"t":0.03333333333333333,"frame":2,"event":"log","text":"click","priority":"debug"})",
            R"({"t":0.03333333333333333,"frame":2,"event":"sound","name":"Player","index":1})",
            R"({"t":0.05,"frame":3,"event":"remove","name":"Gold"})",
            R"({"t":0.05,"frame":3,"event":"erase"})",
        }));
}

}  // namespace
