/*
 * Builds a small office on a hand-moved clock and plays it through pointer events, so tests can
 * follow a case without real time or a window. The constructor loads the layouts, wires the shared
 * services and opens the database; build() then creates the level screen and its question
 * controller, and has to run before the helpers that use either. Timers and frames move on in
 * advance(), which the case helpers call for their waits. Chosen events from the screen and the
 * controller go into two separate logs. The database helpers insert rows through LocalQueries and
 * read them back with plain SQL.
 */
#include "game/OfficeFixture.h"

#include "core/Constants.h"
#include "game/GameClasses.h"
#include "game/PlayerController.h"
#include "office/OfficeClipClasses.h"
#include "platform/layout/ClassRegistry.h"
#include "platform/layout/InstancePath.h"
#include "storage/DbController.h"
#include "sync/LocalQueries.h"

#include <cstdlib>

namespace tribolan::test {
namespace {

// The child names are what tests pass to find(). The four sensors stand side by side without
// overlapping, so a tap on the centre of doorQ lands at (150, 350), outside the others. Symbols
// that are not defined here, such as DoorCall and QueueScreen, must come from the layouts loaded
// earlier.
const char* kFixture = R"({"symbols": {
  "FixtureBoss": {"kind": "clip", "frames": 10, "stop": true,
      "children": [{"type": "rect", "width": 40, "height": 80, "fill": "wood"}]},
  "FixtureCharacter": {"kind": "clip", "stop": true, "children": [
      {"name": "playerD", "symbol": "playerDoorF_254"},
      {"name": "playerE", "symbol": "playerEmailF_253"},
      {"name": "playerP", "symbol": "playerPhoneF_245"},
      {"name": "playerMan", "symbol": "playerManagerM_217"}]},
  "FixtureLevel": {"children": [
      {"name": "bg", "type": "group", "children": [
          {"type": "rect", "width": 1280, "height": 720, "fill": "wall"},
          {"name": "mesa_chefe", "type": "group", "x": 600, "y": 100, "children": [
              {"name": "chefe", "symbol": "FixtureBoss"}]}]},
      {"name": "doorQ", "type": "rect", "x": 100, "y": 300, "width": 100, "height": 100},
      {"name": "emailQ", "type": "rect", "x": 300, "y": 300, "width": 100, "height": 100},
      {"name": "phoneQ", "type": "rect", "x": 500, "y": 300, "width": 100, "height": 100},
      {"name": "managerQ", "type": "rect", "x": 700, "y": 300, "width": 100, "height": 100},
      {"name": "doorCall", "symbol": "DoorCall", "x": 100, "y": 180, "alpha": 0},
      {"name": "emailCall", "symbol": "EmailCall", "x": 300, "y": 180, "alpha": 0},
      {"name": "phoneCall", "symbol": "PhoneCall", "x": 500, "y": 180, "alpha": 0},
      {"name": "managerCall", "symbol": "ManagerCall", "x": 700, "y": 180, "alpha": 0},
      {"name": "queue", "symbol": "QueueScreen", "x": 904, "y": 12},
      {"name": "scoreCases", "symbol": "NumCases", "x": 20, "y": 120},
      {"name": "btBack", "type": "rect", "x": 20, "y": 640, "width": 120, "height": 60},
      {"name": "feedBackButton", "type": "rect", "x": 40, "y": 560, "width": 200, "height": 60},
      {"name": "showLibrary", "symbol": "BtShowLibrary", "x": 1110, "y": 170, "visible": false},
      {"name": "playerM", "symbol": "FixtureCharacter", "x": 200, "y": 450}]}
}})";

