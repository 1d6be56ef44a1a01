// A framed note at the top of the screen that shows the player's notices one at a time.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/widgets.h"

namespace game {

// The words of `text` in lines of at most `width` characters (a longer word stands alone).
std::vector<std::string> wrapWords(const std::string& text, std::size_t width);

// Sits on a scene's canvas. Every frame, when no notice is up and the world's PlayerNotices has
// one, shows it on the note ("PlayerNotice") for kShownFor seconds of real time: a pause or a
// frozen level does not keep it up, and it takes no touch, so play goes on beneath it.
class NoticeToastController : public engine::Behaviour {
public:
    static constexpr double kShownFor = 7.0;
    static constexpr std::size_t kLines = 5;
    static constexpr std::size_t kLineWidth = 52;  // characters

    void tick() override;

private:
    // Built on first need: a scene with nothing to tell carries no note (and its state stays as
    // it was).
    void build();

    engine::ObjectHandle note_;
    std::array<engine::ui::Label*, kLines> lines_{};
    double shown_ = 0;
};

// Puts the controller on `canvas`; put it there last, so that its note lies over the rest.
void buildNoticeToast(engine::World& world, engine::GameObject& canvas);

}  // namespace game
