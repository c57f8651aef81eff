/*
 * Checks how the music and effects choices are stored and read back, with both counting as on when
 * no usable value exists. A TestDatabase comes first in each test, opened or not, and the store is
 * built without being handed it.
 */
#include "office/DbSoundChoiceStore.h"
#include "storage/DbController.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tribolan::test {
namespace {

TEST(DbSoundChoiceStoreTest, WithoutADatabaseBothAreOnAndNothingIsKept) {
    TestDatabase t; // not opened
    DbSoundChoiceStore store;
    store.save({false, false});
    SoundChoices read = store.load();
    EXPECT_TRUE(read.music);
    EXPECT_TRUE(read.effects);
}

TEST(DbSoundChoiceStoreTest, TheChoicesOutliveTheDatabaseConnection) {
    TestDatabase t;
    t.open();
    DbSoundChoiceStore store;
    EXPECT_TRUE(store.load().music) << "never stored: on";
    store.save({false, true});
    t.restart();
    // A second store object reads here, so the answer cannot come from the first one's memory.
    SoundChoices read = DbSoundChoiceStore().load();
    EXPECT_FALSE(read.music);
    EXPECT_TRUE(read.effects);
}

TEST(DbSoundChoiceStoreTest, AValueThatIsNotAChoiceReadsAsOn) {
    TestDatabase t;
    t.open();
    t.db().setSetting(DbSoundChoiceStore::kMusicSetting, "off");
    t.db().setSetting(DbSoundChoiceStore::kEffectsSetting, false);
    SoundChoices read = DbSoundChoiceStore().load();
    EXPECT_TRUE(read.music);
    EXPECT_FALSE(read.effects);
}

} // namespace
} // namespace tribolan::test
