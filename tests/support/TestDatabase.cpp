/*
 * Surrounds one test's database with clean class-wide state and runs statements on it. The
 * constructor prepares the session, the clock, the log and the patch folder; open() must come
 * next, because db() and the query methods use the controller it makes. Statements report success
 * by calling their callback, and the helpers here turn that into a result, a test failure or a
 * bool.
 */
#include "support/TestDatabase.h"

#include "core/Singleton.h"
#include "platform/log/TraceLog.h"
#include "storage/DbController.h"

#include <gtest/gtest.h>

namespace tribolan::test {

TestDatabase::TestDatabase(bool realPatches) {
    Singleton::resetForTests();
    // Set after the reset, so that the fresh session gets this clock.
    Singleton::getInstance().clock = &clock_;
    DbController::resetClassStateForTests();
    TraceLog::setQuiet(true);
    TraceLog::startCapture();
    if (realPatches)
        dir_.installRealPatches();
    else
        std::filesystem::create_directories(dir_.patchDir());
}

TestDatabase::~TestDatabase() {
    Singleton& session = Singleton::getInstance();
    // The session and controller_ can both hold the controller. Both let go before the class-wide
    // state is reset.
    session.dbControl.reset();
    controller_.reset();
    // clock_ goes away with this object, so the session must not keep its address. A clock set by
    // someone else is left alone.
    if (session.clock == &clock_) session.clock = nullptr;
    DbController::resetClassStateForTests();
    TraceLog::stopCapture();
    TraceLog::setQuiet(false);
}

DbController& TestDatabase::open() {
    controller_ = DbController::create(dir_.dataDir().string(), dir_.installDir().string());
    return *controller_;
}

DbController& TestDatabase::restart() {
    // Both references are dropped before a new controller opens the same folders; the files stay,
    // so the stored data is there again.
    Singleton::getInstance().dbControl.reset();
    controller_.reset();
    return open();
}

DbController& TestDatabase::db() {
    return *controller_;
}

DbResult TestDatabase::query(const Statement& statement) {
    DbResult out;
    bool called = false;
    db().run(statement, [&](const DbResult& result) {
        out = result;
        called = true;
    });
    // The failure does not end the test: the caller goes on with an empty result.
    if (!called) ADD_FAILURE() << "statement failed: " << statement.text;
    return out;
}

bool TestDatabase::tryRun(const Statement& statement) {
    bool called = false;
    db().run(statement, [&](const DbResult&) { called = true; });
    return called;
}

DbValue TestDatabase::value(const Statement& statement) {
    const DbResult rows = query(statement);
    // NULL also stands for a failed statement, which query() has by then reported.
    if (!rows || rows->empty() || rows->front().values().empty()) return dbNull();
    return rows->front().values().begin()->second;
}

} // namespace tribolan::test
