#include "game/play/threat_markers.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/render/render_system.h"
#include "game/core/tags.h"
#include "game/enemies/bots.h"
#include "game/outcome/game_victory_control.h"
#include "game/play/main_camera_controller.h"
#include "game/play/player_main_controller.h"
#include "game/play/screen_edge.h"

namespace game {

// Contract: the names of the objects made here are what scripts ("click":"NAME"), recordings,
// the state dump and its pinned hashes, and the tests address; odd ones: docs/glossary.md.

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::ui::Rect;

struct BotReading {
    float range = 0;
    bool dead = false;
};

template <class Bot>
BotReading readAs(const engine::Behaviour& behaviour) {
    return {Bot::kStats.soldierRange, static_cast<const Bot&>(behaviour).flagDie};
}

// The kinds in the order they are looked for: an object with two is read as the first.
using Reader = BotReading (*)(const engine::Behaviour&);
constexpr Reader kReaders[] = {
    readAs<BotAIController>,      readAs<BotAkaController>,    readAs<BotBombController>,
    readAs<BotKhienController>,   readAs<BotRocketController>, readAs<BotSungLucController>,
    readAs<BotSungMayController>,
};
constexpr int kNoKind = static_cast<int>(std::size(kReaders));

int kindOfType(const std::type_info& type) {
    const std::type_info* kinds[] = {
        &typeid(BotAIController),      &typeid(BotAkaController),    &typeid(BotBombController),
        &typeid(BotKhienController),   &typeid(BotRocketController), &typeid(BotSungLucController),
        &typeid(BotSungMayController),
    };
    for (int k = 0; k < kNoKind; ++k)
        if (type == *kinds[k]) return k;
    return kNoKind;
}

// A modal panel (pause, tutorial, the end panels) covers the level: nothing to warn of there.
bool panelUp(const GameObject& canvas) {
    return std::any_of(canvas.children().begin(), canvas.children().end(), [](GameObject* c) {
        const auto* panel = c->get<engine::ui::Panel>();
        return panel && panel->modal && c->activeInHierarchy();
    });
}

bool levelInPlay(const engine::World& world, const PlayerMainController& soldier,
                 const GameObject& canvas) {
    if (soldier.flagDie || world.timeScale() <= 0 || panelUp(canvas)) return false;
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

// Moving an arrow off a HUD widget costs it: along the edge, the degrees by which it strays from
// the true line as seen from the soldier; in along its own line, a degree for every
// kInwardPerDegree canvas units. Past kMostCost it keeps its place, over the widget, rather than
// mislead.
constexpr double kMostCost = 25.0;
constexpr double kInwardPerDegree = 8.0;
constexpr float kStep = 8.0f;  // canvas units between the places tried

double degreesBetween(Vec2 a, Vec2 b) {
    const double cross = double(a.x) * b.y - double(a.y) * b.x;
    return std::abs(std::atan2(cross, engine::dot(a, b))) * 180.0 / 3.14159265358979323846;
}

// The cheapest place, on `lane` (the ring of arrow centres) or in from `exit` along the line,
// from which the arrow covers none of `blocked`; `exit` when it is clear or nothing is cheap.
Vec2 clearOf(Vec2 exit, Vec2 from, const Rect& lane, const std::vector<Rect>& blocked) {
    constexpr float kSize = ThreatMarkersController::kMarkerSize;
    auto clear = [&](Vec2 c) {
        return std::none_of(blocked.begin(), blocked.end(),
                            [&](const Rect& b) { return overlap(square(c, kSize), b); });
    };
    if (clear(exit)) return exit;
    const Vec2 towards = exit - from;
    Vec2 best = exit;
    double bestCost = kMostCost;
    auto consider = [&](Vec2 c, double cost) {
        if (cost < bestCost && clear(c)) {
            bestCost = cost;
            best = c;
        }
    };
    auto onLane = [&](Vec2 c) { consider(c, degreesBetween(towards, c - from)); };
    const float right = lane.x + lane.w, top = lane.y + lane.h;
    for (float x = lane.x; x <= right; x += kStep) {
        onLane({x, lane.y});
        onLane({x, top});
    }
    for (float y = lane.y; y <= top; y += kStep) {
        onLane({lane.x, y});
        onLane({right, y});
    }
    const float length = static_cast<float>(towards.length());
    if (length > 0) {
        const Vec2 in = towards * (-1.0f / length);
        for (float d = kStep; d < length && d / kInwardPerDegree < bestCost; d += kStep)
            consider(exit + in * d, d / kInwardPerDegree);
    }
    return best;
}

}  // namespace

std::optional<float> liveFiringRange(const GameObject& bot) {
    BotKinds kinds;
    return kinds.liveFiringRange(bot);
}

int BotKinds::kindOf(const std::type_info& type) {
    for (const Known& k : known_)
        if (k.type == &type) return k.kind;
    const int kind = kindOfType(type);
    known_.push_back({&type, kind});
    return kind;
}

std::optional<float> BotKinds::liveFiringRange(const GameObject& bot) {
    // The first kind in this order that the object has. The kinds are final classes, so one look
    // at each behaviour's exact type finds it; the answer for a type is kept, since comparing a
    // type with a kind it is not compares their names.
    int found = kNoKind;
    const engine::Behaviour* as = nullptr;
    for (const auto& b : bot.behaviours()) {
        const engine::Behaviour& behaviour = *b;
        if (const int kind = kindOf(typeid(behaviour)); kind < found) {
            found = kind;
            as = &behaviour;
        }
    }
    if (found == kNoKind) return std::nullopt;
    const BotReading r = kReaders[found](*as);
    if (r.dead) return std::nullopt;
    return r.range;
}

void ThreatMarkersController::lateTick() {
    std::size_t used = 0;
    engine::ui::Canvas* canvas = object().get<engine::ui::Canvas>();
    PlayerMainController* soldier = PlayerMainController::instance.get();
    auto* render = world().system<engine::render::RenderSystem>();
    if (canvas && soldier && render && levelInPlay(world(), *soldier, object())) {
        // The view, the soldier's place on the canvas and the HUD's rectangles are worked out at
        // the first bot within its range: most frames have none. Nothing here moves the camera
        // or the HUD, so one of each serves every bot.
        std::optional<engine::render::ScreenView> view;
        bool lookedAtScreen = false;
        Vec2 from;
        Rect screen, safe, lane;
        std::vector<Rect>& blocked = blocked_;
        // Room for every HUD rectangle before a bot first comes within range, which may be in
        // the middle of a fight in which nothing else allocates.
        blocked.reserve(keepClear.size());
        auto toCanvas = [&](Vec2 worldPoint) {
            const Vec2 pixel = view->toScreen(worldPoint);
            return canvas->toCanvas(pixel.x, pixel.y);
        };
        auto lookAtScreen = [&] {
            lookedAtScreen = true;
            view = render->screenView(world());
            if (!view) return;
            from = toCanvas(soldier->object().position());
            screen = canvas->fullRect();
            safe = canvas->safeRect();
            lane = inset(safe, kEdgeGap + kMarkerSize / 2);
            blocked.clear();
            for (const engine::ObjectHandle& h : keepClear)
                if (GameObject* o = h.get(); o && o->activeInHierarchy())
                    if (const auto* r = o->get<engine::ui::UiRect>()) blocked.push_back(r->rect());
        };
        const Vec2 soldierAt = soldier->object().position();
        world().findAllWithTag(tags::botAI, bots_);
        for (GameObject* bot : bots_) {
            const std::optional<float> range = kinds_.liveFiringRange(*bot);
            if (!range || engine::distance(bot->position(), soldierAt) > *range) continue;
            if (!lookedAtScreen) lookAtScreen();
            if (!view) break;
            const Vec2 at = toCanvas(bot->position());
            const bool hidden =
                !screen.contains(at) || std::any_of(blocked.begin(), blocked.end(),
                                                    [&](const Rect& r) { return r.contains(at); });
            if (!hidden) continue;
            const Vec2 towards = at - from;
            const std::optional<EdgeExit> exit = edgeExit(lane, from, towards);
            if (!exit) continue;
            GameObject& m = marker(used++, *canvas);
            const Vec2 c = clearOf(exit->point, from, lane, blocked);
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
