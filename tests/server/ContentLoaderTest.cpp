/*
 * Loads content folders from disk and checks what ContentLoader makes of them: the values read,
 * the defaults for files left out, and a ContentError that names the culprit when something is
 * invalid. CaseGenerator is then run on loaded content to show that its extra cases are repeatable
 * and do not collide with existing ones. Invalid content is always tried on a temporary copy, so
 * the shared fixture stays intact. The last test holds the sample content to what players need at
 * each level.
 */
#include "ContentLoader.h"
#include "CaseGenerator.h"
#include "ServerTestHarness.h"

#include <gtest/gtest.h>

#include <set>

namespace tribolan::server {
namespace {

namespace fs = std::filesystem;

using testing::fixtureContentDir;
using testing::TempDir;
using testing::writeFile;

TEST(ContentLoader, ReadsTheFixtureContent) {
    ContentSet content = ContentLoader(fixtureContentDir()).load();
    EXPECT_EQ(content.categories.size(), 3u);
    EXPECT_EQ(content.accounts.size(), 3u);
    ASSERT_EQ(content.cases.size(), 3u);
    EXPECT_EQ(content.settings.get("MAX_QUESTIONS_DAY"), 12);
    const ContentCase& first = content.cases[0];
    EXPECT_EQ(first.id, 1);
    EXPECT_EQ(first.steps.size(), 2u);
    EXPECT_EQ(first.references.size(), 2u);
    ASSERT_TRUE(first.imageBase64);
    EXPECT_EQ(first.inserted, ServerDate(2015, 3, 7, 21, 5, 9));
    // The second step has no third wrong answer; the loader keeps the slot and leaves it unset.
    EXPECT_FALSE(first.steps[1].wrongAnswers[2]);
    // front() is safe to write here although the list should be empty: the message is only
    // evaluated when the expectation fails, and then there is a first warning.
    EXPECT_TRUE(content.warnings.empty()) << content.warnings.front();
}

// An existing folder without files is valid and yields the default settings, but a folder that
// does not exist throws.
TEST(ContentLoader, AnEmptyFolderGivesDefaultsAndNoCases) {
    TempDir empty;
    ContentSet content = ContentLoader(empty.path()).load();
    EXPECT_TRUE(content.cases.empty());
    EXPECT_TRUE(content.accounts.empty());
    EXPECT_EQ(content.settings.get("FIRST_ANS_CORR_VAL"), 100);
    EXPECT_THROW(ContentLoader(empty.path() / "missing").load(), ContentError);
}

TEST(ContentLoader, NamesTheFileAndFieldOfInvalidContent) {
    struct Case {
        const char* file;
        const char* text;
        const char* expected;
    };
    // Each row adds or replaces one file of the copied fixture and names a text that the error
    // must contain. The row with ID 1 is complete and fails only because the fixture already has a
    // case 1.
    const std::vector<Case> cases = {
        {"cases/010-x.json", R"({"ID": 10, "ID_CATEGORY": 1})", "TITLE"},
        {"cases/010-x.json", "{not json", "010-x.json"},
        {"cases/010-x.json",
         R"({"ID": 1, "ID_CATEGORY": 1, "TITLE": "t", "TEXT": "t", "ANSWER_1": "a", "ANSWER_2": "b", "CORRECT_ANSWER": 1})",
         "repeats"},
        {"cases/010-x.json",
         R"({"ID": 10, "ID_CATEGORY": 1, "TITLE": "t", "TEXT": "t", "ANSWER_1": "a", "ANSWER_2": "b", "CORRECT_ANSWER": 3})",
         "CORRECT_ANSWER"},
        {"accounts.json",
         R"([{"REG_NUM": "1", "PASSWORD": "p", "NAME": "n", "EMAIL": "e", "SEX": "X"}])", "SEX"},
        {"settings.json", R"({"TIME_DOR": 1})", "TIME_DOR"},
        {"categories.json",
         R"([{"ID": 1, "NAME": "um nome de categoria longo demais para caber"}])", "NAME"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        fs::copy(fixtureContentDir(), dir.path() / "content", fs::copy_options::recursive);
        writeFile(dir.path() / "content" / c.file, c.text);
        try {
            ContentLoader(dir.path() / "content").load();
            // Reached only when load() did not throw, so content accepted by mistake fails the
            // test.
            ADD_FAILURE() << c.file << " was accepted: " << c.text;
        } catch (const ContentError& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos)
                << error.what();
        }
    }
}

TEST(CaseGenerator, AddsDeterministicCasesAboveTheContentsIds) {
    ContentSet first = ContentLoader(fixtureContentDir()).load();
    // Copied before anything is generated, so both runs start from the same content and must
    // produce the same cases.
    ContentSet second = first;
    CaseGenerator::addTo(first, 60);
    CaseGenerator::addTo(second, 60);
    ASSERT_EQ(first.cases.size(), 63u);
    std::set<long long> categories;
    std::set<long long> ids;
    // The fixture's own 3 cases come first, so index 3 is the first of the 60 generated ones, 63
    // in all.
    for (std::size_t i = 3; i < first.cases.size(); ++i) {
        const ContentCase& item = first.cases[i];
        EXPECT_GT(item.id, 3);
        // insert reports false for an ID already seen, which catches duplicates among the
        // generated cases.
        EXPECT_TRUE(ids.insert(item.id).second);
        EXPECT_GE(item.steps.size(), 1u);
        EXPECT_LE(item.steps.size(), 3u);
        EXPECT_LE(item.references.size(), 2u);
        categories.insert(item.categoryId);
        EXPECT_EQ(item.title, second.cases[i].title);
        EXPECT_EQ(item.steps.size(), second.cases[i].steps.size());
        EXPECT_EQ(item.correctAnswer, second.cases[i].correctAnswer);
    }
    // Spread over the enabled, not deleted categories (1 and 2 of the fixture).
    EXPECT_EQ(categories, (std::set<long long>{1, 2}));
}

// The sample content every new player meets: it loads without a warning (every picture
// and document it names is there), and every category the game offers has cases for
// each office level and a client at the door in the levels that have one.
TEST(SampleContent, LoadsCleanAndServesEveryLevelOfEveryCategory) {
    const ContentSet content = ContentLoader(TRIBOLAN_SERVER_CONTENT_DIR).load();
    EXPECT_TRUE(content.warnings.empty()) << content.warnings.front();
    EXPECT_GE(content.cases.size(), 90u);
    for (const ContentCategory& category : content.categories) {
        if (!category.enabled || category.deleted) continue;
        for (int level = 1; level <= 3; ++level) {
            int cases = 0, doors = 0;
            for (const ContentCase& item : content.cases) {
                if (item.categoryId != category.id || !item.enabled) continue;
                // A case whose level is below 1 is not tied to a level and counts for all three.
                if (item.level >= 1 && item.level != level) continue;
                ++cases;
                // The comparison adds 1 or 0, so doors never exceeds cases.
                doors += item.npc == 1;
            }
            EXPECT_GT(cases, 0) << category.name << " has no case at level " << level;
            // Level 3 needs cases but no client at the door.
            if (level < 3) {
                EXPECT_GT(doors, 0) << category.name << " has no door case at level " << level;
            }
        }
    }
}

} // namespace
} // namespace tribolan::server