// Stand-ins for the score displays, used while the game's layouts have none.
const char* kScoreFixture = R"({"symbols": {
  "ScorePoints": {"children": [
      {"name": "textBack", "type": "text", "text": "0", "width": 160, "height": 44},
      {"name": "textFront", "type": "text", "text": "0", "width": 160, "height": 44}]},
  "ScorePanel": {"kind": "clip", "frames": 30, "children": [
      {"name": "incr", "type": "group", "children": [
          {"name": "textIncrease", "type": "text", "text": "", "width": 120, "height": 30}]},
      {"name": "scorePoints", "symbol": "ScorePoints", "y": 30}]},
  "ProgressBar": {"children": [{"name": "bar", "type": "group", "children": [
      {"name": "esq", "type": "rect", "width": 8, "height": 12, "fill": "teal"},
      {"name": "meio", "type": "rect", "x": 8, "width": 10, "height": 12, "fill": "teal"},
      {"name": "dir", "type": "rect", "x": 18, "width": 8, "height": 12, "fill": "teal"}]}]},
  "TextCaseScore": {"children": [
      {"name": "textBack", "type": "text", "text": "", "width": 300, "height": 30},
      {"name": "textFront", "type": "text", "text": "", "width": 300, "height": 30}]},
  "NumCases": {"children": [{"name": "textCaseScore", "symbol": "TextCaseScore"}]}
}})";

// The environment variable read at run time wins over the macro of the same name fixed at build
// time. A source folder of /src gives /src/assets/layouts.
std::string assetsFolder() {
    const char* source = std::getenv("TRIBOLAN_SOURCE_DIR");
    return std::string(source ? source : TRIBOLAN_SOURCE_DIR) + "/assets/layouts";
}

// Both logs listen for exactly these types. A type missing here is not logged by the listeners, so
// a test counting it would see zero; add new ones here first.
const std::vector<std::string>& recordedEvents() {
    static const std::vector<std::string> names = {
        Constants::START_DOOR_SOUND,    Constants::STOP_DOOR_SOUND,    Constants::START_EMAIL_SOUND,
        Constants::STOP_EMAIL_SOUND,    Constants::START_PHONE_SOUND,  Constants::STOP_PHONE_SOUND,
        Constants::START_MANAGER_SOUND, Constants::STOP_MANAGER_SOUND, Constants::STOP_ALL_SOUND,
        Constants::END_QUESTION_SCREEN, Constants::LEVEL_UP_SCREEN,    Constants::GAME_OVER,
        Constants::CLOSING_TIME};
    return names;
}

} // namespace

OfficeFixture::OfficeFixture() {
    // The classes are registered before any layout is loaded, so that symbols can be tied to them.
    GameClasses::registerClasses();
    OfficeClipClasses::registerClasses();
    ClassRegistry::add<RecordingLevelScreen>("FixtureLevel");
    layouts.loadFolder(assetsFolder());
    if (!layouts.has("ScorePanel")) layouts.loadSymbolsText(kScoreFixture, "score-fixture.json");
    layouts.loadSymbolsText(kFixture, "fixture.json");
    // Validated last, because the fixture level refers to symbols from the sources loaded before
    // it.
    layouts.validate();
    // The services use the database's clock, so one advance() moves the time for stored data and
    // for the game alike.
    services.clock = &db.clock();
    services.scheduler = &scheduler;
    services.random = &random;
    services.stage = stage.get();
    services.layouts = &layouts;
    services.analytics = &tracker;
    db.open();
    Singleton& s = Singleton::getInstance();
    // The singleton and the services share one random source, so a test that sets it steers both.
    s.random = &random;
    // Questions are answered from the local database, so cases come from the rows a test has put
    // there.
    s.hooks.queryAvailableQuestions = [](int category, int count, int level,
                                         std::function<void(const DbResult&)> done) {
        LocalQueries::getAvailableQuestions(category, count, level, std::move(done));
    };
}

OfficeFixture::~OfficeFixture() {
    // There is no controller when a test never called build(). When there is one, it is disposed
    // while the screen, stage and services still exist.
    if (qc) qc->dispose();
    qc.reset();
    // The listeners write to this object's logs through a captured pointer, so they are dropped
    // before the logs are destroyed.
    recording.clear();
    // The registry is shared by the whole process, so the entry made in the constructor is taken
    // out again.
    ClassRegistry::remove("FixtureLevel");
}

