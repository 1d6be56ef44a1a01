/*
 * Paints the running ad from the view that the ad screen service reports, keeping no state of its
 * own. The moving picture is worked out from the elapsed time alone, so the same elapsed time and
 * size give the same picture. Painting goes from back to front: an opaque backdrop over the whole
 * screen, the moving strip, the texts, and the close button last.
 */
#include "game/ads/ad_view_drawing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ads/ad_screen.h"
#include "engine/core/world.h"
#include "engine/render/backend.h"
#include "engine/render/safe_area.h"

namespace game {

namespace {

using engine::Color;
using engine::render::PixelRect;
using engine::render::TextAlign;

constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kDim{1.0f, 1.0f, 1.0f, 0.75f};

// The "video": a soldier running across a strip of desert with a bot after him, looping.
void drawVideo(engine::render::Backend& b, float w, float h, double elapsed) {
    // The strip runs from 22% to 78% of the height, leaving bands above and below it for the
    // texts.
    const float stripTop = h * 0.22f, stripHeight = h * 0.56f;
    b.fill({0, stripTop, w, stripHeight}, Color{0.79f, 0.65f, 0.42f, 1.0f});
    const float tile = stripHeight;
    // The ground moves left by one tile every 4 seconds: at 5 seconds the fraction is 0.25, a
    // quarter tile. Starting the loop at -scroll keeps the left edge covered, and the jump from a
    // full tile back to 0 can't be seen because the tiles are alike.
    const float scroll = static_cast<float>(std::fmod(elapsed * 0.25, 1.0)) * tile;
    for (float x = -scroll; x < w; x += tile)
        b.sprite("ground/desert", {x, stripTop, tile, stripHeight}, 0.0f, kWhite, false);

    const float size = stripHeight * 0.35f;
    // One crossing takes 5 seconds, from just outside the left edge (-size) to one size beyond the
    // right edge (w + size).
    const float run = static_cast<float>(std::fmod(elapsed * 0.2, 1.0));
    const float soldierX = -size + run * (w + 2 * size);
    const float y = stripTop + (stripHeight - size) / 2;
    // The two walking poses swap every sixth of a second.
    const bool step = std::fmod(elapsed * 6.0, 2.0) < 1.0;
    // The art faces up; a quarter turn clockwise faces it along the run.
    b.sprite(step ? "soldier/walk1" : "soldier/walk2", {soldierX, y, size, size}, -90.0f, kWhite,
             false);
    // The bot and the gem are placed relative to the soldier, so all three move at one speed. The
    // gem is 0.4 of a size high and sits 0.3 down, which centres it on the soldier.
    b.sprite("bot/captain", {soldierX - 2.2f * size, y, size, size}, -90.0f, kWhite, false);
    b.sprite("loot/gem", {soldierX + 1.4f * size, y + size * 0.3f, size * 0.4f, size * 0.4f}, 0.0f,
             kWhite, false);
}

}  // namespace

void drawAdView(engine::World& world, engine::render::Backend& b) {
    const auto* screen = world.service<engine::ads::AdScreen>();
    if (!screen) return;
    const std::optional<engine::ads::AdView> view = screen->view();
    if (!view) return;
    const float w = static_cast<float>(b.width()), h = static_cast<float>(b.height());
    b.fill({0, 0, w, h}, Color{0.05f, 0.06f, 0.08f, 1.0f});
    drawVideo(b, w, h, view->elapsed);

    // The video fills the screen; what is read and the close button keep clear of a notch.
    const engine::ScreenRect safe =
        engine::render::safeAreaFor(world.platform(), b.width(), b.height());
    const float left = static_cast<float>(safe.x), top = static_cast<float>(safe.y);
    const float sw = static_cast<float>(safe.w), bottom = static_cast<float>(safe.y + safe.h);
    // Text height follows the shorter side of the safe area, so it fits in portrait and landscape:
    // a safe area of 1920 by 1080 gives 64.8 pixels.
    const float line = std::min(sw, bottom - top) * 0.06f;
    const bool rewarded = view->format == engine::ads::AdFormat::Rewarded;
    b.text("Ad · " + view->network, {left + line, top + line * 0.6f, sw * 0.6f, line * 1.4f}, line,
           kDim, TextAlign::Left);
    // Rounded up, so 0.2 seconds left still reads 1 and the end text appears only when no time
    // remains.
    const int seconds = static_cast<int>(std::ceil(view->remaining()));
    std::string countdown;
    if (seconds > 0)
        countdown = rewarded ? "Reward in " + std::to_string(seconds) + " s"
                             : "Ad ends in " + std::to_string(seconds) + " s";
    else
        countdown = rewarded ? "Reward earned" : "";
    b.text(countdown, {left, bottom - line * 2.4f, sw, line * 1.4f}, line, kWhite,
           TextAlign::Center);
    if (rewarded && seconds > 0)
        b.text("Closing now earns nothing", {left, bottom - line * 1.3f, sw, line}, line * 0.6f,
               kDim, TextAlign::Center);

    const engine::ads::AdCloseButton close = engine::ads::adCloseButton(safe);
    b.fill({close.x, close.y, close.size, close.size}, Color{0.0f, 0.0f, 0.0f, 0.6f});
    b.text("X", {close.x, close.y + close.size * 0.15f, close.size, close.size * 0.7f},
           close.size * 0.55f, kWhite, TextAlign::Center);
}

}  // namespace game
