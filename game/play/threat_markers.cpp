#include "game/play/threat_markers.h"

#include <algorithm>
#include <cmath>

#include "engine/render/render_system.h"
#include "game/core/tags.h"
#include "game/enemies/bots.h"
#include "game/outcome/game_victory_control.h"
#include "game/play/main_camera_controller.h"
#include "game/play/player_main_controller.h"
#include "game/play/screen_edge.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::ui::Rect;

struct BotReading {
    float range = 0;
    bool dead = false;
};

template <class Bot>
bool read(const GameObject& o, BotReading& out) {
    const Bot* bot = o.get<Bot>();
    if (!bot) return false;
    out = {Bot::kStats.soldierRange, bot->flagDie};
    return true;
}

bool levelInPlay(const engine::World& world, const PlayerMainController& soldier) {
    if (soldier.flagDie || world.timeScale() <= 0) return false;
    const MainCameraController* camera = MainCameraController::instance.get();
    if (!camera || camera->pauseGame || camera->flagOverGame) return false;
    const GameVictoryControl* victory = GameVictoryControl::instance.get();
    return !(victory && victory->flagVictory);
}

Rect square(Vec2 centre, float side) {
    return {centre.x - side / 2, centre.y - side / 2, side, side};
}

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// `at` on the lane along `side`, or the nearest point of that lane from which the arrow covers
// none of `blocked`; `at` itself when there is none.
Vec2 clearOf(Vec2 at, ScreenSide side, const Rect& lane, const std::vector<Rect>& blocked) {
    constexpr float kSize = ThreatMarkersController::kMarkerSize;
    constexpr float kGap = 4.0f;
    auto clear = [&](Vec2 c) {
        return std::none_of(blocked.begin(), blocked.end(),
                            [&](const Rect& b) { return overlap(square(c, kSize), b); });
    };
    if (clear(at)) return at;
    const bool alongX = side == ScreenSide::Top || side == ScreenSide::Bottom;
    const float from = alongX ? at.x : at.y;
    const float lo = alongX ? lane.x : lane.y;
    const float hi = alongX ? lane.x + lane.w : lane.y + lane.h;
    std::vector<float> stops;
    for (const Rect& b : blocked) {
        const float start = alongX ? b.x : b.y, length = alongX ? b.w : b.h;
        stops.push_back(start - kSize / 2 - kGap);
        stops.push_back(start + length + kSize / 2 + kGap);
    }
    std::sort(stops.begin(), stops.end(),
              [from](float a, float b) { return std::abs(a - from) < std::abs(b - from); });
    for (float s : stops) {
        if (s < lo || s > hi) continue;
        const Vec2 c = alongX ? Vec2{s, at.y} : Vec2{at.x, s};
        if (clear(c)) return c;
    }
    return at;
}

}  // namespace

std::optional<float> liveFiringRange(const GameObject& bot) {
    BotReading r;
    const bool known = read<BotAIController>(bot, r) || read<BotAkaController>(bot, r) ||
                       read<BotBombController>(bot, r) || read<BotKhienController>(bot, r) ||
                       read<BotRocketController>(bot, r) || read<BotSungLucController>(bot, r) ||
                       read<BotSungMayController>(bot, r);
    if (!known || r.dead) return std::nullopt;
    return r.range;
}

void ThreatMarkersController::lateTick() {
    std::size_t used = 0;
    engine::ui::Canvas* canvas = object().get<engine::ui::Canvas>();
    PlayerMainController* soldier = PlayerMainController::instance.get();
    auto* render = world().system<engine::render::RenderSystem>();
    auto toCanvas = [&](Vec2 worldPoint) -> std::optional<Vec2> {
        auto pixel = render->worldToScreen(world(), worldPoint);
        if (!pixel) return std::nullopt;
        return canvas->toCanvas(pixel->x, pixel->y);
    };
    const std::optional<Vec2> from = canvas && soldier && render && levelInPlay(world(), *soldier)
                                         ? toCanvas(soldier->object().position())
                                         : std::nullopt;
    if (from) {
        const Rect screen = canvas->fullRect();
        const Rect safe = canvas->safeRect();
        const Rect lane = inset(safe, kEdgeGap + kMarkerSize / 2);
        std::vector<Rect> blocked;
        for (const engine::ObjectHandle& h : keepClear)
            if (GameObject* o = h.get(); o && o->activeInHierarchy())
                if (const auto* r = o->get<engine::ui::UiRect>()) blocked.push_back(r->rect());
        const Vec2 soldierAt = soldier->object().position();
        for (GameObject* bot : world().findAllWithTag(tags::botAI)) {
            const std::optional<float> range = liveFiringRange(*bot);
            if (!range || engine::distance(bot->position(), soldierAt) > *range) continue;
            const std::optional<Vec2> at = toCanvas(bot->position());
            if (!at || screen.contains(*at)) continue;
            const Vec2 towards = *at - *from;
            const std::optional<EdgeExit> exit = edgeExit(lane, *from, towards);
            if (!exit) continue;
            GameObject& m = marker(used++, *canvas);
            const Vec2 c = clearOf(exit->point, exit->side, lane, blocked);
            m.get<engine::ui::UiRect>()->position = c - Vec2{safe.x, safe.y};
            m.get<engine::ui::Image>()->rotation = static_cast<float>(engine::angleOf(towards));
            m.show();
        }
    }
    for (std::size_t i = used; i < pool_.size(); ++i)
        if (GameObject* m = pool_[i].get()) m->hide();
}

GameObject& ThreatMarkersController::marker(std::size_t index, engine::ui::Canvas& canvas) {
    if (index < pool_.size())
        if (GameObject* m = pool_[index].get()) return *m;
    GameObject& m = world().create("ThreatMarker", &canvas.object());
    auto& rect = m.add<engine::ui::UiRect>();
    // Placed from the safe area's bottom-left corner, by its centre.
    rect.anchorMin = rect.anchorMax = {0, 0};
    rect.size = {kMarkerSize, kMarkerSize};
    m.add<engine::ui::Image>().sprite = kArrowSprite;
    if (index < pool_.size())
        pool_[index] = m.handle();
    else
        pool_.push_back(m.handle());
    return m;
}

std::vector<GameObject*> ThreatMarkersController::shownMarkers() const {
    std::vector<GameObject*> out;
    for (const engine::ObjectHandle& h : pool_)
        if (GameObject* m = h.get(); m && m->activeSelf()) out.push_back(m);
    return out;
}

}  // namespace game
