/*
 * Resets the intern's parts by a list of rules chosen by level. Each rule names a part by its path
 * below this clip and says whether it ends hidden, shown or as it was. stopAll applies the rules
 * in order, skips parts it cannot find and rewinds those that are clips.
 */
#include "office/PlayerClip.h"

#include "platform/layout/InstancePath.h"

namespace tribolan {
namespace {
using Shown = PlayerClip::StopRule::Shown;
} // namespace

PlayerClip::PlayerClip(int level) : level_(level) {}

const std::vector<PlayerClip::StopRule>& PlayerClip::stopRules(int level) {
    static const std::vector<StopRule> lvl1 = {{"playerD", Shown::Hide},
                                               {"playerE", Shown::Hide},
                                               {"playerP", Shown::Hide},
                                               {"playerMan", Shown::Hide}};
    // playerD contains the two parts named before it, so hiding it hides them as well. Marking
    // atendendo_desligando as shown readies it for the next time playerD appears. playerMan is
    // rewound but keeps its visibility.
    static const std::vector<StopRule> lvl2 = {{"playerD/playerDoor", Shown::Hide},
                                               {"playerD/atendendo_desligando", Shown::Show},
                                               {"playerD", Shown::Hide},
                                               {"playerE", Shown::Hide},
                                               {"playerP", Shown::Hide},
                                               {"playerManager", Shown::Hide},
                                               {"playerMan", Shown::Keep}};
    static const std::vector<StopRule> lvl3 = {
        {"playerE", Shown::Hide}, {"playerP", Shown::Hide}, {"desligando", Shown::Hide}};
    // A level other than 2 or 3 gets the rules of level 1.
    return level == 2 ? lvl2 : level == 3 ? lvl3 : lvl1;
}

void PlayerClip::onLayoutBuilt() {
    if (level_ != 2) return;
    // Level 2 starts with the second manager pose out of sight.
    addFrameScript(1, [](Clip& clip) {
        if (auto manager = clip.getChildByName("playerMan")) manager->visible = false;
    });
}

void PlayerClip::stopAll() {
    for (const StopRule& rule : stopRules(level_)) {
        // shared_from_this() needs a clip already owned by a shared_ptr, as the registered
        // factories make it, so stopAll cannot be called from the constructor.
        auto part = InstancePath::find(shared_from_this(), rule.path);
        if (!part) continue;
        if (auto clip = std::dynamic_pointer_cast<Clip>(part)) clip->gotoAndStop(1);
        if (rule.shown != Shown::Keep) part->visible = rule.shown == Shown::Show;
        // A part left faded out would stay unseen even when visible, so its alpha is restored too.
        if (rule.shown == Shown::Show) part->alpha = 1;
    }
}

} // namespace tribolan
