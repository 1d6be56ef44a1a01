#include "game/scenes/notice_toast.h"

#include <sstream>

#include "game/core/player_notices.h"
#include "game/scenes/ui_builders.h"

namespace game {

// Contract: the names of the objects made here are what scripts ("click":"NAME"), recordings,
// the state dump and its pinned hashes, and the tests address; odd ones: docs/glossary.md.

namespace widgets = engine::ui;

namespace {

constexpr float kLineHeight = 46, kPadding = 20, kWidth = 960, kTopGap = 24;

}  // namespace

std::vector<std::string> wrapWords(const std::string& text, std::size_t width) {
    std::vector<std::string> out;
    std::istringstream words(text);
    std::string word, line;
    while (words >> word) {
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) out.push_back(line);
    return out;
}

void NoticeToastController::tick() {
    engine::GameObject* note = note_.get();
    if (note && note->activeSelf()) {
        shown_ += world().unscaledDeltaTime();
        if (shown_ < kShownFor) return;
        note->hide();
    }
    PlayerNotices* notices = world().service<PlayerNotices>();
    if (!notices) return;
    const std::optional<std::string> text = notices->next();
    if (!text) return;
    if (!note) {
        build();
        note = note_.get();
    }
    std::vector<std::string> wrapped = wrapWords(*text, kLineWidth);
    if (wrapped.size() > kLines) {
        // The last line says there is more rather than drop it silently; the log has it whole.
        wrapped.resize(kLines);
        wrapped.back() += " ...";
    }
    for (std::size_t i = 0; i < kLines; ++i)
        lines_[i]->setText(i < wrapped.size() ? wrapped[i] : std::string());
    // As tall as its lines, from the top of the screen down.
    const float height = kLineHeight * static_cast<float>(wrapped.size()) + 2 * kPadding;
    auto* rect = note->get<widgets::UiRect>();
    rect->size.y = height;
    rect->position.y = -(kTopGap + height / 2);
    for (std::size_t i = 0; i < kLines; ++i)
        lines_[i]->object().get<widgets::UiRect>()->position.y =
            height / 2 - kPadding - kLineHeight * (static_cast<float>(i) + 0.5f);
    shown_ = 0;
    note->show();
}

void NoticeToastController::build() {
    engine::World& w = world();
    engine::GameObject& note = w.create("PlayerNotice", &object());
    // Narrow enough to sit between the top corners' plates and buttons on a 16:9 screen.
    ui::place(note, {0.5f, 1}, {0, -kTopGap}, {kWidth, kLineHeight});
    note.add<widgets::Panel>().background = engine::Color{0.08f, 0.08f, 0.1f, 0.92f};
    for (std::size_t i = 0; i < kLines; ++i)
        lines_[i] = &ui::label(w, "PlayerNoticeLine" + std::to_string(i + 1), note, {0.5f, 0.5f},
                               {0, 0}, {kWidth - 2 * kPadding, kLineHeight}, "", 32);
    note_ = note.handle();
}

void buildNoticeToast(engine::World&, engine::GameObject& canvas) {
    canvas.add<NoticeToastController>();
}

}  // namespace game
