#pragma once
// CaseScoreDisplay: a level screen's display of cases won and lost (`scoreCases`).

namespace tribolan {

class CaseScoreDisplay {
public:
    virtual ~CaseScoreDisplay() = default;
    virtual void setScore(int won, int lost) = 0;
};

} // namespace tribolan