void OfficeFixture::build(int level) {
    Singleton& s = Singleton::getInstance();
    // Set before the screen and the controller are made, so that both start with the right level.
    s.currLvl = level;
    screen = layouts.createAs<RecordingLevelScreen>("FixtureLevel");
    ASSERT_TRUE(screen);
    // find() searches from screen, so this must come after the screen is created.
    character = std::dynamic_pointer_cast<Clip>(find("playerM"));
    stage->addChild(screen);
    // The screen's listeners go on before the controller exists, so events sent to the screen
    // while the controller is being constructed are logged too. The controller's own log can begin
    // only after its constructor returns.
    for (const std::string& name : recordedEvents())
        recording += screen->addEventListener(
            name, [this, name](const Event&) { screenLog.push_back(name); });
    // The last argument is true for level 3 alone; build(1) and build(2) pass false.
    qc = std::make_shared<QuestionController>(services, screen, 4, character, level == 3);
    for (const std::string& name : recordedEvents())
        recording += qc->addEventListener(
            name, [this, name](const Event&) { controllerLog.push_back(name); });
}

void OfficeFixture::advance(int64_t ms) {
    // Timers see every millisecond; the stage gets a frame every 33 ms.
    for (int64_t t = 0; t < ms; ++t) {
        // The clock moves before the timers and the frame, so both see the new millisecond. Frames
        // depend on the clock's total and not on this call: from zero, advance(40) gives one frame
        // at 33, and a further advance(26) gives the next at 66.
        db.clock().advance(1);
        scheduler.update();
        if (db.clock().millis() % 33 == 0) stage->enterFrame();
    }
}

// The stage is given only a point, not the object, so the object must be on the stage and
// uncovered at its centre for the tap to reach it. Taking the local bounds first makes this work
// for objects whose origin is not their top left corner.
void OfficeFixture::tapOn(const DisplayObjectPtr& object) {
    ASSERT_TRUE(object);
    const Rect local = object->localBounds();
    const Point centre =
        object->localToGlobal({local.x + local.width / 2, local.y + local.height / 2});
    stage->pointerMove(centre);
    stage->pointerDown(centre);
    stage->pointerUp(centre);
}

// The path starts at the level screen, so build() must have run.
DisplayObjectPtr OfficeFixture::find(const std::string& path) const {
    return InstancePath::find(screen, path);
}

int OfficeFixture::screenEvents(const std::string& type) const {
    return static_cast<int>(std::count(screenLog.begin(), screenLog.end(), type));
}

int OfficeFixture::controllerEvents(const std::string& type) const {
    return static_cast<int>(std::count(controllerLog.begin(), controllerLog.end(), type));
}

void OfficeFixture::openCase(const std::string& sensor) {
    // The 100 ms beyond the call time hold at least three frames, which lets the call appear
    // before the tap.
    advance(5200); // every channel calls 5100 ms after the level opens (r = 0)
    tapOn(find(sensor));
    waitForCase();
}

// The limit ends the wait even if the sequence never finishes, so a stuck animation shows up in
// the test's later checks instead of hanging the run.
void OfficeFixture::waitForCase() {
    // The intern's sequence runs on frames; the case opens at its end.
    for (int ms = 0; ms < kLongestSequenceMs && qc->playerCtrl().animating(); ++ms)
        advance(1);
    // Any 40 ms in a row contain a multiple of 33, so at least one more frame runs after the
    // sequence ends.
    advance(40);
}

DisplayObjectPtr OfficeFixture::caseButton(bool right) const {
    return qc->answerButton(right);
}

// Drags from a point 20 units inside the left edge at mid height. For an unscaled button at (40,
// 560) sized 200 by 60, a dx of 100 presses at (60, 590), moves through (110, 590) and releases at
// (160, 590). The halfway move lets the stage see a drag under way rather than one jump.
void OfficeFixture::pressAndRelease(const DisplayObjectPtr& object, float dx, float dy) {
    ASSERT_TRUE(object);
    const Rect local = object->localBounds();
    const Point p = object->localToGlobal({local.x + 20, local.y + local.height / 2});
    stage->pointerMove(p);
    stage->pointerDown(p);
    stage->pointerMove({p.x + dx / 2, p.y + dy / 2});
    stage->pointerMove({p.x + dx, p.y + dy});
    stage->pointerUp({p.x + dx, p.y + dy});
}

