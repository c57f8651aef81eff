#pragma once
// QuestionScreen: one step of a case over the dimmed office: the step (or, while
// reviewing, the client's report) in the scroll pane `questionConteiner.spane`, and the
// two buttons that switch between them, `btReview` and `btBack`.

#include "core/StageEntrance.h"
#include "platform/display/ScrollPane.h"
#include "platform/layout/LayoutAware.h"

namespace tribolan {

class Scheduler;

class QuestionScreen : public Container, public LayoutAware {
public:
    /// The scheduler runs its entrance each time it is shown (none: it simply appears).
    explicit QuestionScreen(Scheduler* scheduler = nullptr);
    void onLayoutBuilt() override;
    const ScrollPanePtr& pane() const { return pane_; }
    const DisplayObjectPtr& btReview() const { return review_; }
    const DisplayObjectPtr& btBack() const { return back_; }

private:
    ScrollPanePtr pane_;
    DisplayObjectPtr review_, back_;
    StageEntrance entrance_;
};

} // namespace tribolan
