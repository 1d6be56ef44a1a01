// A phone with a notch and rounded corners: 2400 x 1080 pixels with 80 kept clear at the left
// and the right. Everything the player touches or reads stays inside the part left free, in
// every scene, with every panel, banner and message shown, and on the ad view.
#include <string>
#include <vector>

#include "../ui/recording_backend.h"
#include "engine/ads/ad_screen.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "game/ads/ad_view_drawing.h"
#include "game/core/keys.h"
#include "game/core/level_source.h"
#include "game/core/player_notices.h"
#include "game/core/profile.h"
#include "game/scenes/campaign_complete.h"
#include "game/scenes/scenes.h"
#include "harness.h"

namespace {

using engine::GameObject;
namespace widgets = engine::ui;

const std::filesystem::path kMaps =
    std::filesystem::path(__FILE__).parent_path() / "../../assets/maps";
constexpr int kWidth = 2400, kHeight = 1080, kInset = 80;
constexpr engine::ScreenRect kSafe{kInset, 0, kWidth - 2 * kInset, kHeight};

bool inside(const engine::render::PixelRect& r) {
    constexpr float slack = 0.5f;  // rounding of the canvas's scale
    return r.x >= float(kSafe.x) - slack && r.y >= float(kSafe.y) - slack &&
           r.x + r.w <= float(kSafe.x + kSafe.w) + slack &&
           r.y + r.h <= float(kSafe.y + kSafe.h) + slack;
}

bool takesInput(const GameObject& o) {
    return o.get<widgets::Button>() || o.get<widgets::PointerDown>() ||
           o.get<widgets::TextField>() || o.get<widgets::Stick>();
}

bool showsSomething(const GameObject& o) {
    if (const auto* i = o.get<widgets::Image>(); i && !i->sprite.empty()) return true;
    if (const auto* p = o.get<widgets::Panel>(); p && p->background) return true;
    if (const auto* l = o.get<widgets::Label>(); l && !l->text.empty()) return true;
    return takesInput(o);
}

// What the widget covers, in canvas units: its rectangle, and for a stick the reach of its knob
// (the knob, half the base's size, travels the radius from the middle).
widgets::Rect reach(const GameObject& o, const widgets::UiRect& r) {
    widgets::Rect rect = r.rect();
    if (const auto* s = o.get<widgets::Stick>()) {
        const float half = 1.5f * s->radius;
        const engine::Vec2 c = rect.center();
        const widgets::Rect knob{c.x - half, c.y - half, 2 * half, 2 * half};
        const float x0 = std::min(rect.x, knob.x), y0 = std::min(rect.y, knob.y);
        rect = {x0, y0, std::max(rect.x + rect.w, knob.x + knob.w) - x0,
                std::max(rect.y + rect.h, knob.y + knob.h) - y0};
    }
    return rect;
}

// Every widget that shows something or takes a touch, shown now or not (panels and messages
// come and go), outside the safe area; a backdrop over the whole screen may reach under the
// notch.
void outside(const GameObject& o, std::vector<std::string>& out) {
    if (const auto* r = o.get<widgets::UiRect>(); r && showsSomething(o))
        if (const widgets::Canvas* canvas = r->canvas()) {
            const engine::render::PixelRect px = canvas->toPixels(reach(o, *r));
            const bool backdrop = !takesInput(o) && !o.get<widgets::Label>() && px.x <= 0.5f &&
                                  px.y <= 0.5f && px.x + px.w >= kWidth - 0.5f &&
                                  px.y + px.h >= kHeight - 0.5f;
            if (!backdrop && !inside(px))
                out.push_back(o.name() + " at " + std::to_string(int(px.x)) + "," +
                              std::to_string(int(px.y)) + " " + std::to_string(int(px.w)) + "x" +
                              std::to_string(int(px.h)));
        }
    for (const GameObject* child : o.children())
        outside(*child, out);
}

class OnANotchedPhone : public ::testing::TestWithParam<int> {
protected:
    OnANotchedPhone() {
        h.platform().setScreenSize(kWidth, kHeight);
        h.platform().setSafeArea(kSafe.x, kSafe.y, kSafe.w, kSafe.h);
        levels.mapsFolder = kMaps;
        h.world().setService<game::LevelSource>(&levels);
        h.world().setService<game::PlayerNotices>(&notices);
        game::registerScenes(h.world());
        game::firstRun(h.store(), "Ana", 20250305);
    }

    game::LevelSource levels;
    game::PlayerNotices notices;
    dftest::Harness h;
};

TEST_P(OnANotchedPhone, EverythingThePlayerTouchesOrReadsIsInTheSafeArea) {
    const int scene = GetParam();
    // A level's own; the menu offers the third, and level 1 starts with its tutorial.
    h.store().writeInt(game::keys::Level, scene == game::kMenuScene ? 3 : scene);
    // The longest note: as many lines as it takes.
    notices.push(std::string(400, 'w') + " cannot be saved");
    h.load(scene);
    h.stepSeconds(2);
    ASSERT_EQ(levels.lastError, "");
    std::vector<std::string> out;
    for (const GameObject* o : h.world().objects())
        if (!o->parent()) outside(*o, out);
    EXPECT_EQ(out, std::vector<std::string>{});
    EXPECT_TRUE(h.find("PlayerNotice")) << "the note was checked";
}

INSTANTIATE_TEST_SUITE_P(Scenes, OnANotchedPhone,
                         ::testing::Values(game::kMenuScene, 1, 4, 25,
                                           game::kCampaignCompleteScene));

// The ad covers the whole screen; its words and its close button keep clear of the notch, and
// the close button is where a tap closes the ad.
TEST_F(OnANotchedPhone, TheAdViewsWordsAndCloseButtonAreInTheSafeArea) {
    engine::ads::AdViewer viewer;
    ASSERT_TRUE(viewer.open({"network A", engine::ads::AdFormat::Rewarded, 30.0, 0.0}, {}));
    h.world().setService<engine::ads::AdScreen>(&viewer);
    uitest::RecordingBackend backend(kWidth, kHeight);
    backend.begin({});
    game::drawAdView(h.world(), backend);
    int texts = 0;
    for (const uitest::DrawCall& call : backend.calls)
        if (call.kind == uitest::DrawCall::Kind::Text) {
            ++texts;
            EXPECT_TRUE(inside(call.rect)) << call.name << " at " << call.rect.x;
        }
    EXPECT_EQ(texts, 4) << "the network, the countdown, its warning and the X";

    const engine::ads::AdCloseButton close = engine::ads::adCloseButton(h.platform().safeRect());
    EXPECT_TRUE(inside({close.x, close.y, close.size, close.size}));
    const auto up = [](float x, float y) {
        return engine::input::PointerEvent{1, engine::input::PointerPhase::Up, x, y};
    };
    // Under the notch, where the button sat in the screen's own corner: a tap on the ad.
    viewer.onHeldEvent(up(kWidth - 60, 60), h.platform().safeRect());
    EXPECT_TRUE(viewer.viewing());
    viewer.onHeldEvent(up(close.x + close.size / 2, close.y + close.size / 2),
                       h.platform().safeRect());
    EXPECT_FALSE(viewer.viewing());
}

}  // namespace
