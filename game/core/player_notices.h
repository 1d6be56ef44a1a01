// Messages for the player that come from outside the scenes (the profile store), in arrival order.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>

namespace game {

class PlayerNotices {
public:
    void push(std::string text) { waiting_.push_back(std::move(text)); }
    std::optional<std::string> next() {
        if (waiting_.empty()) return std::nullopt;
        std::string text = std::move(waiting_.front());
        waiting_.pop_front();
        return text;
    }
    bool empty() const { return waiting_.empty(); }

private:
    std::deque<std::string> waiting_;
};

}  // namespace game
