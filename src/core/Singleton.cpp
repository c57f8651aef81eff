/*
 * Owns the one session object and fills its fields from query results. The parse methods take rows
 * and copy columns into the state; the queries themselves run through the hooks, whose callbacks
 * write back into this object. Question ids are split into a manager pool and a second pool, and
 * both are shuffled. Clock, random source and hooks are to be set before the methods that use
 * them, which otherwise fall back to zero or do nothing.
 */
#include "core/Singleton.h"

#include "core/Constants.h"
#include "platform/log/TraceLog.h"
#include "platform/time/Clock.h"
#include "platform/time/Random.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace tribolan {
namespace {

// A static inside a function is made at the first call, so code that runs during static
// initialisation in another source file can use it too.
std::unique_ptr<Singleton>& slot() {
    static std::unique_ptr<Singleton> instance;
    return instance;
}

const char* kDemoReport =
    "Doutor, fui preso em flagrante ontem à noite, acusado de ter furtado uma bicicleta "
    "na praça do bairro. Eu só estava sentado nela esperando um amigo, e o dono chegou "
    "gritando. Não tenho antecedentes e trabalho de carteira assinada. O que eu faço?";

nlohmann::json rowToJson(const DbRow& row) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& entry : row.values()) {
        const std::string& column = entry.first; // a named reference the lambda can capture
        const auto& value = entry.second;
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The choice is made at compile time for each type the variant can hold, so the
                // last branch is compiled just for types that nlohmann::json converts itself.
                if constexpr (std::is_same_v<T, std::monostate>)
                    j[column] = nullptr;
                else if constexpr (std::is_same_v<T, DateTime>)
                    j[column] = v.toIsoString();
                else
                    j[column] = v;
            },
            value);
    }
    return j;
}

// A column the row lacks leaves the field at its current value, so a partial row changes just what
// it carries.
int asInt(const DbRow& row, const char* column, int current) {
    return row.has(column) ? static_cast<int>(row.getInt(column, 0)) : current;
}

} // namespace

Singleton::Singleton() {
    throw std::logic_error(kConstructionError);
}

// Token is a private type, so code outside the class cannot name it and ends up at the throwing
// constructor.
Singleton::Singleton(Token) {
    assignInitialValues();
}

Singleton& Singleton::getInstance() {
    auto& s = slot();
    // std::make_unique could not reach the private constructor, hence the plain new.
    if (!s) s.reset(new Singleton(Token{}));
    return *s;
}

void Singleton::resetForTests() {
    auto& s = slot();
    // The old object is destroyed when the slot takes this one, so a reference from an earlier
    // getInstance() must not be used afterwards. The database, sound and tracker handles are not
    // carried over and start out null.
    auto fresh = std::unique_ptr<Singleton>(new Singleton(Token{}));
    if (s) {
        fresh->clock = s->clock;
        fresh->random = s->random;
        fresh->hooks = s->hooks;
    }
    s = std::move(fresh);
}

// Sets the two fields whose defaults are not given at their declaration.
void Singleton::assignInitialValues() {
    askInAcceptQ = kDemoReport;
    answers = {"Art. 155 do Código Penal", "Art. 157 do Código Penal", "Art. 171 do Código Penal",
               "Art. 180 do Código Penal", ""};
}

double Singleton::drawRandom() const {
    // Without a random source each draw is 0.0. That is below 0.5, so shuffle() keeps taking the
    // first element and leaves the list in its order.
    return random ? random->next() : 0.0;
}

void Singleton::initDB() {
    // makeDatabase returns nothing and has to set dbControl itself; this test relies on that to
    // make later calls do nothing.
    if (dbControl) return;
    if (hooks.makeDatabase)
        hooks.makeDatabase();
    else
        TraceLog::write("initDB: no database factory installed");
}

bool Singleton::hasLibrary() const {
    // Tests whether the lists are present, not whether they hold entries: a present but empty list
    // counts. clickedLibrary does not count.
    return libraryTXT || libraryIMG || libraryPPT || libraryYOU || libraryDOC || libraryPDF;
}

// The pools are replaced, not extended, and a null result leaves all three empty. Rows 4 (NPC 1),
// 7 and 9 (NPC 0) give available {4, 7, 9}, manager {4} and the other pool {7, 9} in random order.
void Singleton::parseAvailQuestions(const DbResult& result) {
    availableQuestionIds.clear();
    avaibleManagerIds.clear();
    avaibleNotManagerIds.clear();
    if (result) {
        for (const auto& row : *result) {
            int id = static_cast<int>(row.getInt("ID"));
            availableQuestionIds.push_back(id);
            if (row.getInt("NPC") == 1)
                avaibleManagerIds.push_back(id);
            else
                avaibleNotManagerIds.push_back(id);
        }
    }
    shuffle(avaibleManagerIds);
    shuffle(avaibleNotManagerIds);
}

