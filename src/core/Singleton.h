#pragma once
// Singleton: the session state every controller shares for one run of the program:
// the logged-in player, score and counters, level, tuning values from the server's
// settings, the pools of question ids still available, the case and step on screen,
// the reference library of the case, the synchronisation dates and the handles of
// the database controller, sound controller and analytics tracker. Nothing in it is
// saved by itself: the lasting values live in the local database.
//
// The operations that need the database or the local queries reach them through
// SessionHooks, which the layers above install at start-up, so this core class does
// not depend on them.

#include "core/LibraryItem.h"
#include "platform/db/DbRow.h"
#include "platform/time/DateTime.h"

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tribolan {

class DbController;
class SoundSystem;
class AnalyticsTracker;
class Clock;
class Random;

/// What the session state needs from the layers above it.
struct SessionHooks {
    /// Makes the database controller (which stores itself in dbControl).
    std::function<void()> makeDatabase;
    /// Runs the query for the MATCH column of every PLAYER row.
    std::function<void(std::function<void(const DbResult&)>)> queryPlayerMatches;
    /// Runs the available-questions query (category, count, level).
    std::function<void(int, int, int, std::function<void(const DbResult&)>)>
        queryAvailableQuestions;
    /// Makes the analytics tracker (bound to a view; the account id is a setting).
    std::function<std::shared_ptr<AnalyticsTracker>()> makeTracker;
};

class Singleton {
public:
    /// The one instance, made on first use.
    static Singleton& getInstance();
    /// Any other construction fails with this message.
    static constexpr const char* kConstructionError =
        "Error: you can't instantiate a Singleton. Use getInstance() instead.";
    /// Throws std::logic_error(kConstructionError): the only public constructor.
    Singleton();
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    /// Test support: every field back to its initial value (hooks and services kept).
    static void resetForTests();

    // Services the state uses (set by the program at start; tests set their own).
    Clock* clock = nullptr;
    Random* random = nullptr;
    SessionHooks hooks;

    // Components held.
    std::shared_ptr<DbController> dbControl;
    std::shared_ptr<SoundSystem> soundControl;
    std::shared_ptr<AnalyticsTracker> tracker;

    // Player and match.
    int playerId = -1;
    int playerIdExt = -1;
    std::string userName = "Player";
    bool isMan = true;
    bool newPlayer = false;
    int matchId = -2;
    int bonusPoints = 0;
    std::optional<DateTime> lastPlay;

    // Score, counters and level.
    int userPoints = 0;
    int corrAnsQuestions = 0;
    int incorrAnsQuestions = 0;
    int sessionCorrAnsQuestions = 0;
    int sessionIncorrAnsQuestions = 0;
    int questionCount = 0;
    int currLvl = 1;
    int categoryId = 37;
    bool firstTimePopUp = true;
    bool newSession = false;

    // Tuning values.
    double questionAccpetPoint = 100;
    double questionAccpetWrongPoint = -30;
    double questionPoint = 100;
    double questionWrongPoint = -70;
    std::vector<double> lvlCosts = {-100, 600, 100000};
    std::vector<double> minLvlCosts = {700, 2000, 160000};
    double nextLvlCost = 0;
    int maximumQuestionsPerDay = 59;
    std::vector<int> questionTimes = {28500, 27500, 30000, 45000};

    // Question pools.
    std::vector<int> availableQuestionIds = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<int> avaibleManagerIds;
    std::vector<int> avaibleNotManagerIds;

    // The case and step on screen.
    int questionId = 0;
    std::string titleAcceptQ = "Relato do Cliente";
    std::string askInAcceptQ;
    std::string yesBtText = "Positivo";
    std::string noBtText = "Negativo";
    std::string rightAnswerAcceptQ = "1";
    std::string rootWrongAnswerFeedback;
    std::string rootImgString;
    bool rootCorrect = false;
    /// The largest representable real means no further step.
    static constexpr double kNoNextStep = std::numeric_limits<double>::max();
    double nextStepQIds = 1;
    int questionStepId = 0;
    std::string ask = "Qual o fundamento jurídico?";
    std::string proposition;
    std::vector<std::string> answers;
    std::vector<std::string> answersCopy;
    int rightAnswer = 1;
    std::string stepWrongAnsFeedBack;
    std::vector<std::string> stepWrongAnsFeedBackArray;
    std::string stepImgString;

    // Reference library of the current case: absent until an entry of the type exists.
    std::optional<std::vector<LibraryItem>> libraryTXT, libraryIMG, libraryPPT, libraryYOU,
        libraryDOC, libraryPDF;
    std::optional<std::vector<LibraryItem>> clickedLibrary;

    // Synchronisation dates.
    std::vector<std::optional<DateTime>> rootDtInsert, rootDtEdit, stepDtInsert, stepDtEdit;

    /// Makes the database controller once (the shell calls it at start-up).
    void initDB();
    /// Puts a list into a random order, each comparison a fair coin.
    template <class T> void shuffle(std::vector<T>& list);
    bool hasLibrary() const;
    void parseAvailQuestions(const DbResult& result);
    void parseQuestionsNoDoor();
    void parsePlayer(const DbResult& result);
    void parseSettings(const DbResult& result);
    void isNewPlayer();
    void setNewPlayer(const DbResult& result);
    /// Whole seconds of play: since program start, or since the latest new game.
    int getSessionTime() const;
    void setNewSessionInitialTime();
    void initTracker(const void* view = nullptr);

private:
    struct Token {};
    explicit Singleton(Token);
    void assignInitialValues();
    double drawRandom() const;

    int newSessionInitialTime = 0;
};

} // namespace tribolan

#include "core/SingletonShuffle.h"
