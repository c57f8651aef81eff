/*
 * Turns the measurements of ScreenTextBoxes into findings for case titles, answers and category
 * names. check pairs each text with its box, and problemOf words the result, by lines when too
 * many are needed and otherwise by width.
 */
#include "TextFitRule.h"

#include "platform/text/Utf8.h"

#include <cmath>

namespace tribolan::server {

std::string TextFitRule::problemOf(const ScreenTextBoxes::Fit& fit, const std::string& text) {
    if (fit.fits) return "";
    // Lines are tested first because a text with too many of them is described better by its line
    // count than by its width.
    if (fit.lines > fit.linesShown) {
        return "takes " + std::to_string(fit.lines) + " lines in " + fit.box + ", which shows " +
               std::to_string(fit.linesShown) + ": it is clipped";
    }
    const std::size_t characters = utf8::length(text);
    // The average character width turns pixels into an estimate: 33 characters at 330 px in a 300
    // px box give 10 px each, so 30 px over is about 3 characters. An empty text uses 1 to avoid
    // dividing by zero.
    const float perCharacter = characters ? fit.width / static_cast<float>(characters) : 1;
    const auto over = static_cast<long>(std::ceil((fit.width - fit.boxWidth) / perCharacter));
    return "is " + std::to_string(std::lround(fit.width)) + " px wide in " + fit.box +
           ", which shows " + std::to_string(std::lround(fit.boxWidth)) + " px: about " +
           std::to_string(over) + (over == 1 ? " character" : " characters") + " too long";
}

void TextFitRule::check(const ContentSet& content, ContentFindings& findings) const {
    using Box = ScreenTextBoxes::Box;
    struct Shown {
        const char* field;
        Box box;
        const std::string& text;
    };
    for (const ContentCase& item : content.cases) {
        const Shown texts[] = {{"TITLE", Box::CaseTitle, item.title},
                               {"ANSWER_1", Box::AcceptAnswer, item.answer1},
                               {"ANSWER_2", Box::RejectAnswer, item.answer2}};
        for (const Shown& shown : texts) {
            auto problem = problemOf(boxes_.fit(shown.box, shown.text), shown.text);
            if (!problem.empty()) findings.error(item.source, item.id, shown.field, problem);
        }
    }
    for (std::size_t c = 0; c < content.categories.size(); ++c) {
        const ContentCategory& category = content.categories[c];
        // Categories that are disabled or deleted are skipped, but c still counts them, so the
        // reported index matches the position in content.categories.
        if (!category.enabled || category.deleted) continue;
        auto problem = problemOf(boxes_.fit(Box::CategoryCard, category.name), category.name);
        if (!problem.empty()) {
            findings.error("categories.json", std::nullopt, "[" + std::to_string(c) + "]: NAME",
                           problem);
        }
    }
}

} // namespace tribolan::server