void Singleton::parseQuestionsNoDoor() {
    if (!hooks.queryAvailableQuestions) {
        TraceLog::write("parseQuestionsNoDoor: no query installed");
        return;
    }
    hooks.queryAvailableQuestions(
        categoryId, maximumQuestionsPerDay, currLvl, [this](const DbResult& result) {
            // The split pools are joined again: the manager ids go to the end of the other pool,
            // which is then shuffled as a whole. The manager pool is cleared last because the
            // insert reads from it.
            parseAvailQuestions(result);
            avaibleNotManagerIds.insert(avaibleNotManagerIds.end(), avaibleManagerIds.begin(),
                                        avaibleManagerIds.end());
            shuffle(avaibleNotManagerIds);
            avaibleManagerIds.clear();
        });
}

void Singleton::parsePlayer(const DbResult& result) {
    if (!result || result->empty()) return;
    const DbRow& row = result->front();
    // Any text other than "M" makes this false; unlike the numbers below, the old value is not
    // kept.
    isMan = row.getText("SEX_CHAR") == "M";
    isNewPlayer();
    userPoints = asInt(row, "POINTS", userPoints);
    questionCount = asInt(row, "DAILY_QUESTIONS", questionCount);
    corrAnsQuestions = asInt(row, "CORR_ANSD_QUEST", corrAnsQuestions);
    incorrAnsQuestions = asInt(row, "INCORR_ANSD_QUEST", incorrAnsQuestions);
    if (row.has("NAME") || row.has("EMAIL")) {
        const std::string name = row.getText("NAME");
        const std::string email = row.getText("EMAIL");
        // An empty name, or one equal to the e-mail, is replaced by the part before the '@'. If
        // there is no '@', find() gives npos and substr() keeps the whole text.
        if ((row.has("NAME") && name.empty()) || name == email)
            userName = email.substr(0, email.find('@'));
        else
            userName = name;
    }
    currLvl = asInt(row, "PLEVEL", currLvl);
    playerIdExt = asInt(row, "ID_EXT", playerIdExt);
}

void Singleton::isNewPlayer() {
    if (!hooks.queryPlayerMatches) return;
    hooks.queryPlayerMatches([this](const DbResult& result) { setNewPlayer(result); });
}

void Singleton::setNewPlayer(const DbResult& result) {
    // Looks at the first row alone and rules out a null MATCH before reading it. The flag is only
    // raised here, never lowered.
    if (result && !result->empty() && !result->front().isNull("MATCH") &&
        result->front().getInt("MATCH") == -1)
        newPlayer = true;
}

void Singleton::parseSettings(const DbResult& result) {
    const bool hasRow = result && !result->empty();
    TraceLog::write("Parsing settings: " +
                    (hasRow ? rowToJson(result->front()).dump() : std::string("null")));
    if (!hasRow) return;
    const DbRow& row = result->front();
    questionAccpetPoint = row.getReal("FIRST_ANS_CORR_VAL", questionAccpetPoint);
    questionAccpetWrongPoint = row.getReal("FIRST_ANS_WRONG_VAL", questionAccpetWrongPoint);
    questionPoint = row.getReal("SEC_ANS_CORR_VAL", questionPoint);
    questionWrongPoint = row.getReal("SEC_ANS_WRONG_VAL", questionWrongPoint);
    // Index 0 belongs to level 2, index 1 to level 3 and index 2 to level 4. Both lists are
    // replaced whole by each settings row.
    lvlCosts = {row.getReal("LEVEL2_VAL"), row.getReal("LEVEL3_VAL"), row.getReal("LEVEL4_VAL")};
    minLvlCosts = {row.getReal("MIN_LEVEL2_VAL"), row.getReal("MIN_LEVEL3_VAL"),
                   row.getReal("MIN_LEVEL4_VAL")};
    maximumQuestionsPerDay = asInt(row, "MAX_QUESTIONS_DAY", maximumQuestionsPerDay);
    // The constants index questionTimes directly and without a bounds check, so they must stay
    // within its four entries.
    questionTimes[Constants::DOOR] = asInt(row, "TIME_DOOR", questionTimes[Constants::DOOR]);
    questionTimes[Constants::PHONE] = asInt(row, "TIME_PHONE", questionTimes[Constants::PHONE]);
    questionTimes[Constants::EMAIL] = asInt(row, "TIME_PC", questionTimes[Constants::EMAIL]);
    questionTimes[Constants::MANAGER] =
        asInt(row, "TIME_MANAGER", questionTimes[Constants::MANAGER]);
}

int Singleton::getSessionTime() const {
    const double t = (clock ? static_cast<double>(clock->millis()) : 0.0) * 0.001;
    // At 95400 ms with a new game begun at second 60, 95.4 - 60 gives 35; without a new session
    // the result is 95.
    return newSession ? static_cast<int>(t - newSessionInitialTime) : static_cast<int>(t);
}

void Singleton::setNewSessionInitialTime() {
    // Has no effect on getSessionTime() until newSession is true, and that flag is set elsewhere.
    newSessionInitialTime = static_cast<int>((clock ? clock->millis() : 0) * 0.001);
}

void Singleton::initTracker(const void* /*view*/) {
    if (tracker) return;
    // If the hook is absent or returns null, tracker stays null and the next call tries again.
    if (hooks.makeTracker) tracker = hooks.makeTracker();
}

} // namespace tribolan
