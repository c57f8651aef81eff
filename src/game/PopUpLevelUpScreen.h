#pragma once
// PopUpLevelUpScreen: the offer of the next level: the points it costs or brings
// (`cost`), "aceitar" (`btAccept`) and "agora não" (`btReject`), on a card over the
// dimmed office. The points controller decides what the buttons do.
//
// Raises (through its buttons): DynamicButton::ACTIVATED on btAccept or btReject.

#include "core/DynamicButton.h"
#include "core/StageEntrance.h"
#include "platform/layout/LayoutAware.h"

namespace tribolan {

class Scheduler;

class PopUpLevelUpScreen : public Container, public LayoutAware {
public:
    /// The scheduler runs its entrance each time it is shown (none: it simply appears).
    explicit PopUpLevelUpScreen(Scheduler* scheduler = nullptr);
    void onLayoutBuilt() override;
    /// The cost written as a number ("-100", "600").
    void setCost(double cost);
    std::string costText() const;
    const DynamicButtonPtr& btAccept() const { return accept_; }
    const DynamicButtonPtr& btReject() const { return reject_; }

private:
    TextFieldPtr cost_;
    DynamicButtonPtr accept_, reject_;
    StageEntrance entrance_;
};

} // namespace tribolan
