/*
 * Compares, step by step, the right answer's length with that of the longest wrong answer shown,
 * so a single long wrong answer is enough to prevent the warning.
 */
#include "LongRightAnswerRule.h"

#include "ContentFields.h"

#include "platform/text/Utf8.h"

#include <algorithm>

namespace tribolan::server {

void LongRightAnswerRule::check(const ContentSet& content, ContentFindings& findings) const {
    for (const ContentCase& item : content.cases) {
        for (std::size_t i = 0; i < item.steps.size(); ++i) {
            const ContentStep& step = item.steps[i];
            std::size_t longestWrong = 0;
            for (const auto& answer : step.wrongAnswers)
                if (ContentFields::shown(answer))
                    longestWrong = std::max(longestWrong, utf8::length(*answer));
            // Measured with utf8::length because size() counts bytes: "Não." has four characters
            // but five bytes.
            const std::size_t right = utf8::length(step.correctAnswer);
            // Zero means no wrong answer to compare with. Both limits must be reached, and they
            // meet at 20: a longest wrong answer of 4 needs 14 (kMinExtra decides), 20 needs 30,
            // 40 needs 60 (kRatio decides).
            if (longestWrong == 0 || right < longestWrong + kMinExtra ||
                static_cast<double>(right) < kRatio * static_cast<double>(longestWrong))
                continue;
            findings.warning(item.source, item.id, ContentFields::step(i, "CORR_ANS"),
                             "has " + std::to_string(right) +
                                 " characters, the longest wrong answer " +
                                 std::to_string(longestWrong) +
                                 ": the right answer gives itself away by its length");
        }
    }
}

} // namespace tribolan::server
