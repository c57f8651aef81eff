/*
 * Turns content rows and one player's answers into the JSON array sent to the game. write calls
 * record for each root, and record looks up the root and its steps in the answers by id, then
 * nests the references and steps in the root's object. The small helpers above them settle how
 * absent values look: the key stays and its value is null. Input order is kept throughout, and no
 * state is held.
 */
#include "RootRecordWriter.h"

#include "PublicAddress.h"
#include "ServerDate.h"

#include <nlohmann/json.hpp>

namespace tribolan::server {
namespace {

using nlohmann::json;

json text(const std::optional<std::string>& value) {
    return value ? json(*value) : json(nullptr);
}

// A stored date that can't be parsed is sent as null, the same as one that is absent, so one bad
// date doesn't stop the reply.
json date(const std::optional<std::string>& stored) {
    if (!stored) return nullptr;
    auto parsed = ServerDate::parseStored(*stored);
    return parsed ? json(parsed->toReplyForm()) : json(nullptr);
}

// Content files name the right accept decision as authors count, 1 or 2; the game reads 0 as
// the first answer and 1 as the second.
int servedDecision(int contentAnswer) {
    return contentAnswer - 1;
}

// Three outcomes reach the game: 1 for right, 0 for wrong and null for not answered. They are
// numbers, not JSON booleans, unlike ANSWERED below, which is a boolean.
json result(std::optional<bool> correct) {
    return correct ? json(*correct ? 1 : 0) : json(nullptr);
}

} // namespace

json RootRecordWriter::write(const std::vector<RootRow>& roots, const AnswerMarks& answers,
                             const std::string& docsBase) {
    // Starting from an explicit array makes an empty list come out as []; a default json value
    // would be null.
    json list = json::array();
    for (const RootRow& root : roots)
        list.push_back(record(root, answers, docsBase));
    return list;
}

json RootRecordWriter::record(const RootRow& root, const AnswerMarks& answers,
                              const std::string& docsBase) {
    // The map holds answered roots only, so being found means answered and the mapped value says
    // whether it was right. Both ANSWERED and IS_CORRECT come from this one lookup.
    auto answered = answers.roots.find(root.id);
    std::optional<bool> rootResult;
    if (answered != answers.roots.end()) rootResult = answered->second;

    json references = json::array();
    for (const ReferenceRow& reference : root.references) {
        // References of type "T" keep their URL text untouched; the others go through
        // PublicAddress with the server's base address.
        std::string url = reference.type == "T"
                              ? reference.url
                              : PublicAddress::absoluteReference(reference.url, docsBase);
        references.push_back({{"ID", reference.id},
                              {"ID_ROOT", reference.rootId},
                              {"URL", url},
                              {"TYPE", reference.type},
                              {"DESCRIPTION", reference.description}});
    }
    json steps = json::array();
    for (const StepRow& step : root.steps) {
        auto stepAnswer = answers.steps.find(step.id);
        std::optional<bool> stepResult;
        if (stepAnswer != answers.steps.end()) stepResult = stepAnswer->second;
        json stepRecord = {{"ID", step.id},
                           {"CORR_ANS", step.correctAnswer},
                           {"TITLE", step.title},
                           {"ID_NEXT_STEP", step.nextStepId},
                           {"ID_ROOT", step.rootId},
                           {"PROPOSITION", step.proposition},
                           {"IMG_URL", text(step.imageBase64)},
                           {"DT_INSERT", date(step.inserted)},
                           {"DT_EDIT", date(step.edited)},
                           {"IS_CORRECT", result(stepResult)}};
        for (int k = 0; k < 4; ++k) {
            // The two key families place the underscore differently: for k = 0 they are
            // WRONG_ANS_1 and WRONG_ANS1_FEEDBACK. The game looks for these exact spellings, so
            // they must not be evened out.
            stepRecord["WRONG_ANS_" + std::to_string(k + 1)] = text(step.wrongAnswers[k]);
            stepRecord["WRONG_ANS" + std::to_string(k + 1) + "_FEEDBACK"] =
                text(step.wrongFeedbacks[k]);
        }
        steps.push_back(std::move(stepRecord));
    }
    return {{"ID", root.id},
            {"ENABLED", root.enabled},
            {"TEXT", root.text},
            {"ANSWER_1", root.answer1},
            {"ANSWER_2", root.answer2},
            {"ID_CATEGORY", root.categoryId},
            {"CORRECT_ANSWER", servedDecision(root.correctAnswer)},
            {"TITLE", root.title},
            {"ID_NEXT_STEP", root.nextStepId},
            {"ANSWERED", answered != answers.roots.end()},
            {"WRONG_ANS_FEEDBACK", root.wrongFeedback},
            {"IMG_URL", text(root.imageBase64)},
            {"DT_INSERT", date(root.inserted)},
            {"DT_EDIT", date(root.edited)},
            {"IS_CORRECT", result(rootResult)},
            {"LEVEL", root.level},
            {"NPC", root.npc},
            {"REFERENCES", std::move(references)},
            {"STEP_LIST", std::move(steps)}};
}

} // namespace tribolan::server
