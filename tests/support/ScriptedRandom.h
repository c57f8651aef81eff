#pragma once
// ScriptedRandom: a random source that returns the numbers a test gives it, in turn,
// then repeats the last one (0.0 when given none).

#include "platform/time/Random.h"

#include <vector>

namespace tribolan::testing {

class ScriptedRandom : public Random {
public:
    explicit ScriptedRandom(std::vector<double> values = {})
        : Random(1), values_(std::move(values)) {}
    void script(std::vector<double> values) {
        values_ = std::move(values);
        index_ = 0;
    }
    double next() override {
        if (values_.empty()) return 0.0;
        double v = values_[index_ < values_.size() ? index_ : values_.size() - 1];
        ++index_;
        return v;
    }

private:
    std::vector<double> values_;
    size_t index_ = 0;
};

} // namespace tribolan::testing
