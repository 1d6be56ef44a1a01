// The recording's lines, the recorded and replayed platforms, and the ad drain that follows a
// recording: each without the program around it.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ads/ad_event_queue.h"
#include "engine/ads/report_worker.h"
#include "engine/ads/simulated_networks.h"
#include "engine/platform/null/null_platform.h"
#include "engine/replay/recorded_platform.h"
#include "engine/replay/recording.h"
#include "harness.h"

namespace {

using engine::ads::AdEventTag;
using engine::input::Event;
namespace input = engine::input;
namespace replay = engine::replay;

// Stricter than ==: 0.0f and -0.0f count as different, and a NaN equals another with the same
// bits.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Events have no comparison of their own; every field, floats bit for bit.
bool sameEvent(const Event& a, const Event& b) {
    // Must come first: the std::get calls below throw if b holds another alternative than a.
    if (a.index() != b.index()) return false;
    if (const auto* p = std::get_if<input::PointerEvent>(&a)) {
        const auto& q = std::get<input::PointerEvent>(b);
        return p->id == q.id && p->phase == q.phase && sameBits(p->x, q.x) && sameBits(p->y, q.y);
    }
    if (const auto* k = std::get_if<input::KeyEvent>(&a)) {
        const auto& l = std::get<input::KeyEvent>(b);
        return k->key == l.key && k->down == l.down;
    }
    if (const auto* t = std::get_if<input::TextEvent>(&a))
        return t->utf8 == std::get<input::TextEvent>(b).utf8;
    if (const auto* e = std::get_if<input::AppEvent>(&a)) return *e == std::get<input::AppEvent>(b);
    if (const auto* g = std::get_if<input::GamepadEvent>(&a)) {
        const auto& h = std::get<input::GamepadEvent>(b);
        return g->connected == h.connected && sameBits(g->leftStick.x, h.leftStick.x) &&
               sameBits(g->leftStick.y, h.leftStick.y) &&
               sameBits(g->rightStick.x, h.rightStick.x) &&
               sameBits(g->rightStick.y, h.rightStick.y) && g->button == h.button &&
               g->buttonDown == h.buttonDown;
    }
    // What is left after the branches above is taken to be a resize. An alternative without a
    // branch would throw here, so a new kind of event needs one of its own.
    const auto& r = std::get<input::ResizeEvent>(a);
    const auto& s = std::get<input::ResizeEvent>(b);
    return r.width == s.width && r.height == s.height;
}

// The samples for the round trip, to be extended with any new kind of event. The floats are ones
// that careless printing would change: 1279.9999f is the last float below 1280 and would turn into
// 1280 at six digits.
std::vector<Event> everyKindOfEvent() {
    input::GamepadEvent pad;
    pad.leftStick = {0.1f, -0.70710677f};
    pad.rightStick = {-1.0f, 1e-7f};
    pad.button = "a";
    pad.buttonDown = true;
    // An unplugged pad with all else at its defaults, so the disconnect has to survive without a
    // button or a moved stick beside it.
    input::GamepadEvent unplugged;
    unplugged.connected = false;
    return {
        input::PointerEvent{0, input::PointerPhase::Down, 640.25f, 367.1f},
        input::PointerEvent{3, input::PointerPhase::Move, 0.1f, 1e-3f},
        input::PointerEvent{3, input::PointerPhase::Up, 1279.9999f, 0.0f},
        input::PointerEvent{1, input::PointerPhase::Cancel, -2.5f, 7.0f},
        input::KeyEvent{"W", true},
        input::KeyEvent{"Escape", false},
        input::TextEvent{"Ana \"Ñ\" \\ 日本"},
        input::AppEvent::FocusLost,
        input::AppEvent::FocusGained,
        input::AppEvent::Background,
        input::AppEvent::Foreground,
        input::AppEvent::QuitRequested,
        pad,
        unplugged,
        input::ResizeEvent{1920, 1080},
    };
}

// Turns each sample into JSON, that into text, and back, so a loss in the number formatting shows
// as well as one in the conversion. The ASSERT comes before the dereference because eventFromJson
// returns an empty result for what it refuses.
TEST(RecordingLines, EveryKindOfEventComesBackBitForBit) {
    for (const Event& e : everyKindOfEvent()) {
        const auto json = replay::eventToJson(e);
        // Through the text, as the file has it.
        const auto back = replay::eventFromJson(nlohmann::ordered_json::parse(json.dump()));
        ASSERT_TRUE(back) << json.dump();
        EXPECT_TRUE(sameEvent(e, *back)) << json.dump();
    }
}

TEST(RecordingLines, UnknownEventsAreRefused) {
    // Each text is valid JSON, so the refusal comes from eventFromJson: unknown kinds, unknown
    // words for a phase or an app state, too few values, and an array where an object belongs. It
    // answers with an empty result and does not throw.
    for (const char* text : {R"({})", R"({"ptr":[0,"sideways",1,2]})", R"({"ptr":[0,"down",1]})",
                             R"({"app":"asleep"})", R"({"key":"W"})", R"({"resize":[1]})",
                             R"({"smell":"dust"})", R"([1,2])"})
        EXPECT_FALSE(replay::eventFromJson(nlohmann::ordered_json::parse(text))) << text;
}

// A recording in which each part holds something awkward to write down. Frames 0 and 5 carry only
// their time step, frames 1 to 4 one kind of content each or a new step.
replay::Recording sampleRecording() {
    replay::Recording r;
    replay::RecordingHeader& h = r.header;
    // The largest 64-bit unsigned value, which a detour through a double or a signed integer would
    // change.
    h.seed = 18446744073709551615ull;
    h.clock = {2025, 1, 1, 12, 0, 0, 250000};
    h.screen = {1280, 720, 10, 0, 1260, 700};
    // Gem is the smallest 32-bit int, written as a subtraction because 2147483648 does not fit an
    // int. The name has quotes and a line break, which must be escaped or the header would no
    // longer be one line.
    h.profile = {{"Level", 3}, {"Gem", -2147483647 - 1}, {"UserName", "Ana \"the\"\nfirst"}};
    h.options = {{"headless", false}, {"scene", 3}};
    // The settings are kept as text, not as parsed JSON, so the spacing and the final line break
    // have to come back too.
    h.settings = "{\"networkB\": {\"fill\": 1}}\n";
    h.script = nlohmann::ordered_json::parse(R"([{"t":0.1,"click":"BtPlay"}])");

    const double step = 1.0 / 60.0;
    r.frames.resize(6);
    for (auto& f : r.frames)
        f.dt = step;
    // One answer for each time the game asked in this frame, in the order of asking.
    r.frames[1].reachable = {true, false, true};
    // An empty poll before one with events stays; the screen changes with the second.
    r.frames[2].polls = {
        {}, {{input::KeyEvent{"1", true}}, replay::ScreenGeometry{800, 600, 0, 0, 800, 600}}};
    // The step changes at frame 3 and then stays, so frame 3 has to carry it while frames 4 and 5
    // can take it over from the line before.
    for (std::size_t k = 3; k < 6; ++k)
        r.frames[k].dt = 0.016706431;
    r.frames[3].screen = replay::ScreenGeometry{1024, 768, 0, 0, 1024, 768};
    // The last tag has an empty source, as the inbox gives to events posted without a tag.
    r.frames[4].ads = {{"network B", 7}, {"network A", 0}, {"", 2}};
    // The frame count equals the size of frames, and the exit code is not zero so that a lost one
    // would show.
    r.end = {6, "0123456789abcdef", 1};
    return r;
}

// Writes a recording as text: the header, the frames that say something new, and the end line. A
// frame is left out when it is quiet and its step equals the one before, since a reader can
// rebuild it from those two facts.
std::string linesOf(const replay::Recording& r) {
    std::string text = replay::headerLine(r.header) + "\n";
    std::optional<double> dt;
    for (std::size_t k = 0; k < r.frames.size(); ++k) {
        // Before the first frame dt is empty and so differs from any step: frame 0 is written even
        // when quiet, and the parser refuses a first frame without a step.
        if (!r.frames[k].quiet() || dt != r.frames[k].dt)
            text += replay::frameLine(k, r.frames[k], dt) + "\n";
        // Updated only after frameLine has had the old value, which it takes as the previous
        // frame's step.
        dt = r.frames[k].dt;
    }
    return text + replay::endLine(r.end) + "\n";
}

// Parses from memory. The file name is only what the error messages begin with; nothing is opened.
std::optional<replay::Recording> parse(const std::string& text, std::string& error) {
    std::istringstream in(text);
    return replay::parseRecording(in, "run.jsonl", error);
}

// Writes the sample, reads it back and compares field by field. Events go through sameEvent, so
// their floats are held to the bit.
TEST(RecordingLines, ARecordingComesBackAsItWasWritten) {
    const replay::Recording r = sampleRecording();
    const std::string text = linesOf(r);
    // Frames 0, 1 to 4 and not 5 (same step as 4, nothing else): header, 5 frames, end.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7) << text;

    std::string error;
    std::optional<replay::Recording> back = parse(text, error);
    ASSERT_TRUE(back) << error;
    const replay::RecordingHeader& h = back->header;
    EXPECT_EQ(h.version, replay::kRecordingVersion);
    EXPECT_EQ(h.seed, r.header.seed);
    EXPECT_EQ(h.clock, r.header.clock);
    EXPECT_EQ(h.screen, r.header.screen);
    EXPECT_EQ(h.profile, r.header.profile);
    EXPECT_EQ(h.options, r.header.options);
    EXPECT_EQ(h.settings, r.header.settings);
    EXPECT_EQ(h.script, r.header.script);
    // Six frames from five frame lines: the parser restores the skipped frame 5 with the step of
    // frame 4, knowing from the end line that there is one more.
    ASSERT_EQ(back->frames.size(), r.frames.size());
    for (std::size_t k = 0; k < r.frames.size(); ++k) {
        const replay::RecordedFrame& a = r.frames[k];
        const replay::RecordedFrame& b = back->frames[k];
        EXPECT_EQ(a.dt, b.dt) << k;
        EXPECT_EQ(a.screen, b.screen) << k;
        EXPECT_EQ(a.reachable, b.reachable) << k;
        EXPECT_EQ(a.ads, b.ads) << k;
        // The sizes are asserted before the loops, which index both sides with one counter.
        ASSERT_EQ(a.polls.size(), b.polls.size()) << k;
        for (std::size_t p = 0; p < a.polls.size(); ++p) {
            EXPECT_EQ(a.polls[p].screenAfter, b.polls[p].screenAfter) << k;
            ASSERT_EQ(a.polls[p].events.size(), b.polls[p].events.size()) << k;
            for (std::size_t e = 0; e < a.polls[p].events.size(); ++e)
                EXPECT_TRUE(sameEvent(a.polls[p].events[e], b.polls[p].events[e])) << k;
        }
    }
    EXPECT_EQ(back->end.frames, 6u);
    EXPECT_EQ(back->end.hash, "0123456789abcdef");
    EXPECT_EQ(back->end.exitCode, 1);
}

TEST(RecordingLines, DamagedAndForeignFilesAreRefusedWithTheReason) {
    const std::string good = linesOf(sampleRecording());
    const std::string header = good.substr(0, good.find('\n') + 1);
    // Says six frames. A case that writes only frame 0 is therefore complete, the rest being quiet
    // frames, while frame 9 lies past the end.
    const std::string end = replay::endLine({6, "0123456789abcdef", 0}) + "\n";
    // Replaces the 2 of the first ":2," in the header; the + 1 steps over the colon. When the
    // recording version changes, this search text has to change with it.
    auto withVersion = [&](const std::string& v) {
        std::string h = header;
        h.replace(h.find(":2,") + 1, 1, v);
        return h;
    };
    struct Case {
        std::string text;
        const char* says;
    };
    const Case cases[] = {
        {"", "empty, not a recording"},
        {"hello\n", "not a recording of a run"},
        {"{\"seed\":1}\n", "not a recording of a run"},
        {withVersion("0") + end, "a recording of version 0; this program plays version 2"},
        // Version 1 aimed at a point of the world, not along the stick: its runs play otherwise.
        {withVersion("1") + end, "a recording of version 1; this program plays version 2"},
        {withVersion("3") + end, "a recording of version 3; this program plays version 2"},
        {withVersion("\"one\"") + end, "line 1 is damaged: the version is not a number"},
        {header.substr(0, header.size() / 2) + "\n" + end, "line 1 is damaged: not JSON"},
        {header + "{\"f\":0,\"dt\":0.01\n" + end, "line 2 is damaged: not JSON"},
        {header + "{\"f\":0,\"dt\":0.01}\n{\"f\":0}\n" + end,
         "line 3 is damaged: frame 0 out of order"},
        {header + "{\"f\":0,\"dt\":0.01}\n", "no end line"},
        {header + "{\"f\":9,\"dt\":0.01}\n" + end, "frame 9 is past the end"},
        {header + "{\"f\":1,\"dt\":0.01}\n" + end, "frame 0 is missing"},
        {header + "{\"f\":0}\n" + end, "frame 0 is damaged: the first frame has no time step"},
        {header + "{\"f\":0,\"dt\":0.01,\"in\":[[{\"smell\":1}]]}\n" + end,
         "frame 0 is damaged: an unknown input event"},
        {header + "{\"f\":0,\"dt\":0.01,\"ads\":[[\"network B\"]]}\n" + end, "frame 0 is damaged"},
        {header + "{\"f\":0,\"dt\":0.01}\n" + end + "{\"f\":1}\n", "line 4 follows the end line"},
        {header.substr(0, header.find("\"profile\"")) + "\"profile\":{\"Gem\":2147483648}}\n" + end,
         "line 1 is damaged: the profile key Gem is out of range"},
        // Numbers no field can hold are damage, not a conversion gone wrong.
        {header + "{\"f\":60016666666666666666}\n" + end, "line 2 is damaged: a whole number"},
        {header + "{\"f\":0,\"dt\":1e400}\n" + end, "line 2 is damaged"},
        {header + "{\"f\":0,\"dt\":0.01,\"in\":[[{\"ptr\":[0,\"down\",1e300,2]}]]}\n" + end,
         "frame 0 is damaged"},
        {withVersion("99999999999") + end, "line 1 is damaged: the version is out of range"},
        {header + "{\"f\":0,\"dt\":0.01}\n" + replay::endLine({1ull << 62, "0123456789abcdef", 0}) +
             "\n",
         "is more than this program plays back"},
    };
    for (const Case& c : cases) {
        std::string error;
        // The error must begin with the file name and contain the reason somewhere after it; the
        // reasons in the table are fragments, not whole messages.
        EXPECT_FALSE(parse(c.text, error)) << c.text;
        EXPECT_EQ(error.rfind("run.jsonl: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << "got: " << error;
    }
}

// ---- The platforms -----------------------------------------------------------------------------

TEST(RecordedPlatform, WhatTheDeviceToldComesBackFrameByFrame) {
    engine::NullPlatform device;
    // The test changes this device directly and asks only through the recorder, so what the
    // recorder notes is what a game would have seen.
    device.setScreenSize(640, 360);
    replay::RecordingPlatform recorder(device);
    replay::Recording r;
    // The screen as it is before the first frame; later changes are kept with the frames.
    r.header.screen = recorder.startScreen();

    std::vector<Event> seen;
    // Each poll starts with an empty list and adds what it got to seen, which becomes the sequence
    // the replay has to repeat.
    auto poll = [&](engine::Platform& p) {
        std::vector<Event> out;
        p.pollEvents(out);
        seen.insert(seen.end(), out.begin(), out.end());
    };
    std::vector<bool> answers;
    std::vector<replay::ScreenGeometry> screens;
    // Asked before the first frame: kept with it.
    answers.push_back(recorder.networkReachable());
    // Four frames with different steps, 0.01 to 0.04, so a frame played out of place would show.
    // The screen is noted before and after the first poll in each, which makes eight readings.
    for (int k = 0; k < 4; ++k) {
        recorder.beginFrame(0.01 * (k + 1));
        screens.push_back(replay::screenOf(recorder));
        if (k == 1) {
            device.pushEvent(input::PointerEvent{0, input::PointerPhase::Down, 3.5f, 4.25f});
            device.pushEvent(input::TextEvent{"x"});
            device.setNetworkReachable(false);
            answers.push_back(recorder.networkReachable());
            // A window learns of its new size while polling.
            device.setScreenSize(800, 450);
        }
        poll(recorder);
        screens.push_back(replay::screenOf(recorder));
        // Changed after the last poll of frame 2, so the new safe area is first seen at the start
        // of frame 3 and has to be replayed there, not in frame 2.
        if (k == 2) device.setSafeArea(20, 0, 760, 450);
        if (k == 3) {
            // Pushed after frame 3 has polled once, so the event belongs to the second poll and
            // the empty first one has to be kept to hold its place.
            device.pushEvent(input::KeyEvent{"Escape", true});
            poll(recorder);
        }
        // Taken at the end of the frame, when its questions and polls are done.
        r.frames.push_back(recorder.takeFrame());
    }
    r.end.frames = r.frames.size();

    // Another device, to which the test pushes nothing: the events that come out below can only be
    // from the recording.
    engine::NullPlatform sink;
    replay::ReplayPlatform player(sink, r);
    std::vector<Event> replayed;
    std::vector<bool> replayedAnswers;
    std::vector<replay::ScreenGeometry> replayedScreens;
    // Asked before the first beginFrame, as while recording; the answer was kept with frame 0.
    replayedAnswers.push_back(player.networkReachable());
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(player.beginFrame(), 0.01 * (k + 1));
        replayedScreens.push_back(replay::screenOf(player));
        if (k == 1) replayedAnswers.push_back(player.networkReachable());
        std::vector<Event> out;
        player.pollEvents(out);
        replayedScreens.push_back(replay::screenOf(player));
        // Frame 3 was polled twice while recording, so the replay polls twice too; the key arrives
        // with the second.
        if (k == 3) player.pollEvents(out);
        replayed.insert(replayed.end(), out.begin(), out.end());
        player.endFrame();
    }
    EXPECT_EQ(replayedAnswers, answers);
    EXPECT_EQ(replayedScreens, screens);
    ASSERT_EQ(replayed.size(), seen.size());
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_TRUE(sameEvent(replayed[i], seen[i])) << i;
    // Empty means that the replay asked for just what was recorded.
    EXPECT_EQ(player.divergence(), "");
}

// Frame 1 holds one answer about the network and frame 2 one ad event. Each case plays the three
// frames but departs from that in one way, and the divergence must name the frame and the kind.
TEST(RecordedPlatform, AReplayThatAsksForMoreOrLessThanRecordedSaysWhereFirst) {
    replay::Recording r;
    r.frames.resize(3);
    for (auto& f : r.frames)
        f.dt = 0.02;
    r.frames[1].reachable = {true};
    r.frames[2].ads = {{"network A", 0}};
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture; what they need
        // comes in as arguments.
        void (*act)(replay::ReplayPlatform&, int frame);
        const char* says;
    };
    const Case cases[] = {
        {"asks twice",
         [](replay::ReplayPlatform& p, int k) {
             if (k == 1) p.networkReachable(), p.networkReachable();
             if (k == 2) (void)p.takeAds();
         },
         "frame 1: the game asked whether the network is reachable more often than recorded"},
        {"never asks",
         [](replay::ReplayPlatform& p, int k) {
             // The ads are still taken in frame 2, so the question that was not asked in frame 1
             // is the only departure.
             if (k == 2) (void)p.takeAds();
         },
         "frame 1: the game asked whether the network is reachable less often than recorded"},
        {"no drain",
         [](replay::ReplayPlatform& p, int k) {
             if (k == 1) p.networkReachable();
         },
         "frame 2: no ad events were delivered where the recording delivered some"},
        {"missing ad",
         [](replay::ReplayPlatform& p, int k) {
             if (k == 1) p.networkReachable();
             // Takes the planned event and then reports it as never having come, as a drain does
             // when waiting did not bring it.
             if (k == 2) p.adMissing(p.takeAds().at(0));
         },
         "frame 2: the ad event network A #0 was never reported"},
    };
    for (const Case& c : cases) {
        engine::NullPlatform sink;
        replay::ReplayPlatform player(sink, r);
        for (int k = 0; k < 3; ++k) {
            player.beginFrame();
            // The act stands between beginFrame and endFrame, where a game would ask. That
            // something was asked too seldom can only be known once the frame is over.
            c.act(player, k);
            player.endFrame();
        }
        EXPECT_EQ(player.divergence(), c.says) << c.what;
        EXPECT_EQ(player.beginFrame(), 0.02) << "past the end, the last step goes on";
        EXPECT_EQ(player.divergence(), c.says) << "only the first is kept";
    }
}

// ---- The ad drain ------------------------------------------------------------------------------

struct Delivered {
    // The actions that ran and the tags the observer heard are kept apart, so a test can check
    // that both happened and in the same order.
    std::vector<std::string> ran;
    std::vector<AdEventTag> heard;
};

void postNamed(engine::ads::AdEventInbox& inbox, Delivered& d, AdEventTag tag) {
    // Built before the tag is moved from, and captured by copy because the action runs later, in a
    // drain. The tag {"B", 1} gives the name B1.
    const std::string name = tag.source + std::to_string(tag.sequence);
    inbox.post(std::move(tag), [&d, name] { d.ran.push_back(name); });
}

// Three events are posted as A0, B0, B1 and drained by a plan for B1 and A0, then nothing, then
// B0. The plan decides the order and the amount, not the order of posting.
TEST(AdDeliveryPlan, TheDrainDeliversThePlannedEventsInPlanOrderAndKeepsTheRest) {
    engine::ads::AdEventInbox inbox;
    Delivered d;
    inbox.setDeliveryObserver([&d](const AdEventTag& t) { d.heard.push_back(t); });
    std::vector<std::vector<AdEventTag>> drains = {{{"B", 1}, {"A", 0}}, {}, {{"B", 0}}};
    std::size_t next = 0;
    engine::ads::AdDeliveryPlan plan;
    // Asked once for each drain. The list has three entries, so a fourth drain in this test would
    // read past its end.
    plan.next = [&] { return drains[next++]; };
    inbox.setDeliveryPlan(plan);

    postNamed(inbox, d, {"A", 0});
    postNamed(inbox, d, {"B", 0});
    postNamed(inbox, d, {"B", 1});
    inbox.drain();
    EXPECT_EQ(d.ran, (std::vector<std::string>{"B1", "A0"}));
    // B0 was posted but not planned, so it waits in the inbox instead of being delivered or
    // dropped.
    EXPECT_EQ(inbox.pending(), 1u);
    inbox.drain();
    EXPECT_EQ(d.ran.size(), 2u) << "a drain planned empty delivers nothing";
    inbox.drain();
    EXPECT_EQ(d.ran, (std::vector<std::string>{"B1", "A0", "B0"}));
    EXPECT_EQ(d.heard, (std::vector<AdEventTag>{{"B", 1}, {"A", 0}, {"B", 0}}));
}

// With no plan set, one drain delivers what is pending in the order of posting, and the observer
// hears a tag even for events that were posted without one.
TEST(AdDeliveryPlan, WithoutAPlanTheObserverHearsWhatTheDrainDelivered) {
    engine::ads::AdEventInbox inbox;
    Delivered d;
    inbox.setDeliveryObserver([&d](const AdEventTag& t) { d.heard.push_back(t); });
    postNamed(inbox, d, {"network B", 4});
    inbox.post([&d] { d.ran.push_back("untagged"); });
    inbox.post([&d] { d.ran.push_back("untagged"); });
    inbox.drain();
    EXPECT_EQ(d.ran, (std::vector<std::string>{"network B4", "untagged", "untagged"}));
    // The tag given by the poster keeps its number 4. The untagged events get an empty source and
    // a count of their own from 0.
    EXPECT_EQ(d.heard, (std::vector<AdEventTag>{{"network B", 4}, {"", 0}, {"", 1}}));
}

// The worker holds the planned event until the drain waits for it: the drain must wait and then
// deliver it in that same drain, on its own thread.
TEST(AdDeliveryPlan, AnEventStillOnTheWorkerIsWaitedForAndDeliveredInThatDrain) {
    // Shared with the worker's task, which holds its own copy and so keeps the inbox alive until
    // it has posted.
    auto inbox = std::make_shared<engine::ads::AdEventInbox>();
    Delivered d;
    std::mutex m;
    std::condition_variable cv;
    bool released = false;
    std::thread::id ranOn;
    // Declared after the mutex, the condition variable and the results that its task refers to, so
    // it is destroyed before them.
    engine::ads::ReportWorker worker;
    worker.hand([&, inbox] {
        std::unique_lock lock(m);
        // The flag is checked under the lock, so it makes no difference whether the release comes
        // before or after the worker starts to wait.
        cv.wait(lock, [&] { return released; });
        // Only the post happens on the worker. The action notes the thread it runs on, which has
        // to be the one that drains.
        inbox->post(AdEventTag{"network B", 0}, [&] {
            ranOn = std::this_thread::get_id();
            d.ran.push_back("B0");
        });
    });
    int waits = 0;
    engine::ads::AdDeliveryPlan plan;
    // Plans the same event for each drain, so the second drain asks for one that has already been
    // delivered.
    plan.next = [] { return std::vector<AdEventTag>{{"network B", 0}}; };
    // Called by the drain when a planned event is not in the inbox yet. It lets the worker go on
    // and returns only when the worker is idle, by which time the event has been posted.
    plan.awaitReports = [&] {
        ++waits;
        {
            // The lock has to be released before waitIdle: the worker needs this mutex to wake
            // from its wait, and holding it would leave both threads waiting for each other.
            std::lock_guard lock(m);
            released = true;
        }
        cv.notify_all();
        worker.waitIdle();
    };
    std::vector<AdEventTag> missing;
    plan.missing = [&](const AdEventTag& t) { missing.push_back(t); };
    inbox->setDeliveryPlan(plan);

    inbox->drain();
    // One wait was enough, and the event came in the drain that had planned it, not in the next.
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(d.ran, (std::vector<std::string>{"B0"}));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(missing.empty());

    // Asked for again, it is gone: waited for once more, then reported missing.
    inbox->drain();
    EXPECT_EQ(waits, 2);
    // The second wait finds the worker idle and brings nothing new, so the drain gives up after
    // that one and the action has still run only once.
    EXPECT_EQ(missing, (std::vector<AdEventTag>{{"network B", 0}}));
    EXPECT_EQ(d.ran.size(), 1u);
}

// Each network numbers its own events from 0, copies of a doubled event included, whether it
// posts them itself or from its worker thread.
TEST(AdDeliveryPlan, SimulatedNetworksNumberTheirEventsEachFromZero) {
    dftest::Harness h;
    engine::ads::SimulatedNetworkConfig a;
    a.loadDelay = 0.1;
    // Doubles the events of network A: two ads with one load event each make four, numbered 0 to
    // 3.
    a.duplicateEvents = true;
    engine::ads::SimulatedNetworkBConfig b;
    b.loadDelay = 0.2;
    b.reportOnWorkerThread = true;
    engine::ads::SimulatedAds ads = engine::ads::addSimulatedAds(h.world(), a, b);
    std::vector<AdEventTag> heard;
    // Set before the loads, so no event can be delivered unheard.
    ads.queue.inbox()->setDeliveryObserver([&](const AdEventTag& t) { heard.push_back(t); });
    auto adA = ads.networkA.createRewarded("r");
    auto adA2 = ads.networkA.createInterstitial("i");
    auto adB = ads.networkB.createRewarded("r");
    adA->load();
    // A second ad of the same network, to show that the count belongs to the network and not to
    // the ad.
    adA2->load();
    adB->load(engine::ads::NetworkBRequest{});
    h.stepSeconds(0.5);
    // Half a second is past both load delays, but network B's report may still be on its worker.
    // Waiting puts it into the inbox, and the step after that drains it.
    ads.networkB.waitForWorker();
    h.step();
    std::vector<std::uint64_t> fromA, fromB;
    // Whatever is not from network A lands in fromB, so a stray event would spoil that list and
    // the total of five.
    for (const AdEventTag& t : heard)
        (t.source == "network A" ? fromA : fromB).push_back(t.sequence);
    EXPECT_EQ(fromA, (std::vector<std::uint64_t>{0, 1, 2, 3}));
    EXPECT_EQ(fromB, (std::vector<std::uint64_t>{0}));
    EXPECT_EQ(heard.size(), 5u) << "nothing but the two networks";
}

}  // namespace
