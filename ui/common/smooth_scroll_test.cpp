#include "ui/common/smooth_scroll.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvex::ui {
namespace {

// Runs the animation to its end from `position` and returns each move.
std::vector<int> movesUntilStop(SmoothScroll& s, int position, int rangeEnd) {
    std::vector<int> moves;
    for (int guard = 0; guard < 1000; ++guard) {
        const auto next = s.tick(position, rangeEnd);
        if (!next) return moves;
        moves.push_back(position - *next);
        position = *next;
    }
    ADD_FAILURE() << "the animation never ended";
    return moves;
}

TEST(SmoothScroll, OneStepUpFromRestMovesSixFiveThreeTwoTwoOne) {
    SmoothScroll s;
    s.wheel(true);
    EXPECT_EQ(s.speed(), 8);
    EXPECT_EQ(s.stepsTotal(), 10u);
    EXPECT_EQ(movesUntilStop(s, 500, 1000), (std::vector<int>{6, 5, 3, 2, 2, 1}));
    EXPECT_FALSE(s.running());
    EXPECT_EQ(s.speed(), 0);
    EXPECT_EQ(s.stepsRemaining(), 0u);
}

TEST(SmoothScroll, OneStepDownMirrorsTheStepUp) {
    SmoothScroll s;
    s.wheel(false);
    EXPECT_EQ(s.speed(), -8);
    EXPECT_EQ(movesUntilStop(s, 500, 1000), (std::vector<int>{-6, -5, -3, -2, -2, -1}));
}

TEST(SmoothScroll, WheelStepsAddToTheDecayedSpeed) {
    struct Case {
        const char* what;
        std::vector<bool> steps;  // true: up
        int ticksBetween;         // ticks after the first step
        int speed;
        unsigned total;
    };
    const Case cases[] = {
        // No tick between: nothing has decayed yet, 8 + 8.
        {"two quick steps up", {true, true}, 0, 16, 20},
        // After one tick 8 * 0.81 = 6.48 decays to 6; 6 + 8 = 14.
        {"second step up after one tick", {true, true}, 1, 14, 15},
        // Against the motion the step is 12: 8 - 12.
        {"step down while going up", {true, false}, 0, -4, 10},
        {"step up while going down", {false, true}, 0, 4, 10},
        // Many steps stop at the top speed.
        {"speed is clamped", std::vector<bool>(20, true), 0, 100, 50},
        {"speed is clamped downward", std::vector<bool>(20, false), 0, -100, 50},
    };
    for (const Case& c : cases) {
        SmoothScroll s;
        s.wheel(c.steps.front());
        for (int i = 0; i < c.ticksBetween; ++i) ASSERT_TRUE(s.tick(500, 1000)) << c.what;
        for (size_t i = 1; i < c.steps.size(); ++i) s.wheel(c.steps[i]);
        EXPECT_EQ(s.speed(), c.speed) << c.what;
        EXPECT_EQ(s.stepsTotal(), c.total) << c.what;
        EXPECT_EQ(s.stepsRemaining(), c.total) << c.what;
    }
}

TEST(SmoothScroll, StopsAtTheEndItMovesToward) {
    SmoothScroll up;
    up.wheel(true);
    EXPECT_FALSE(up.tick(0, 1000)) << "at the top a step up ends on the first tick";
    EXPECT_FALSE(up.running());

    SmoothScroll down;
    down.wheel(false);
    EXPECT_FALSE(down.tick(1000, 1000));

    // Near the top the move is cut at 0 and the next tick ends it.
    SmoothScroll near;
    near.wheel(true);
    EXPECT_EQ(near.tick(4, 1000), 0);
    EXPECT_FALSE(near.tick(0, 1000));
}

TEST(SmoothScroll, TickWithoutWheelDoesNothing) {
    SmoothScroll s;
    EXPECT_FALSE(s.tick(10, 100));
    EXPECT_FALSE(s.running());
}

}  // namespace
}  // namespace korvex::ui
