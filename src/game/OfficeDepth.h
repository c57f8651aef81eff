#pragma once
// OfficeDepth: the drawing order of an office level screen as the character sequences
// change it. A walking intern passes behind the boss's wall, the manager's desk and its
// chair, or comes in front of them; a colleague of level 3 steps in front of his desk
// and his desk moves beside the lower desk. Objects are put back directly above their
// anchors: the screen child that lay beneath each of them in the layout.
//
// "To the top" means the top of the office scene: directly beneath the lowest piece of
// the HUD (tap zones, call indicators, score, buttons), which always stays above it.

#include "platform/display/Container.h"

#include <map>
#include <string>

namespace tribolan {

class OfficeDepth {
public:
    /// Anchor keys of levels 1 and 2 and the objects they anchor, in the order of a restore.
    static const std::vector<std::pair<std::string, std::string>>& anchorTable();

    explicit OfficeDepth(Container& screen) : screen_(screen) {}

    /// Levels 1-2: records the anchor of the player and of each furniture piece.
    void takeAnchors(const DisplayObjectPtr& player);
    /// Puts each anchored object directly above its anchor again.
    void restoreAnchors(const DisplayObjectPtr& player);
    /// Moves a screen child to the top of the office scene (beneath the HUD).
    void toTop(const DisplayObjectPtr& object);
    void toTop(const std::string& name) { toTop(screen_.getChildByName(name)); }

    /// Level 3: the walking colleague steps in front of his desk.
    void colleagueToDesk(const DisplayObjectPtr& walking);
    /// Level 3: his desk takes the depth that mesa_inferior holds now.
    void colleagueToBoss(const DisplayObjectPtr& walking);
    /// Level 3: the desk back above where it lay (when a walk moved it); keys cleared.
    void restoreColleague(const DisplayObjectPtr& walking);

    std::map<std::string, DisplayObjectPtr>& childrenIndexesMap() { return anchors_; }

private:
    /// Moves `object` directly above `anchor` (both children of `parent`).
    static void placeAbove(Container& parent, const DisplayObject& object,
                           const DisplayObject& anchor);
    /// The child of `parent` directly beneath `object` (nullptr at the bottom).
    static DisplayObjectPtr beneath(const Container& parent, const DisplayObject& object);
    int hudFloor() const;

    Container& screen_;
    std::map<std::string, DisplayObjectPtr> anchors_;
};

} // namespace tribolan
