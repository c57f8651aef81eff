/*
 * Reorders the screen's children, where a higher index draws in front. Anchors are remembered as
 * objects and not as indexes, because each move shifts the indexes of other children.
 * takeAnchors() must therefore run while the layout's order still stands, and restoreAnchors()
 * later looks up where each anchor is now. The level 3 moves keep their two keys in the same map,
 * and restoreColleague() ends them.
 */
#include "game/OfficeDepth.h"

#include <algorithm>
#include <array>

namespace tribolan {
namespace {
// The pieces of the level screens that draw over the office.
constexpr std::array<const char*, 18> kHud = {
    "doorQ",       "emailQ",     "phoneQ",     "managerQ",  "scorePanel",  "progressBar",
    "rankingBox",  "scoreCases", "playerName", "queue",     "sinal",       "btBack",
    "showLibrary", "doorCall",   "emailCall",  "phoneCall", "managerCall", "feedBackButton"};
// In the anchor table this name stands for the player object passed in by the caller, which is not
// looked up on the screen.
constexpr const char* kPlayerKey = "player";
} // namespace

const std::vector<std::pair<std::string, std::string>>& OfficeDepth::anchorTable() {
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"beforePlayer", kPlayerKey},    {"beforeMesaGerente", "mesa_gerente"},
        {"beforePorta", "parede_chefe"}, {"beforeMesas", "mesas"},
        {"beforeChair", "chair"},        {"beforeCadeira", "cadeira"}};
    return table;
}

DisplayObjectPtr OfficeDepth::beneath(const Container& parent, const DisplayObject& object) {
    const int index = parent.getChildIndex(&object);
    // Covers both the bottom child and an object that is not a child of this parent, whose index
    // is negative.
    return index > 0 ? parent.getChildAt(static_cast<size_t>(index - 1)) : nullptr;
}

void OfficeDepth::placeAbove(Container& parent, const DisplayObject& object,
                             const DisplayObject& anchor) {
    const int at = parent.getChildIndex(&object), below = parent.getChildIndex(&anchor);
    // With children A B C D, putting D above A uses index 1 and gives A D B C. Putting A above C
    // uses index 2 and gives B C A D.
    if (at < 0 || below < 0 || at == below) return;
    // Taken out first, the object leaves a gap below its old place.
    parent.setChildIndex(&object, static_cast<size_t>(at > below ? below + 1 : below));
}

void OfficeDepth::takeAnchors(const DisplayObjectPtr& player) {
    for (const auto& [key, name] : anchorTable()) {
        DisplayObjectPtr object = name == kPlayerKey ? player : screen_.getChildByName(name);
        if (!object) continue;
        // An object at the very bottom has nothing beneath it and records no anchor.
        if (DisplayObjectPtr anchor = beneath(screen_, *object)) anchors_[key] = anchor;
    }
}

void OfficeDepth::restoreAnchors(const DisplayObjectPtr& player) {
    for (const auto& [key, name] : anchorTable()) {
        DisplayObjectPtr object = name == kPlayerKey ? player : screen_.getChildByName(name);
        auto anchor = anchors_.find(key);
        if (object && anchor != anchors_.end()) placeAbove(screen_, *object, *anchor->second);
    }
}

int OfficeDepth::hudFloor() const {
    // Without any HUD piece the floor is the child count, so toTop() moves to the last index.
    int floor = static_cast<int>(screen_.numChildren());
    for (const char* name : kHud)
        if (auto piece = screen_.getChildByName(name))
            floor = std::min(floor, screen_.getChildIndex(piece.get()));
    return floor;
}

void OfficeDepth::toTop(const DisplayObjectPtr& object) {
    if (!object) return;
    const int at = screen_.getChildIndex(object.get());
    if (at < 0) return;
    const int floor = hudFloor();
    // Above the HUD already (not placed by the layout): left where it is.
    if (at > floor) return;
    // An object at 2 with the floor at 6 goes to 5: taking it out lowers the HUD to 5, and putting
    // it back lifts the HUD to 6 again.
    screen_.setChildIndex(object.get(), static_cast<size_t>(std::max(0, floor - 1)));
}

void OfficeDepth::colleagueToDesk(const DisplayObjectPtr& walking) {
    auto* desk = walking ? dynamic_cast<Container*>(walking->parent()) : nullptr;
    if (!desk) return;
    // restoreColleague() only checks that this key exists; it does not move the colleague within
    // his desk.
    if (DisplayObjectPtr under = beneath(*desk, *walking)) anchors_["beforeIndo"] = under;
    desk->setChildIndex(walking.get(), desk->numChildren() - 1);
}

void OfficeDepth::colleagueToBoss(const DisplayObjectPtr& walking) {
    DisplayObject* desk = walking ? walking->parent() : nullptr;
    auto lower = screen_.getChildByName("mesa_inferior");
    if (!desk || !lower || screen_.getChildIndex(desk) < 0) return;
    if (DisplayObjectPtr under = beneath(screen_, *desk)) anchors_["beforeMesa"] = under;
    // The outcome depends on the side the desk comes from. From 2 with the lower desk at 6, it
    // ends at 6, in front of it; from 8 with the lower desk at 3, it ends at 3, behind it.
    screen_.setChildIndex(desk, static_cast<size_t>(screen_.getChildIndex(lower.get())));
}

void OfficeDepth::restoreColleague(const DisplayObjectPtr& walking) {
    auto mesa = anchors_.find("beforeMesa");
    if (mesa == anchors_.end() || anchors_.count("beforeIndo") == 0) return;
    if (DisplayObject* desk = walking ? walking->parent() : nullptr)
        placeAbove(screen_, *desk, *mesa->second);
    // With the keys gone, another call changes nothing until both have been recorded again.
    anchors_.erase("beforeMesa");
    anchors_.erase("beforeIndo");
}

} // namespace tribolan
