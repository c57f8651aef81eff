#pragma once
// FeedBackTextScreen: the explanation of a wrong answer over the dimmed office: the
// text in the scroll pane `questionAcptConteiner.spane` and the button `btOk`.

#include "core/DynamicButton.h"
#include "core/StageEntrance.h"
#include "platform/display/ScrollPane.h"
#include "platform/layout/LayoutAware.h"

namespace tribolan {

class Scheduler;

class FeedBackTextScreen : public Container, public LayoutAware {
public:
    /// The scheduler runs its entrance each time it is shown (none: it simply appears).
    explicit FeedBackTextScreen(Scheduler* scheduler = nullptr);
    void onLayoutBuilt() override;
    const ScrollPanePtr& pane() const { return pane_; }
    const DynamicButtonPtr& btOk() const { return ok_; }

private:
    ScrollPanePtr pane_;
    DynamicButtonPtr ok_;
    StageEntrance entrance_;
};

} // namespace tribolan
