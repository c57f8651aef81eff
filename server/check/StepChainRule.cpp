/*
 * Follows each case's chain of step links and reports the first break in it. check indexes the
 * steps of all cases by ID before any walk starts, so that a link can be told apart as unknown or
 * as belonging to another case. walk then follows the links from the case, noting the steps it
 * reaches, and afterwards looks for one it missed. A case yields at most one finding.
 */
#include "StepChainRule.h"

#include "ContentFields.h"

#include <set>

namespace tribolan::server {
namespace {

// The link the server writes after the step at `index` (or after the case for -1).
long long linkAfter(const ContentCase& item, long long index) {
    // An index of -1 gives next = 0, the first step; a case without steps, or the last step, gives
    // link 0.
    const auto next = static_cast<std::size_t>(index + 1);
    return next < item.steps.size() ? item.steps[next].id : 0;
}

std::string linkField(long long index) {
    return index < 0 ? std::string("ID_NEXT_STEP")
                     : ContentFields::step(static_cast<std::size_t>(index), "ID_NEXT_STEP");
}

} // namespace

void StepChainRule::check(const ContentSet& content, ContentFindings& findings) const {
    StepIndex steps;
    for (const ContentCase& item : content.cases)
        for (std::size_t i = 0; i < item.steps.size(); ++i)
            steps.emplace(item.steps[i].id, Place{&item, i});
    for (const ContentCase& item : content.cases)
        walk(item, steps, findings);
}

void StepChainRule::walk(const ContentCase& item, const StepIndex& steps,
                         ContentFindings& findings) {
    // Each round adds a new step or returns, so the walk ends even when the links form a loop.
    std::set<std::size_t> reached;
    long long at = -1; // the case itself
    for (long long link = linkAfter(item, at); link != 0; link = linkAfter(item, at)) {
        auto found = steps.find(link);
        if (found == steps.end() || found->second.item != &item) {
            findings.error(item.source, item.id, linkField(at),
                           "leads to step " + std::to_string(link) +
                               ", which is not a step of "
                               "this case");
            return;
        }
        if (!reached.insert(found->second.index).second) {
            findings.error(item.source, item.id, linkField(at),
                           "leads back to step " + std::to_string(link) + ", already in the chain");
            return;
        }
        at = static_cast<long long>(found->second.index);
    }
    // With step IDs 5, 0, 7 the walk reaches the first step and stops at link 0; the second step
    // is reported, and the third is not, as it is cut off by the same break.
    for (std::size_t i = 0; i < item.steps.size(); ++i) {
        if (reached.contains(i)) continue;
        findings.error(item.source, item.id, ContentFields::step(i, "ID"),
                       item.steps[i].id == 0
                           ? "is 0, which means \"no step\": the chain ends before this step"
                           : "is never reached: the chain ends before this step");
        return;
    }
}

} // namespace tribolan::server
