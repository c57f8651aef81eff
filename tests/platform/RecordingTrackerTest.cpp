#include "platform/analytics/RecordingTracker.h"

#include <gtest/gtest.h>

using namespace tribolan;

TEST(RecordingTrackerTest, TellsPageviewsAndEventsApartByEveryField) {
    RecordingTracker tracker;
    tracker.trackPageview("/AndroidLoading");
    tracker.trackEvent("Game Android", "Botão Música", "Desligado");
    tracker.trackEvent("Game Android", "Botão Música", "Ligado", 3);

    EXPECT_TRUE(tracker.hasPageview("/AndroidLoading"));
    EXPECT_FALSE(tracker.hasPageview("Game Android")); // an event is no page view
    EXPECT_TRUE(tracker.hasEvent("Game Android", "Botão Música", "Desligado"));
    EXPECT_FALSE(tracker.hasEvent("Game Android", "Botão Efeitos", "Desligado"));
    EXPECT_FALSE(tracker.hasEvent("", "", "")); // the page view's empty event fields
    // Counts by the first two fields only, so both events match despite their different third
    // field.
    EXPECT_EQ(tracker.eventCount("Game Android", "Botão Música"), 2);
    ASSERT_EQ(tracker.records().size(), 3u);
    // Index 2 is the second event, as the page view takes index 0.
    EXPECT_EQ(tracker.records()[2].value, 3);
    tracker.clear();
    EXPECT_FALSE(tracker.hasPageview("/AndroidLoading"));
}
