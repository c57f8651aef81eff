/*
 * Answers "which roots changed after this date" as a JSON array, reusing as much text as it can.
 * changedAfter finds the first newer entry in byDate_, selected turns the rest into root indexes
 * in id order, and joined assembles their records. roots_ and byDate_ are fixed after construction
 * and read without a lock; mutex_ guards the two caches, texts_ and replies_.
 */
#include "QuestionCatalog.h"

#include "Gzip.h"
#include "HttpReply.h"
#include "RootRecordWriter.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace tribolan::server {
namespace {

// Kept texts are bounded: a server reached under many host names keeps only the first few.
constexpr std::size_t kMaxBases = 4;
constexpr std::size_t kMaxReplies = 16;

} // namespace

QuestionCatalog::QuestionCatalog(std::vector<RootRow> roots) : roots_(std::move(roots)) {
    // Must come before the index is built: byDate_ stores positions in roots_, which a later sort
    // would make wrong.
    std::sort(roots_.begin(), roots_.end(),
              [](const RootRow& a, const RootRow& b) { return a.id < b.id; });
    for (std::size_t k = 0; k < roots_.size(); ++k) {
        const RootRow& root = roots_[k];
        // Stored dates sort as text; a root without dates is never sent.
        std::string newest = std::max(root.inserted.value_or(""), root.edited.value_or(""));
        if (!newest.empty()) byDate_.emplace_back(std::move(newest), k);
    }
    std::sort(byDate_.begin(), byDate_.end());
}

std::vector<std::size_t> QuestionCatalog::selected(std::size_t firstChanged) const {
    std::vector<std::size_t> indexes;
    // firstChanged must not exceed byDate_.size(), or the unsigned subtraction would wrap;
    // changedAfter's search ensures this.
    indexes.reserve(byDate_.size() - firstChanged);
    for (std::size_t k = firstChanged; k < byDate_.size(); ++k)
        indexes.push_back(byDate_[k].second);
    // Positions follow id order, so sorting them puts the records in id order.
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

// An answered step is enough, even when its root is not marked, as the root's record may carry
// step marks.
bool QuestionCatalog::touched(const RootRow& root, const AnswerMarks& answers) const {
    if (answers.roots.contains(root.id)) return true;
    return std::any_of(root.steps.begin(), root.steps.end(),
                       [&](const StepRow& step) { return answers.steps.contains(step.id); });
}

std::shared_ptr<const std::vector<std::string>>
QuestionCatalog::recordTexts(const std::string& docsBase) const {
    {
        std::lock_guard lock(mutex_);
        auto found = texts_.find(docsBase);
        if (found != texts_.end()) return found->second;
    }
    // Built outside the lock so other requests are not held up. Two threads may build the same
    // texts at once; emplace then keeps the first, and both callers hold a valid copy.
    auto texts = std::make_shared<std::vector<std::string>>();
    texts->reserve(roots_.size());
    for (const RootRow& root : roots_)
        texts->push_back(HttpReply::jsonText(RootRecordWriter::record(root, {}, docsBase)));
    std::lock_guard lock(mutex_);
    if (texts_.size() < kMaxBases) texts_.emplace(docsBase, texts);
    return texts;
}

std::string QuestionCatalog::joined(const std::vector<std::size_t>& roots,
                                    const AnswerMarks& answers, const std::string& docsBase) const {
    auto texts = recordTexts(docsBase);
    // Two brackets plus one comma per record; only an estimate, as records with answers can differ
    // in length.
    std::size_t size = 2;
    for (std::size_t k : roots)
        size += (*texts)[k].size() + 1;
    std::string body;
    body.reserve(size);
    body += '[';
    for (std::size_t k : roots) {
        if (body.size() > 1) body += ',';
        if (touched(roots_[k], answers)) {
            body += HttpReply::jsonText(RootRecordWriter::record(roots_[k], answers, docsBase));
        } else {
            body += (*texts)[k];
        }
    }
    body += ']';
    return body;
}

QuestionCatalog::Reply QuestionCatalog::changedAfter(const ServerDate& since,
                                                     const AnswerMarks& answers,
                                                     const std::string& docsBase, bool gzip) const {
    const std::string after = since.toStored();
    // upper_bound skips entries equal to the date, which makes the test strict. With dates A, B,
    // B, C and after = B, firstChanged is 3 and only C's root is sent.
    auto first = std::upper_bound(
        byDate_.begin(), byDate_.end(), after,
        [](const std::string& date, const auto& entry) { return date < entry.first; });
    const std::size_t firstChanged = static_cast<std::size_t>(first - byDate_.begin());
    const std::vector<std::size_t> roots = selected(firstChanged);
    // Also true when no root is selected, so the empty array is cached like other shared replies.
    const bool shared = std::none_of(roots.begin(), roots.end(),
                                     [&](std::size_t k) { return touched(roots_[k], answers); });
    // The position stands in for the date: different dates that fall between the same two entries
    // select the same roots and share one reply.
    const ReplyKey key{docsBase, firstChanged, gzip};
    if (shared) {
        std::lock_guard lock(mutex_);
        auto found = replies_.find(key);
        if (found != replies_.end()) return {found->second, gzip};
    }
    std::string body = joined(roots, answers, docsBase);
    // Kept replies are compressed well once; one-off replies quickly.
    if (gzip) body = Gzip::compress(body, shared ? 6 : 1);
    auto reply = std::make_shared<const std::string>(std::move(body));
    if (shared) {
        std::lock_guard lock(mutex_);
        // Dropping the whole cache is enough of a bound; replies still being sent stay alive
        // through their shared_ptr.
        if (replies_.size() >= kMaxReplies) replies_.clear();
        replies_.emplace(key, reply);
    }
    return {reply, gzip};
}

} // namespace tribolan::server
