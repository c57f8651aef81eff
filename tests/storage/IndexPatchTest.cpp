// The lookups of a merge and of a question update read indexes, not whole tables.

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace tribolan {
namespace {

using test::TestDatabase;

/// The query plan's lines, joined.
std::string planOf(TestDatabase& t, const std::string& sql) {
    std::string plan;
    // EXPLAIN QUERY PLAN describes a statement without running it, so the DELETE case removes
    // nothing. If the query gives no rows the plan stays empty and the search for the index name
    // fails.
    if (auto rows = t.query({"EXPLAIN QUERY PLAN " + sql}))
        for (const DbRow& row : *rows)
            plan += row.getText("detail") + "\n";
    return plan;
}

// A statement and the index whose name its plan must contain.
struct LookupCase {
    const char* sql;
    const char* index;
};

TEST(IndexPatchTest, TheMergeAndTheUpdateLookupsUseTheirIndexes) {
    TestDatabase t;
    t.open();
    const LookupCase cases[] = {
        {"SELECT * FROM REFERENCE_LIB WHERE ID_ROOT = 7", "REFERENCE_LIB_ID_ROOT"},
        {"DELETE FROM REFERENCE_LIB WHERE ID_ROOT = 7", "REFERENCE_LIB_ID_ROOT"},
        {"SELECT DT_INSERT FROM QUESTION_ROOT ORDER BY DT_INSERT DESC NULLS LAST LIMIT 1",
         "QUESTION_ROOT_DT_INSERT"},
        {"SELECT DT_EDIT FROM QUESTION_ROOT ORDER BY DT_EDIT DESC NULLS LAST LIMIT 1",
         "QUESTION_ROOT_DT_EDIT"},
        {"SELECT DT_INSERT FROM QUESTION_STEP ORDER BY DT_INSERT DESC NULLS LAST LIMIT 1",
         "QUESTION_STEP_DT_INSERT"},
        {"SELECT DT_EDIT FROM QUESTION_STEP ORDER BY DT_EDIT DESC NULLS LAST LIMIT 1",
         "QUESTION_STEP_DT_EDIT"},
    };
    for (const LookupCase& c : cases) {
        std::string plan = planOf(t, c.sql);
        EXPECT_NE(plan.find(c.index), std::string::npos) << c.sql << "\n" << plan;
        // SQLite reports this when it has to sort the rows itself. An index read backwards already
        // gives DESC with NULLs last, since SQLite ranks NULL lowest, so LIMIT 1 can stop at the
        // first entry.
        EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << c.sql << ": sorted\n" << plan;
    }
}

} // namespace
} // namespace tribolan
