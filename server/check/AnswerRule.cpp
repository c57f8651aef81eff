/*
 * Walks the cases once, looking at the accept decision first and then at the steps in order, and
 * keeps going after a fault so that one run reports them together. The helpers hold no state: what
 * they share is the findings list they append to. ContentFields::shown decides throughout whether
 * a text counts, so an empty text and the text "null" are both treated as missing. Disabled cases
 * are checked like the others.
 */
#include "AnswerRule.h"

#include "ContentFields.h"

#include <algorithm>
#include <vector>

namespace tribolan::server {

void AnswerRule::check(const ContentSet& content, ContentFindings& findings) const {
    for (const ContentCase& item : content.cases) {
        checkDecision(item, findings);
        for (std::size_t i = 0; i < item.steps.size(); ++i)
            checkStep(item, i, findings);
    }
}

void AnswerRule::checkDecision(const ContentCase& item, ContentFindings& findings) {
    const std::string answers[] = {item.answer1, item.answer2};
    for (int k = 0; k < 2; ++k) {
        if (ContentFields::shown(answers[k])) continue;
        // correctAnswer counts from 1 and k from 0: with correctAnswer 2 and an empty answer2, k =
        // 1 matches and the finding says that the case has no right answer.
        const bool right = item.correctAnswer == k + 1;
        findings.error(item.source, item.id, "ANSWER_" + std::to_string(k + 1),
                       right ? "is empty, and CORRECT_ANSWER names it: the case has no right "
                               "answer"
                             : "is empty: the accept screen needs two answers");
    }
    // Testing answer1 alone is enough, since an equal answer2 is then shown too. Two empty answers
    // are left to the loop above instead of being called the same.
    if (ContentFields::shown(item.answer1) && item.answer1 == item.answer2) {
        findings.error(item.source, item.id, "ANSWER_2",
                       "is the same as ANSWER_1: the two decisions cannot be told apart");
    }
    if (!ContentFields::shown(item.wrongFeedback)) {
        findings.error(item.source, item.id, "WRONG_ANS_FEEDBACK",
                       "is empty: the wrong decision has no feedback");
    }
}

void AnswerRule::checkStep(const ContentCase& item, std::size_t index, ContentFindings& findings) {
    const ContentStep& step = item.steps[index];
    const bool hasRight = ContentFields::shown(step.correctAnswer);
    if (!hasRight) {
        findings.error(item.source, item.id, ContentFields::step(index, "CORR_ANS"),
                       "is empty: the step has no right answer");
    }
    // Gathers the texts the player would see, the right one first; it serves both the search for
    // repeats and the final count.
    std::vector<std::string> offered;
    if (hasRight) offered.push_back(step.correctAnswer);
    for (std::size_t k = 0; k < step.wrongAnswers.size(); ++k) {
        const auto& answer = step.wrongAnswers[k];
        if (!ContentFields::shown(answer)) continue;
        const std::string field = ContentFields::step(index, ContentFields::wrongAnswer(k));
        // Must come before the search: the right answer is itself in offered, so a copy of it
        // would otherwise be reported as a repeated wrong answer.
        if (hasRight && *answer == step.correctAnswer) {
            findings.error(item.source, item.id, field,
                           "is the right answer again: the game cannot tell which one is right");
        } else if (std::find(offered.begin(), offered.end(), *answer) != offered.end()) {
            findings.error(item.source, item.id, field,
                           "repeats another wrong answer: the player sees it twice");
        }
        // A repeat is added as well, so a right answer and one copy of it count as two and give
        // the duplicate error without the "at least two" error.
        offered.push_back(*answer);
        // The two lists run in parallel: wrongFeedbacks needs an entry at each index of
        // wrongAnswers.
        if (!ContentFields::shown(step.wrongFeedbacks[k])) {
            findings.error(item.source, item.id,
                           ContentFields::step(index, ContentFields::wrongFeedback(k)),
                           "is empty: " + ContentFields::wrongAnswer(k) +
                               " is a wrong answer without feedback");
        }
    }
    if (offered.size() < 2) {
        findings.error(item.source, item.id, "STEPS[" + std::to_string(index) + "]",
                       "offers " + std::to_string(offered.size()) +
                           (offered.size() == 1 ? " answer" : " answers") +
                           ": a step needs at least two");
    }
}

} // namespace tribolan::server
