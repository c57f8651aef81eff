#include "sync/QuestionSet.h"

#include "sync/JsonFields.h"

#include <nlohmann/json.hpp>

#include <istream>
#include <streambuf>

namespace tribolan {
namespace {

/// A read-only stream over part of a text, telling how far a reader has come.
class TextStream : public std::streambuf {
public:
    TextStream(const std::string& text, size_t from) {
        char* begin = const_cast<char*>(text.data()); // only ever read
        setg(begin, begin + from, begin + text.size());
    }
    size_t offset() const { return static_cast<size_t>(gptr() - eback()); }
};

/// Places in a record's list (`key`) whose items carry an id.
std::vector<int> itemsWithId(const nlohmann::json& record, const char* key) {
    std::vector<int> items;
    if (!record.contains(key) || !record[key].is_array()) return items;
    const auto& list = record[key];
    for (int k = 0; k < static_cast<int>(list.size()); ++k)
        if (JsonFields::id(list[k])) items.push_back(k);
    return items;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

std::shared_ptr<const QuestionSet> QuestionSet::read(std::string text) {
    auto set = std::make_shared<QuestionSet>();
    set->text_ = std::move(text);
    if (set->readList()) return set;
    // Not a list: either JSON of another kind (an error record) or no JSON at all.
    if (!nlohmann::json::accept(set->text_)) return nullptr;
    set->roots_.clear();
    set->records_ = 0;
    set->list_ = false;
    set->text_.clear();
    set->text_.shrink_to_fit();
    return set;
}

std::shared_ptr<const QuestionSet> QuestionSet::of(const nlohmann::json& reply) {
    if (!reply.is_array()) return std::make_shared<QuestionSet>();
    return read(reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void QuestionSet::skipSpace(size_t& at) const {
    while (at < text_.size() && isSpace(text_[at]))
        ++at;
}

bool QuestionSet::readList() {
    size_t at = text_.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0; // a byte order mark
    skipSpace(at);
    if (at >= text_.size() || text_[at] != '[') return false;
    ++at;
    skipSpace(at);
    if (at < text_.size() && text_[at] == ']') {
        ++at;
    } else {
        while (true) {
            if (!readRecord(at)) return false;
            skipSpace(at);
            if (at >= text_.size()) return false;
            const char next = text_[at++];
            if (next == ']') break;
            if (next != ',') return false;
        }
    }
    skipSpace(at);
    list_ = at == text_.size();
    return list_;
}

bool QuestionSet::readRecord(size_t& at) {
    skipSpace(at);
    // The reader takes a byte order mark before any value; inside a list it is no JSON.
    if (at >= text_.size() || text_[at] == '\xEF') return false;
    TextStream buffer(text_, at);
    std::istream in(&buffer);
    nlohmann::json record;
    try {
        in >> record; // one value, read no further than its end
    } catch (const nlohmann::json::exception&) {
        return false;
    }
    size_t end = buffer.offset();
    // A number ends where the reader saw the next character, which it has taken too.
    if (record.is_number() && end > at && (text_[end - 1] < '0' || text_[end - 1] > '9')) --end;
    ++records_;
    if (auto id = JsonFields::id(record)) {
        Root root{at, end, *id, itemsWithId(record, "REFERENCES"), {}};
        for (int k : itemsWithId(record, "STEP_LIST"))
            root.steps.push_back({k, *JsonFields::id(record["STEP_LIST"][k])});
        roots_.push_back(std::move(root));
    }
    at = end;
    return true;
}

nlohmann::json QuestionSet::record(const Root& root) const {
    return nlohmann::json::parse(text_.begin() + static_cast<std::ptrdiff_t>(root.begin),
                                 text_.begin() + static_cast<std::ptrdiff_t>(root.end));
}

size_t QuestionSet::bytes() const {
    size_t total = text_.capacity() + roots_.capacity() * sizeof(Root);
    for (const Root& root : roots_)
        total += root.references.capacity() * sizeof(int) + root.steps.capacity() * sizeof(Step);
    return total;
}

} // namespace tribolan
