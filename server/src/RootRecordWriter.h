#pragma once
// RootRecordWriter: the root records that FetchQuestionRoot and
// UpdateQuestionsSocial send: exactly the keys the game reads, dates in the reply form,
// ANSWERED and IS_CORRECT from the player's answers, reference paths "/docs/..." made absolute.

#include "QuestionRows.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace tribolan::server {

class RootRecordWriter {
public:
    /// docsBase is the server's base address ("http://HOST:PORT/tribolan").
    static nlohmann::json write(const std::vector<RootRow>& roots, const AnswerMarks& answers,
                                const std::string& docsBase);
    /// The record of one root.
    static nlohmann::json record(const RootRow& root, const AnswerMarks& answers,
                                 const std::string& docsBase);
};

} // namespace tribolan::server
