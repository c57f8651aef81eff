#pragma once
// QuestionCatalog: the question set as FetchQuestionRoot and UpdateQuestionsSocial serve it,
// held in memory from the seeded database (the set does not change while the server runs).
//
// "Changed strictly after a date" is a binary search in an index of the roots by their newest
// date (DT_INSERT or DT_EDIT; a root with neither is never sent), and the roots found are sent
// by id. Each root's record text for a player who has not answered it is kept per reference
// base address, so a reply is mostly joined, not built; the records of answered roots are
// built per request. A reply that no answer touches (a first download, above all) is kept
// whole, plain and compressed, so it is built and compressed once.

#include "QuestionRows.h"
#include "ServerDate.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace tribolan::server {

class QuestionCatalog {
public:
    struct Reply {
        std::shared_ptr<const std::string> body; // a JSON array of root records
        bool gzipped = false;
    };

    /// roots: the whole set, in any order.
    explicit QuestionCatalog(std::vector<RootRow> roots);

    /// The records of the roots changed strictly after `since`, with the player's answers
    /// marked; compressed when `gzip`. docsBase: "http://HOST:PORT/tribolan" for references.
    Reply changedAfter(const ServerDate& since, const AnswerMarks& answers,
                       const std::string& docsBase, bool gzip) const;

private:
    using ReplyKey = std::tuple<std::string, std::size_t, bool>;

    std::vector<std::size_t> selected(std::size_t firstChanged) const;
    bool touched(const RootRow& root, const AnswerMarks& answers) const;
    std::shared_ptr<const std::vector<std::string>> recordTexts(const std::string& docsBase) const;
    std::string joined(const std::vector<std::size_t>& roots, const AnswerMarks& answers,
                       const std::string& docsBase) const;

    std::vector<RootRow> roots_;                              // by id
    std::vector<std::pair<std::string, std::size_t>> byDate_; // newest date, index in roots_
    mutable std::mutex mutex_;
    mutable std::map<std::string, std::shared_ptr<const std::vector<std::string>>> texts_;
    mutable std::map<ReplyKey, std::shared_ptr<const std::string>> replies_;
};

} // namespace tribolan::server
