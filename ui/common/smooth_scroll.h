#pragma once
// The list's wheel animation, kept apart from the control so its numbers can
// be followed tick by tick.  A wheel step sets a speed; every timer tick
// moves the list by the speed scaled by the square of the steps left, so the
// motion starts quickly and settles.
#include <cstdint>
#include <optional>

namespace korvex::ui {

class SmoothScroll {
public:
    static constexpr int kTimerId = 10;
    static constexpr int kTimerPeriodMs = 50;
    static constexpr int kMaxSpeed = 100;

    // One wheel step; up scrolls toward the top.  The caller starts the
    // timer afterwards (again, if it is running).
    void wheel(bool up);

    // One timer tick with the list's vertical position and the end of its
    // scroll range.  Returns the new position while the animation goes on;
    // nothing when it has ended, the caller then stops the timer.
    std::optional<int> tick(int position, int rangeEnd);

    int speed() const { return speed_; }
    unsigned stepsTotal() const { return total_; }
    unsigned stepsRemaining() const { return remaining_; }
    bool running() const { return total_ != 0; }

private:
    int decayed(unsigned remaining) const;
    void stop();

    int speed_ = 0;       // positive scrolls up, negative down
    unsigned total_ = 0;
    unsigned remaining_ = 0;
};

}  // namespace korvex::ui
