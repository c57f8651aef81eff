#pragma once
// QuestionRows: the stored form of a root question with its steps and reference entries, as
// QuestionStore reads it for the root records it sends.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tribolan::server {

struct ReferenceRow {
    long long id = 0;
    long long rootId = 0;
    std::string url;
    std::string type;
    std::string description;
};

struct StepRow {
    long long id = 0;
    long long rootId = 0;
    std::array<std::optional<std::string>, 4> wrongAnswers;
    std::string correctAnswer;
    std::string title;
    long long nextStepId = 0; // 0 after the last step
    std::string proposition;
    std::array<std::optional<std::string>, 4> wrongFeedbacks;
    std::optional<std::string> imageBase64;
    std::optional<std::string> inserted; // stored form
    std::optional<std::string> edited;   // stored form
};

struct RootRow {
    long long id = 0;
    bool enabled = true;
    std::string text;
    std::string answer1;
    std::string answer2;
    long long categoryId = 0;
    long long correctAnswer = 1;
    std::string title;
    long long nextStepId = 0; // 0 when the case has no step
    std::string wrongFeedback;
    std::optional<std::string> imageBase64;
    std::optional<std::string> inserted; // stored form
    std::optional<std::string> edited;   // stored form
    long long level = 0;
    long long npc = 0;
    std::vector<ReferenceRow> references;
    std::vector<StepRow> steps; // in chain order
};

/// What one player has answered, for ANSWERED and IS_CORRECT: for each answered root its
/// result (none when only known to be answered), and the result of each answered step.
struct AnswerMarks {
    std::map<long long, std::optional<bool>> roots;
    std::map<long long, bool> steps;
};

} // namespace tribolan::server
