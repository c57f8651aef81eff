#pragma once
// AcceptQuestionScreen: the client's report over the dimmed office: the title
// `titleAcceptQ`, the report in the scroll pane `questionAcptConteiner.spane`, and the
// decisions `btAccept`, `btReject` and "Ver depois" `btSkip`, and the rating pieces
// `btLike`, `btDislike` and `thanksTextBox` that the RatingController drives.

#include "core/DynamicButton.h"
#include "core/StageEntrance.h"
#include "platform/display/ScrollPane.h"
#include "platform/layout/LayoutAware.h"

namespace tribolan {

class Scheduler;

class AcceptQuestionScreen : public Container, public LayoutAware {
public:
    /// The scheduler runs its entrance each time it is shown (none: it simply appears).
    explicit AcceptQuestionScreen(Scheduler* scheduler = nullptr);
    void onLayoutBuilt() override;
    const TextFieldPtr& title() const { return title_; }
    const ScrollPanePtr& pane() const { return pane_; }
    const DynamicButtonPtr& btAccept() const { return accept_; }
    const DynamicButtonPtr& btReject() const { return reject_; }
    const DynamicButtonPtr& btSkip() const { return skip_; }

private:
    TextFieldPtr title_;
    ScrollPanePtr pane_;
    DynamicButtonPtr accept_, reject_, skip_;
    StageEntrance entrance_;
};

} // namespace tribolan