// Reads the player whose id the singleton holds, as addPlayer() sets it. A failed query and a
// missing player both give an empty row.
DbRow OfficeFixture::playerRow() {
    DbResult rows = db.query(
        Statement("SELECT * FROM PLAYER WHERE ID = ?", {dbInt(Singleton::getInstance().playerId)}));
    return rows && !rows->empty() ? rows->front() : DbRow();
}

// Reads the stored row afresh on each call, so a row taken before a change has to be fetched again
// to see it.
DbRow OfficeFixture::rootRow(int id) {
    DbResult rows = db.query(Statement("SELECT * FROM QUESTION_ROOT WHERE ID = ?", {dbInt(id)}));
    return rows && !rows->empty() ? rows->front() : DbRow();
}

DbRow OfficeFixture::stepRow(int id) {
    DbResult rows = db.query(Statement("SELECT * FROM QUESTION_STEP WHERE ID = ?", {dbInt(id)}));
    return rows && !rows->empty() ? rows->front() : DbRow();
}

// Texts are derived from the id so that a test can recognise them: root 7 is titled "Caso 7". An
// empty feedback or image is stored as no value, not as an empty string.
void OfficeFixture::addRoot(int id, int npc, int correctAnswer, int firstStep,
                            const std::string& feedback, int level, const std::string& image) {
    // The flag is a local that the callback sets by reference and the assertion reads at once, so
    // the insert must call back before it returns.
    bool ok = false;
    LocalQueries::insertQuestionRoot(
        id, true, "Relato do cliente " + std::to_string(id), "Aceitar", "Recusar", 37,
        correctAnswer, "Caso " + std::to_string(id), firstStep, 0,
        feedback.empty() ? LocalQueries::OptText{} : LocalQueries::OptText{feedback},
        image.empty() ? LocalQueries::OptText{} : LocalQueries::OptText{image}, 0, std::nullopt,
        std::nullopt, std::nullopt, level, npc, [&](const DbResult&) { ok = true; });
    ASSERT_TRUE(ok) << "root " << id;
}

void OfficeFixture::addStep(int id, int rootId, int nextStep, std::vector<std::string> wrongs,
                            std::vector<std::string> feedbacks, const std::string& image) {
    // Short lists are padded with empty strings and entries past the fourth are dropped. Two wrong
    // answers "a" and "b" are therefore stored as "a", "b" and two missing values. The lists are
    // copies, so the caller's own are unchanged.
    wrongs.resize(4);
    feedbacks.resize(4);
    auto opt = [](const std::string& t) {
        return t.empty() ? LocalQueries::OptText{} : LocalQueries::OptText{t};
    };
    bool ok = false;
    LocalQueries::insertStep(id, opt(wrongs[0]), opt(wrongs[1]), opt(wrongs[2]), opt(wrongs[3]),
                             "right " + std::to_string(id), "Passo " + std::to_string(id), nextStep,
                             rootId, "Pergunta " + std::to_string(id), opt(feedbacks[0]),
                             opt(feedbacks[1]), opt(feedbacks[2]), opt(feedbacks[3]), opt(image),
                             std::nullopt, std::nullopt, std::nullopt,
                             [&](const DbResult&) { ok = true; });
    ASSERT_TRUE(ok) << "step " << id;
}

// Makes the new player the current one as well, which playerRow() relies on. If no row comes back,
// both the returned id and the singleton's are -1.
int OfficeFixture::addPlayer() {
    DbResult rows;
    LocalQueries::setPlayerInfo(1, "social-1", "Ana", "ana@x.br",
                                [&](const DbResult& r) { rows = r; });
    const int id = rows && !rows->empty() ? static_cast<int>(rows->front().getInt("ID")) : -1;
    Singleton::getInstance().playerId = id;
    return id;
}

} // namespace tribolan::test
