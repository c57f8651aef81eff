/*
 * Drives one level's screen and the intern's controller frame by frame and notes when each event
 * comes. The constructor builds the screen, picks the intern and runs one frame; start() then
 * marks the current frame as zero, and frame() moves the clock, the timers and the clips.
 * Listeners set on the clips and the controller write frame numbers counted from that mark, which
 * runToQuestion() polls to know when to stop.
 */
#include "game/OfficeSequenceRig.h"

#include "core/Constants.h"
#include "core/Singleton.h"
#include "game/GameLvl3Screen.h"
#include "game/LevelScreenClasses.h"
#include "game/PlayerSequences.h"
#include "platform/layout/InstancePath.h"

namespace tribolan::test {

// Built on the first call and kept until the process ends, so every rig shares one set of loaded
// layouts.
LayoutLibrary& OfficeSequenceRig::layouts() {
    static LayoutLibrary* library = [] {
        LevelScreenClasses::registerClasses();
        auto* made = new LayoutLibrary();
        made->loadFolder(std::string(TRIBOLAN_SOURCE_DIR) + "/assets/layouts");
        return made;
    }();
    return *library;
}

OfficeSequenceRig::OfficeSequenceRig(int lvl, bool man, std::vector<double> draws)
    : level(lvl), random(std::move(draws)) {
    // The reset comes before the level and sex are written, so nothing left by an earlier rig
    // remains and the new values are in place when the screen is created.
    Singleton::resetForTests();
    Singleton::getInstance().currLvl = level;
    Singleton::getInstance().isMan = man;
    screen = layouts().createAs<LevelScreen>("GameLvl" + std::to_string(level) + "Screen");
    // Without a screen the character and controller stay null, so a test must check them before it
    // calls start().
    if (!screen) return;
    stage->addChild(screen);
    if (auto* level3 = dynamic_cast<GameLvl3Screen*>(screen.get())) level3->useRandom(&random);
    screen->startOfficeTime(scheduler, random);
    character = screen->child<Clip>(man ? "playerM" : "playerF");
    // The other intern is only made transparent: it stays among the screen's children and so still
    // appears in depthOrder().
    if (auto other = screen->getChildByName(man ? "playerF" : "playerM")) other->alpha = 0;
    if (character) character->alpha = 1;
    controller = std::make_unique<PlayerController>(scheduler, *screen, character, level == 3);
    question_ = controller->addEventListener(Constants::SHOW_QUESTION, [this](const Event&) {
        questionFrames.push_back(framesRun - startFrame);
    });
    frame(); // the clips enter their first frame
}

OfficeSequenceRig::~OfficeSequenceRig() {
    // The controller goes first, while the screen, the scheduler and the singleton's values still
    // exist.
    controller.reset();
    Singleton::resetForTests();
}

void OfficeSequenceRig::frame() {
    clock.advance(33);
    // Counted before the timers and clips run, so an event on the first frame after start() is
    // recorded as 1, not 0.
    ++framesRun;
    scheduler.update();
    stage->enterFrame();
}

void OfficeSequenceRig::frames(int n) {
    for (int i = 0; i < n; ++i)
        frame();
}

void OfficeSequenceRig::start(int channel) {
    startFrame = framesRun;
    questionFrames.clear();
    heard.clear();
    // Subscribed before the controller starts, so an announcement raised inside startAnim() is
    // recorded as frame 0. On level 3 the colleague must already be drawn, since the walking clip
    // is looked up here.
    listenTo(PlayerSequences::find(level, channel));
    controller->startAnim(channel);
}

bool OfficeSequenceRig::runToQuestion(int limit) {
    for (int i = 0; i < limit && questionFrames.empty(); ++i)
        frame();
    return !questionFrames.empty();
}

void OfficeSequenceRig::listenTo(const Sequence* sequence) {
    // Drops the previous sequence's subscriptions; otherwise a second start would record a shared
    // clip's events twice.
    recording_.clear();
    if (!sequence) return;
    for (const ListenRow& row : sequence->listen) {
        auto source =
            row.clip == kWalkingColleague
                ? screen->getLastAnimation()
                : std::dynamic_pointer_cast<Clip>(InstancePath::find(character, row.clip));
        if (!source) continue;
        const std::string name = row.clip, event = row.event;
        recording_ += source->addEventListener(event, [this, name, event](const Event&) {
            heard.push_back({framesRun - startFrame, name, event});
        });
    }
}

DisplayObjectPtr OfficeSequenceRig::find(const std::string& path) const {
    return InstancePath::find(screen, path);
}

std::shared_ptr<Clip> OfficeSequenceRig::clip(const std::string& path) const {
    return std::dynamic_pointer_cast<Clip>(find(path));
}

std::vector<std::string> OfficeSequenceRig::depthOrder() const {
    std::vector<std::string> names;
    for (const DisplayObjectPtr& child : screen->children())
        names.push_back(child->name);
    return names;
}

} // namespace tribolan::test
