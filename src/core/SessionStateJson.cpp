/*
 * Copies the session state into a JSON object and hands it out as text, whole through dump() or
 * one value through field(). Both build the object afresh with toJson(), so they know the same
 * names and show the state as it is at the call. A field added to Singleton appears in neither
 * until toJson() has a line for it.
 */
#include "core/SessionStateJson.h"

#include "core/Singleton.h"

#include <nlohmann/json.hpp>

namespace tribolan {
namespace {

// An absent date becomes JSON null, not a missing key, so field() still finds it and gives the
// text "null".
nlohmann::json dateJson(const std::optional<DateTime>& d) {
    return d ? nlohmann::json(d->toIsoString()) : nlohmann::json(nullptr);
}

// Absent dates keep their place as null, so position n of the array is position n of the list.
nlohmann::json datesJson(const std::vector<std::optional<DateTime>>& list) {
    nlohmann::json j = nlohmann::json::array();
    for (const auto& d : list)
        j.push_back(dateJson(d));
    return j;
}

nlohmann::json libraryJson(const std::optional<std::vector<LibraryItem>>& list) {
    // An absent library gives null and a present but empty one gives [], so the two can be told
    // apart in the output.
    if (!list) return nullptr;
    nlohmann::json j = nlohmann::json::array();
    for (const auto& item : *list)
        j.push_back({{"title", item.title}, {"url", item.url}});
    return j;
}

nlohmann::json toJson(const Singleton& s) {
    nlohmann::json j;
    // The three handles are pointers with no useful text form, so just whether each is set goes
    // out, as true or false.
    j["dbControl"] = s.dbControl != nullptr;
    j["soundControl"] = s.soundControl != nullptr;
    j["tracker"] = s.tracker != nullptr;
    j["playerId"] = s.playerId;
    j["playerIdExt"] = s.playerIdExt;
    j["userName"] = s.userName;
    j["isMan"] = s.isMan;
    j["newPlayer"] = s.newPlayer;
    j["matchId"] = s.matchId;
    j["bonusPoints"] = s.bonusPoints;
    j["lastPlay"] = dateJson(s.lastPlay);
    j["userPoints"] = s.userPoints;
    j["corrAnsQuestions"] = s.corrAnsQuestions;
    j["incorrAnsQuestions"] = s.incorrAnsQuestions;
    j["sessionCorrAnsQuestions"] = s.sessionCorrAnsQuestions;
    j["sessionIncorrAnsQuestions"] = s.sessionIncorrAnsQuestions;
    j["questionCount"] = s.questionCount;
    j["currLvl"] = s.currLvl;
    j["categoryId"] = s.categoryId;
    j["firstTimePopUp"] = s.firstTimePopUp;
    j["newSession"] = s.newSession;
    j["questionAccpetPoint"] = s.questionAccpetPoint;
    j["questionAccpetWrongPoint"] = s.questionAccpetWrongPoint;
    j["questionPoint"] = s.questionPoint;
    j["questionWrongPoint"] = s.questionWrongPoint;
    j["lvlCosts"] = s.lvlCosts;
    j["minLvlCosts"] = s.minLvlCosts;
    j["nextLvlCost"] = s.nextLvlCost;
    j["maximumQuestionsPerDay"] = s.maximumQuestionsPerDay;
    j["questionTimes"] = s.questionTimes;
    j["availableQuestionIds"] = s.availableQuestionIds;
    j["avaibleManagerIds"] = s.avaibleManagerIds;
    j["avaibleNotManagerIds"] = s.avaibleNotManagerIds;
    j["questionId"] = s.questionId;
    j["titleAcceptQ"] = s.titleAcceptQ;
    j["askInAcceptQ"] = s.askInAcceptQ;
    j["yesBtText"] = s.yesBtText;
    j["noBtText"] = s.noBtText;
    j["rightAnswerAcceptQ"] = s.rightAnswerAcceptQ;
    j["rootWrongAnswerFeedback"] = s.rootWrongAnswerFeedback;
    // Picture text is cut so that it does not swamp the dump: 64 characters go out whole, 65
    // become the first 64 and "...". A comparison through field() sees the cut text as well.
    j["rootImgString"] =
        s.rootImgString.size() > 64 ? s.rootImgString.substr(0, 64) + "..." : s.rootImgString;
    j["rootCorrect"] = s.rootCorrect;
    j["nextStepQIds"] = s.nextStepQIds;
    j["questionStepId"] = s.questionStepId;
    j["ask"] = s.ask;
    j["proposition"] = s.proposition;
    j["answers"] = s.answers;
    j["answersCopy"] = s.answersCopy;
    j["rightAnswer"] = s.rightAnswer;
    j["stepWrongAnsFeedBack"] = s.stepWrongAnsFeedBack;
    j["stepWrongAnsFeedBackArray"] = s.stepWrongAnsFeedBackArray;
    j["stepImgString"] =
        s.stepImgString.size() > 64 ? s.stepImgString.substr(0, 64) + "..." : s.stepImgString;
    j["libraryTXT"] = libraryJson(s.libraryTXT);
    j["libraryIMG"] = libraryJson(s.libraryIMG);
    j["libraryPPT"] = libraryJson(s.libraryPPT);
    j["libraryYOU"] = libraryJson(s.libraryYOU);
    j["libraryDOC"] = libraryJson(s.libraryDOC);
    j["libraryPDF"] = libraryJson(s.libraryPDF);
    j["clickedLibrary"] = libraryJson(s.clickedLibrary);
    j["rootDtInsert"] = datesJson(s.rootDtInsert);
    j["rootDtEdit"] = datesJson(s.rootDtEdit);
    j["stepDtInsert"] = datesJson(s.stepDtInsert);
    j["stepDtEdit"] = datesJson(s.stepDtEdit);
    // Worked out from the clock at the call, so two dumps of an unchanged state can differ here.
    j["sessionTime"] = s.getSessionTime();
    return j;
}

} // namespace

std::string SessionStateJson::dump(const Singleton& state, int indent) {
    // nlohmann::json keeps its keys sorted, so the text is in key order and not in the order of
    // the lines in toJson(). A negative indent puts it all on one line.
    return toJson(state).dump(indent);
}

bool SessionStateJson::field(const Singleton& state, const std::string& name, std::string& value) {
    nlohmann::json j = toJson(state);
    // The test has to come before j[name], which would add a null entry for an unknown name. On
    // false the caller's value is left as it was.
    if (!j.contains(name)) return false;
    const auto& v = j[name];
    // A userName of Player comes out without quotes, while a questionCount of 0 gives 0 and an
    // empty list gives [].
    value = v.is_string() ? v.get<std::string>() : v.dump();
    return true;
}

} // namespace tribolan
