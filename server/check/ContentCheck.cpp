/*
 * Loads the content folder, turns loading problems into findings, runs the rules over the one
 * loaded set and formats the outcome. The rules do not call each other: they read the same content
 * and append to the same findings. The order in which they are added therefore sets the order of
 * the findings within a file, which the report keeps.
 */
#include "ContentCheck.h"

#include "AnswerRule.h"
#include "CategoryLevelRule.h"
#include "ContentLoader.h"
#include "DecisionBalanceRule.h"
#include "LongRightAnswerRule.h"
#include "PictureRule.h"
#include "ReferenceRule.h"
#include "StepChainRule.h"
#include "TextFitRule.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace tribolan::server {
namespace {

// Zero takes the plural: "0 errors", "1 error", "2 errors".
std::string counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

ContentCheck::ContentCheck(std::filesystem::path contentDir, std::filesystem::path layoutsDir)
    : contentDir_(std::move(contentDir)), layoutsDir_(std::move(layoutsDir)) {}

ContentCheck::Result ContentCheck::run() const {
    Result result;
    ContentLoader loader(contentDir_);
    std::vector<ContentError> problems;
    ContentSet content;
    try {
        // Loading fails in two ways: problems collected in the list let the check go on, while a
        // thrown ContentError ends it with a single error and both counts still 0.
        content = loader.load(problems);
    } catch (const ContentError& error) { // the folder itself is missing
        result.findings.error(error.what(), std::nullopt, "", "nothing was checked");
        return result;
    }
    for (const ContentError& problem : problems) {
        result.findings.error(problem.where(), std::nullopt, problem.field(),
                              problem.problem().empty() ? "cannot be used" : problem.problem());
    }
    result.cases = content.cases.size();
    result.categories = content.categories.size();

    // Declared before the rules, so it is destroyed after the TextFitRule built from it.
    ScreenTextBoxes boxes(layoutsDir_);
    std::vector<std::unique_ptr<ContentRule>> rules;
    rules.push_back(std::make_unique<AnswerRule>());
    rules.push_back(std::make_unique<StepChainRule>());
    rules.push_back(std::make_unique<PictureRule>());
    rules.push_back(std::make_unique<ReferenceRule>(loader.docsDir()));
    rules.push_back(std::make_unique<CategoryLevelRule>());
    rules.push_back(std::make_unique<LongRightAnswerRule>());
    rules.push_back(std::make_unique<DecisionBalanceRule>());
    // Unusable layouts cost only the text fit check. The other rules still run, but the error
    // added here makes hasErrors() true.
    if (boxes.problem().empty()) {
        rules.push_back(std::make_unique<TextFitRule>(boxes));
    } else {
        result.findings.error(layoutsDir_.string(), std::nullopt, "",
                              boxes.problem() + ": text lengths were not checked");
    }
    for (const auto& rule : rules)
        rule->check(content, result.findings);
    return result;
}

std::string ContentCheck::Result::report() const {
    // Grouped by file, in the order found within each.
    std::vector<ContentFinding> sorted = findings.all();
    // The sort has to be stable, as only the file name is compared: findings for b, a, b come out
    // as a, b, b with the two of b still in the order found. It works on a copy, so the result
    // itself is unchanged.
    std::stable_sort(
        sorted.begin(), sorted.end(),
        [](const ContentFinding& a, const ContentFinding& b) { return a.where < b.where; });
    std::string text;
    for (const ContentFinding& finding : sorted)
        text += finding.line() + "\n";
    return text + counted(cases, "case", "cases") + ", " +
           counted(categories, "category", "categories") + ": " +
           counted(findings.count(ContentFinding::Severity::Error), "error", "errors") + ", " +
           counted(findings.count(ContentFinding::Severity::Warning), "warning", "warnings") + "\n";
}

} // namespace tribolan::server
