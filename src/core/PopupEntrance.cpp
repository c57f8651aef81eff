#include "core/PopupEntrance.h"

namespace tribolan {

void PopupEntrance::play(Scheduler* scheduler, const DisplayObjectPtr& card,
                         const DisplayObjectPtr& dimmer) {
    tween_.finish();
    if (!scheduler || !card) return;
    const Rect content = card->localBounds();
    const Rest rest{card->x,
                    card->y,
                    card->scaleX,
                    card->scaleY,
                    card->alpha,
                    dimmer ? dimmer->alpha : 1,
                    {content.x + content.width / 2, content.y + content.height / 2}};
    // The pieces are kept alive by the motion only as long as the display keeps them.
    std::weak_ptr<DisplayObject> weakCard = card, weakDimmer = dimmer;
    tween_ = Tween(*scheduler, kDurationMs, Ease::Out, [weakCard, weakDimmer, rest](float p) {
        auto shownCard = weakCard.lock();
        auto shownDimmer = weakDimmer.lock();
        if (shownCard) apply(*shownCard, shownDimmer.get(), rest, p);
    });
}

void PopupEntrance::apply(DisplayObject& card, DisplayObject* dimmer, const Rest& rest,
                          float progress) {
    const float s = scaleAt(progress);
    card.scaleX = rest.scaleX * s;
    card.scaleY = rest.scaleY * s;
    // The centre stays where it rests while the card grows.
    card.x = rest.x + rest.centre.x * rest.scaleX * (1 - s);
    card.y = rest.y + rest.centre.y * rest.scaleY * (1 - s);
    // Well seen at once: the card takes taps from its first frame.
    card.alpha = rest.alpha * (kStartAlpha + (1 - kStartAlpha) * progress);
    if (dimmer) dimmer->alpha = rest.dimmerAlpha * progress;
}

} // namespace tribolan
