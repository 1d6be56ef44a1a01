// How the built-in player picks among the bots: the lowest score, a wall in the way adding to
// it, the earlier on the list among equals, asking about walls as seldom as that allows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace game::autoplay {

struct ScoredBot {
    float score;        // before any wall
    std::size_t order;  // its place on the list
};

struct Choice {
    std::size_t order;
    bool clear;
};

// `ask(order)` says whether the shot at that bot is clear, or nullopt when the bot is out of the
// choice; it is asked only of bots that may still win. None scoring `below` or more wins.
template <class Ask>
std::optional<Choice> lowestScore(std::vector<ScoredBot>& bots, float wallCost, float below,
                                  Ask&& ask) {
    // Nearest first, so that once a bot's score alone is past the best, all after it are out.
    std::sort(bots.begin(), bots.end(), [](const ScoredBot& a, const ScoredBot& b) {
        return a.score < b.score || (a.score == b.score && a.order < b.order);
    });
    std::optional<Choice> best;
    float bestScore = below;
    for (const ScoredBot& b : bots) {
        if (!(b.score <= bestScore)) break;
        if (best && b.score == bestScore && b.order > best->order) continue;
        const std::optional<bool> clear = ask(b.order);
        if (!clear) continue;
        const float score = *clear ? b.score : b.score + wallCost;
        if (score < bestScore || (best && score == bestScore && b.order < best->order)) {
            bestScore = score;
            best = Choice{b.order, *clear};
        }
    }
    return best;
}

}  // namespace game::autoplay
