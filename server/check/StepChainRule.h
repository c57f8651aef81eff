#pragma once
// StepChainRule: a case's steps are reached as the game reaches them. The server links the
// steps of a case in the order written (the case to its first step, each step to the next,
// the last to 0); the game follows those links by step ID and stops at 0. The rule walks
// the same links: a link to a step that is not there, a link back to a step already in the
// chain, or a step the walk never reaches (an ID of 0 ends the chain early) is an error.
// (A step ID used twice never gets here: the loader refuses it.)

#include "ContentRule.h"

#include <map>

namespace tribolan::server {

class StepChainRule : public ContentRule {
public:
    void check(const ContentSet& content, ContentFindings& findings) const override;

private:
    struct Place {
        const ContentCase* item = nullptr;
        std::size_t index = 0;
    };
    using StepIndex = std::map<long long, Place>;

    static void walk(const ContentCase& item, const StepIndex& steps, ContentFindings& findings);
};

} // namespace tribolan::server
