#pragma once
// NumCases: the level screen's `scoreCases`: the line of cases won and lost
// (`textCaseScore`).

#include "core/CaseScoreDisplay.h"
#include "game/TextCaseScore.h"

namespace tribolan {

class NumCases : public Clip, public LayoutAware, public CaseScoreDisplay {
public:
    void onLayoutBuilt() override;
    /// ": 1 vencido / 0 perdido " into the cases line.
    void setScore(int won, int lost) override;
    std::string text() const;

private:
    std::shared_ptr<TextCaseScore> line_;
};

} // namespace tribolan
