#pragma once
// TestDatabase: one test's game database on a temporary folder. Making it resets the
// session state (with a VirtualClock) and the database controller's class-wide slots,
// copies the game's real patch files into the install folder and captures the trace
// log; open() then starts the controller as the game does. Destroying it closes the
// database and puts the class-wide state back, so tests never see each other's.

#include "platform/db/DbRow.h"
#include "platform/db/Statement.h"
#include "platform/time/Clock.h"
#include "support/TempDataDir.h"

#include <memory>
#include <optional>
#include <string>

namespace tribolan {
class DbController;
}

namespace tribolan::test {

class TestDatabase {
public:
    /// `realPatches` false leaves the install folder's patches/ empty.
    explicit TestDatabase(bool realPatches = true);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    /// Starts the controller (DbController::create) on the test's folders.
    DbController& open();
    /// The next start of the game: drops the controller and makes a new one.
    DbController& restart();
    /// The controller open() made (open() must have run).
    DbController& db();

    TempDataDir& dir() { return dir_; }
    VirtualClock& clock() { return clock_; }

    /// Runs a statement that must succeed (the test fails otherwise); its result.
    DbResult query(const Statement& statement);
    /// Runs a statement; whether its callback was called (it succeeded).
    bool tryRun(const Statement& statement);
    /// The value of a one-column query's first row; NULL when there is no row.
    DbValue value(const Statement& statement);

private:
    TempDataDir dir_;
    VirtualClock clock_;
    std::shared_ptr<DbController> controller_;
};

} // namespace tribolan::test
