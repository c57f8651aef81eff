#pragma once
// QuestionSet: the question list of a reply in the compact form the merge works from.
// It keeps the reply's text and, for each root record with an id, where the record lies
// in that text and what the merge queues for it (its id, its reference entries and its
// steps that carry an id). A record is parsed again from its own text when its statements
// are built, one record at a time: a parsed tree of the whole list costs about five times
// its text, this form little more than the text.
//
// Reading checks the whole text as the JSON reader does: a text that is not JSON gives
// no set, JSON that is not a list gives a set that is no list, and every record parsed
// again is the value the whole text's parse holds at that place.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tribolan {

class QuestionSet {
public:
    /// A step of a root record: its place in the record's STEP_LIST and its id.
    struct Step {
        int item = 0;
        int64_t id = 0;
    };
    /// A root record with an id, and its entries and steps that carry one.
    struct Root {
        size_t begin = 0; ///< the record's text: [begin, end) of the reply
        size_t end = 0;
        int64_t id = 0;
        std::vector<int> references; ///< places in the record's REFERENCES
        std::vector<Step> steps;
    };

    /// The set of a reply's text; nullptr when the text is not JSON.
    static std::shared_ptr<const QuestionSet> read(std::string text);
    /// The set of a reply already parsed (small replies, tests): read from its text.
    static std::shared_ptr<const QuestionSet> of(const nlohmann::json& reply);

    /// Whether the reply is a list (of any records).
    bool isList() const { return list_; }
    /// Records in the list, with or without an id.
    size_t records() const { return records_; }
    /// The root records with an id, in the reply's order.
    const std::vector<Root>& roots() const { return roots_; }
    /// A root record, parsed again from its text.
    nlohmann::json record(const Root& root) const;
    /// Bytes held: the reply's text and the records' places.
    size_t bytes() const;

private:
    bool readList();
    bool readRecord(size_t& at);
    void skipSpace(size_t& at) const;

    std::string text_;
    bool list_ = false;
    size_t records_ = 0;
    std::vector<Root> roots_;
};

} // namespace tribolan
