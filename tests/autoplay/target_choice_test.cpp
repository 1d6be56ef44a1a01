// The built-in player's choice of bot: the same one as looking at every bot in list order, with
// the wall asked about only where it could change the choice.
#include <array>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "game/autoplay/target_choice.h"

namespace {

using game::autoplay::Choice;
using game::autoplay::lowestScore;
using game::autoplay::ScoredBot;

enum class Shot { Clear, Walled, Out };
constexpr float kWall = 6.0f, kBelow = 1e9f;

// Every bot in list order, taken when it scores strictly lower than the best so far.
std::optional<Choice> inListOrder(const std::vector<float>& scores,
                                  const std::vector<Shot>& shots) {
    std::optional<Choice> best;
    float bestScore = kBelow;
    for (std::size_t i = 0; i < scores.size(); ++i) {
        if (shots[i] == Shot::Out) continue;
        const bool clear = shots[i] == Shot::Clear;
        const float score = clear ? scores[i] : scores[i] + kWall;
        if (score < bestScore) bestScore = score, best = Choice{i, clear};
    }
    return best;
}

TEST(TargetChoice, PicksAsEveryBotInListOrderWouldAmongTiesWallsAndBotsOut) {
    // Scores a wall's cost apart, so that a walled bot ties a clear one further on either side.
    const std::array<float, 4> values{1, 5, 7, 11};
    const std::array<Shot, 3> kinds{Shot::Clear, Shot::Walled, Shot::Out};
    for (int combo = 0; combo < 12 * 12 * 12; ++combo) {
        std::vector<float> scores;
        std::vector<Shot> shots;
        for (int c = combo, i = 0; i < 3; ++i, c /= 12) {
            scores.push_back(values[static_cast<std::size_t>(c % 12 / 3)]);
            shots.push_back(kinds[static_cast<std::size_t>(c % 3)]);
        }
        std::vector<ScoredBot> bots;
        for (std::size_t i = 0; i < scores.size(); ++i)
            bots.push_back({scores[i], i});
        std::vector<std::size_t> asked;
        auto ask = [&](std::size_t order) -> std::optional<bool> {
            asked.push_back(order);
            if (shots[order] == Shot::Out) return std::nullopt;
            return shots[order] == Shot::Clear;
        };
        const std::optional<Choice> got = lowestScore(bots, kWall, kBelow, ask);
        const std::optional<Choice> want = inListOrder(scores, shots);
        SCOPED_TRACE(::testing::Message() << "case " << combo);
        ASSERT_EQ(got.has_value(), want.has_value());
        if (want) {
            EXPECT_EQ(got->order, want->order);
            EXPECT_EQ(got->clear, want->clear);
            // A bot whose score alone is past the winner's could never have won.
            const float winner = want->clear ? scores[want->order] : scores[want->order] + kWall;
            for (std::size_t i : asked)
                EXPECT_LE(scores[i], winner) << "asked about bot " << i;
        }
    }
}

TEST(TargetChoice, NothingAtOrPastTheBoundIsChosen) {
    constexpr float kBound = 100;
    std::vector<ScoredBot> bots{{kBound - kWall / 2, 0}, {kBound, 1}};
    EXPECT_FALSE(lowestScore(bots, kWall, kBound, [](std::size_t) { return false; }));
    EXPECT_FALSE(lowestScore(bots, kWall, kBound, [](std::size_t o) { return o == 1; }));
}

}  // namespace
