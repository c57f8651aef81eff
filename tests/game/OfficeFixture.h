#pragma once
// OfficeFixture: a level of the office without the rest of the game: a test database,
// the virtual clock and a scheduler on it, a stage, the game's layouts plus a small
// fixture level screen (sensors, call indicators with clocks, the boss clip, the
// feedback button, the library button and the queue strip), and a question controller
// built on them.

#include "core/Constants.h"
#include "core/GameServices.h"
#include "core/Singleton.h"
#include "game/AcceptQuestion.h"
#include "game/CaseArrival.h"
#include "game/LevelScreen.h"
#include "game/PlayerController.h"
#include "game/PointController.h"
#include "game/QuestionChain.h"
#include "game/QuestionController.h"
#include "game/QueueController.h"
#include "platform/analytics/RecordingTracker.h"
#include "platform/display/Stage.h"
#include "platform/layout/LayoutLibrary.h"
#include "platform/time/Scheduler.h"
#include "support/ScriptedRandom.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tribolan::test {

/// A level screen that counts the calls the question controller makes on it, and
/// records every event raised on it.
class RecordingLevelScreen : public LevelScreen {
public:
    void reset(Clip&) override { ++resets; }
    void playManagerAnimation() override { ++managerAnimations; }
    void randomizeAnimation() override { ++randomized; }
    void changeTriggerPosition() override { ++triggerMoves; }
    int resets = 0, managerAnimations = 0, randomized = 0, triggerMoves = 0;
};

class OfficeFixture : public ::testing::Test {
protected:
    OfficeFixture();
    ~OfficeFixture() override;

    /// Builds the level (level 1 to 3) and its question controller.
    void build(int level = 1);
    /// Moves the virtual clock a millisecond at a time, firing what is due; a frame every 33 ms.
    void advance(int64_t ms);
    /// A tap at the centre of the object (a press and a release on the stage).
    void tapOn(const DisplayObjectPtr& object);
    DisplayObjectPtr find(const std::string& path) const;
    /// Events of that type raised on the level screen so far.
    int screenEvents(const std::string& type) const;
    int controllerEvents(const std::string& type) const;

    /// Lets every channel call, taps the sensor and waits for the intern's reaction.
    void openCase(const std::string& sensor = "emailQ");
    /// After a tap on a sensor: waits until the intern's sequence has opened the case.
    void waitForCase();
    static constexpr int kLongestSequenceMs = 12000;
    /// The open case screen's right (or a wrong) button or answer line.
    DisplayObjectPtr caseButton(bool right) const;
    /// A press on the object and a release (dx, dy) stage units away.
    void pressAndRelease(const DisplayObjectPtr& object, float dx = 0, float dy = 0);
    DbRow playerRow();
    DbRow rootRow(int id);
    DbRow stepRow(int id);

    /// Stores a root question (and optionally its steps) in the database.
    void addRoot(int id, int npc = 0, int correctAnswer = 0, int firstStep = 0,
                 const std::string& feedback = "", int level = 1, const std::string& image = "");
    void addStep(int id, int rootId, int nextStep, std::vector<std::string> wrongs = {"w1", "w2"},
                 std::vector<std::string> feedbacks = {}, const std::string& image = "");
    int addPlayer();

    TestDatabase db;
    Scheduler scheduler{db.clock()};
    tribolan::testing::ScriptedRandom random;
    RecordingTracker tracker;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    LayoutLibrary layouts;
    GameServices services;
    std::shared_ptr<RecordingLevelScreen> screen;
    std::shared_ptr<Clip> character;
    std::shared_ptr<QuestionController> qc;
    std::vector<std::string> screenLog;
    std::vector<std::string> controllerLog;
    Subscriptions recording;
};

} // namespace tribolan::test
