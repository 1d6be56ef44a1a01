// A running sum of many small steps that stays as exact as double allows (Neumaier's method):
// sixty steps of 1/60 s add up to 1, not 1.0000000000000013.
#pragma once

#include <cmath>

namespace engine {

class PreciseSum {
public:
    void add(double x) {
        double t = sum_ + x;
        if (std::abs(sum_) >= std::abs(x))
            carry_ += (sum_ - t) + x;
        else
            carry_ += (x - t) + sum_;
        sum_ = t;
    }
    double value() const { return sum_ + carry_; }

private:
    double sum_ = 0.0;
    double carry_ = 0.0;
};

}  // namespace engine
