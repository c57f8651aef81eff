// The session state's database-backed operations, once the hooks are installed.

#include "sync/SessionHooksInstaller.h"

#include "core/Singleton.h"
#include "storage/DbController.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tribolan {
namespace {

using test::TestDatabase;

// The hooks live in the process-wide session, so the fixture saves them before installing its own
// and puts them back afterwards. Otherwise later tests would run with hooks made for this test's
// directories.
class SessionHooksInstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = Singleton::getInstance().hooks;
        installSessionHooks(t.dir().dataDir().string(), t.dir().installDir().string());
    }
    void TearDown() override { Singleton::getInstance().hooks = saved; }

    TestDatabase t;
    SessionHooks saved;
};

TEST_F(SessionHooksInstallerTest, InitDbMakesThePatchedDatabaseOnce) {
    Singleton& session = Singleton::getInstance();
    session.initDB();
    ASSERT_TRUE(session.dbControl);
    EXPECT_TRUE(session.dbControl->isOpen());
    EXPECT_EQ(session.dbControl->databasePath(), t.dir().databaseFile().string());
    const auto first = session.dbControl;
    session.initDB();
    // Compares the pointers and not the contents: a second call has to keep the open controller,
    // since other code may already hold it.
    EXPECT_EQ(session.dbControl, first);
}

TEST_F(SessionHooksInstallerTest, ParsePlayerLearnsANewMatchFromTheStoredPlayer) {
    Singleton& session = Singleton::getInstance();
    session.initDB();
    auto& db = *session.dbControl;
    // MATCH is a reserved word in SQL, hence the quotes around that column. The stored -1 is what
    // makes the session treat the player as new.
    db.run({"INSERT INTO PLAYER (SOCIAL_NET_TYPE, NAME, EMAIL, POINTS, PLEVEL, CORR_ANSD_QUEST, "
            "INCORR_ANSD_QUEST, DAILY_QUESTIONS, SEX, \"MATCH\") "
            "VALUES (2, 'Ana', 'ana@x', 10, 2, 0, 0, 0, 'F', -1)"});
    DbResult row;
    db.run({"SELECT * FROM PLAYER"}, [&](const DbResult& r) { row = r; });
    session.parsePlayer(row);
    EXPECT_TRUE(session.newPlayer);
    EXPECT_EQ(session.currLvl, 2);
}

TEST_F(SessionHooksInstallerTest, TheLastLevelPoolsComeFromTheAvailableQuestions) {
    Singleton& session = Singleton::getInstance();
    session.initDB();
    auto& db = *session.dbControl;
    // Three enabled, unanswered questions of category 37 are stored; number 7 differs from the
    // others in having NPC 1.
    for (int id : {7, 9, 4})
        db.run({"INSERT INTO QUESTION_ROOT (ID, ENABLED, TEXT, ANSWER_1, ANSWER_2, ID_CATEGORY, "
                "CORRECT_ANSWER, ALREADY_ANSWER, NPC) VALUES (?, 1, 't', 'a', 'b', 37, 1, 0, ?)",
                {dbInt(id), dbInt(id == 7 ? 1 : 0)}});
    session.categoryId = 37;
    session.currLvl = 3;
    session.parseQuestionsNoDoor();
    std::vector<int> pool = session.avaibleNotManagerIds;
    // Sorted because the order of the pool is not part of what is tested. At level 3 question 7
    // joins the others despite its NPC value, and the manager pool stays empty.
    std::sort(pool.begin(), pool.end());
    EXPECT_EQ(pool, (std::vector<int>{4, 7, 9}));
    EXPECT_TRUE(session.avaibleManagerIds.empty());
}

} // namespace
} // namespace tribolan
