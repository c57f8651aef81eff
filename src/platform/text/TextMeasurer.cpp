#include "platform/text/TextMeasurer.h"

#include "platform/text/Utf8.h"

namespace tribolan {
namespace {

struct MeasurerState {
    std::shared_ptr<TextMeasurer> installed;
    FixedAdvanceMeasurer standIn;
    uint64_t generation = 1;
};

MeasurerState& state() {
    static MeasurerState s;
    return s;
}

} // namespace

TextMeasurer& TextMeasurer::current() {
    auto& s = state();
    return s.installed ? *s.installed : s.standIn;
}

void TextMeasurer::install(std::shared_ptr<TextMeasurer> measurer) {
    auto& s = state();
    s.installed = std::move(measurer);
    ++s.generation;
}

uint64_t TextMeasurer::generation() {
    return state().generation;
}

float FixedAdvanceMeasurer::textWidth(const std::string& utf8, const TextStyle& style) {
    // Integer arithmetic before the one division keeps whole-number results exact,
    // so tests can put a box edge exactly at the end of a word.
    return static_cast<float>(utf8::length(utf8)) * 55.0f * style.size / 100.0f;
}

float FixedAdvanceMeasurer::lineHeight(const TextStyle& style) {
    return style.size * 12.0f / 10.0f;
}

} // namespace tribolan
