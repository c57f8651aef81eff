/*
 * Fills the session's hook functions with lambdas that forward to the database classes. The two
 * folders are copied into makeDatabase, which may therefore run after this function has returned.
 */
#include "sync/SessionHooksInstaller.h"

#include "core/Singleton.h"
#include "platform/log/TraceLog.h"
#include "storage/DbController.h"
#include "sync/LocalQueries.h"

namespace tribolan {

void installSessionHooks(const std::string& dataDir, const std::string& installDir) {
    SessionHooks& hooks = Singleton::getInstance().hooks;
    hooks.makeDatabase = [dataDir, installDir]() { DbController::create(dataDir, installDir); };
    // With no open database this hook logs and returns without calling the callback, so a caller
    // gets neither rows nor an error.
    hooks.queryPlayerMatches = [](std::function<void(const DbResult&)> callback) {
        if (!Singleton::getInstance().dbControl) {
            TraceLog::write("isNewPlayer: the database is not open yet");
            return;
        }
        LocalQueries::fetchPlayerMatches(std::move(callback));
    };
    hooks.queryAvailableQuestions = [](int category, int count, int level,
                                       std::function<void(const DbResult&)> callback) {
        LocalQueries::getAvailableQuestions(category, count, level, std::move(callback));
    };
}

} // namespace tribolan
