#include "ui/common/smooth_scroll.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace korvex::ui {

int SmoothScroll::decayed(unsigned remaining) const {
    if (total_ == 0) return 0;
    const double ratio = static_cast<double>(remaining) / static_cast<double>(total_);
    return static_cast<int>(std::trunc(speed_ * ratio * ratio));
}

void SmoothScroll::wheel(bool up) {
    const int current = decayed(remaining_);
    // Turning the wheel against the motion brakes harder than pushing along.
    if (up)
        speed_ = current + (speed_ < 0 ? 12 : 8);
    else
        speed_ = current - (speed_ > 0 ? 12 : 8);
    speed_ = std::clamp(speed_, -kMaxSpeed, kMaxSpeed);
    total_ = remaining_ = 5u * static_cast<unsigned>(std::trunc(std::sqrt(std::abs(speed_))));
}

std::optional<int> SmoothScroll::tick(int position, int rangeEnd) {
    if (remaining_ > 0) {
        --remaining_;
        const int d = decayed(remaining_);
        if ((d > 0 && position != 0) || (d < 0 && position != rangeEnd))
            return std::clamp(position - d, 0, std::max(rangeEnd, 0));
    }
    stop();
    return std::nullopt;
}

void SmoothScroll::stop() { speed_ = 0, total_ = 0, remaining_ = 0; }

}  // namespace korvex::ui
