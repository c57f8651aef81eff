/*
 * Runs one character sequence at a time from the tables in PlayerSequences. startAnim drops the
 * previous run, subscribes to the clips of the new one and performs its start steps; after that
 * the clips' own events drive react, which moves props and depth until an End row reaches end().
 * playing_ marks the run under way and listening_ holds its subscriptions, so clearing both
 * silences a sequence at any point.
 */
#include "game/PlayerController.h"

#include "core/Constants.h"
#include "core/Singleton.h"
#include "office/BossDoor.h"
#include "office/Estagiaria.h"
#include "office/PlayerClip.h"
#include "office/PlayerDoorContainer.h"
#include "platform/layout/InstancePath.h"
#include "platform/log/TraceLog.h"

#include <algorithm>

namespace tribolan {
namespace {
using K = StartStep::Kind;

// Alpha is set too, since a visible piece with alpha 0 would still not be seen.
void show(DisplayObject& piece) {
    piece.visible = true;
    piece.alpha = 1;
}
} // namespace

PlayerController::PlayerController(Scheduler& scheduler, LevelScreen& screen,
                                   std::shared_ptr<Clip> player, bool isLastLvl)
    : scheduler_(scheduler), screen_(screen), player_(std::move(player)), isLastLvl_(isLastLvl),
      depth_(screen) {
    // Must come before reset(), which on levels 1 and 2 puts the drawing order back from these
    // anchors.
    if (!isLastLvl_) depth_.takeAnchors(player_);
    reset();
}

PlayerController::~PlayerController() = default;

// Off the last level the stored level is held to 1 or 2: a currLvl of 0 gives 1, and 5 gives 2.
int PlayerController::currentLevel() const {
    // A level above 3 plays on level 3's screen; the screen decides the last level.
    return isLastLvl_ ? 3 : std::clamp(Singleton::getInstance().currLvl, 1, 2);
}

// Counts active handles rather than the vector's size, because CallOver empties its handle but
// leaves the slot in place.
size_t PlayerController::listening() const {
    return static_cast<size_t>(
        std::count_if(listening_.begin(), listening_.end(),
                      [](const ListenerHandle& handle) { return handle.active(); }));
}

std::shared_ptr<Clip> PlayerController::clipOf(const std::string& path) const {
    if (path == kWalkingColleague) return screen_.getLastAnimation();
    if (!player_) return nullptr;
    // The cast makes a piece that is not a Clip count as missing, just like a path that leads
    // nowhere.
    return std::dynamic_pointer_cast<Clip>(InstancePath::find(player_, path));
}

void PlayerController::startAnim(int channel) {
    stopAll();
    const Sequence* sequence = PlayerSequences::find(currentLevel(), channel);
    if (!sequence) return; // level 3's door: no sequence, no SHOW_QUESTION
    playing_ = sequence;
    // Kept for the depth and CallOver reactions, and for reset(), which still needs the colleague
    // after the sequence has ended.
    if (sequence->level == 3 && channel == MANAGER_ANIM) walking_ = screen_.getLastAnimation();
    // Subscribing comes before the start steps, so an announcement made as soon as a clip starts
    // is still heard.
    if (!listenTo(*sequence)) {
        // Rows before the missing clip have already subscribed; without this they would react to
        // clips of a sequence that never started. playing_ stays set, because end() ignores a call
        // made without it.
        listening_.clear();
        cannotPlay_ = scheduler_.delay(0, [this] { end(); });
        return;
    }
    runStart(*sequence);
}

bool PlayerController::listenTo(const Sequence& sequence) {
    for (size_t row = 0; row < sequence.listen.size(); ++row) {
        const ListenRow& listen = sequence.listen[row];
        auto clip = clipOf(listen.clip);
        if (!clip) {
            TraceLog::write("PlayerController: level " + std::to_string(sequence.level) +
                            " has no '" + listen.clip + "'; the case opens at once");
            return false;
        }
        const Reaction reaction = listen.reaction;
        // Each row adds exactly one handle, so a row's index in the table is also its handle's
        // index in listening_. CallOver relies on this to find its own subscription.
        listening_.push_back(clip->addEventListener(
            listen.event, [this, reaction, row](const Event&) { react(reaction, row); }));
    }
    return true;
}

void PlayerController::runStart(const Sequence& sequence) {
    for (const StartStep& step : sequence.start) {
        switch (step.kind) {
        case K::Show:
        case K::Play:
            showAndPlay(step.part, step.kind == K::Play);
            break;
        case K::EmailMarker:
            if (auto trig = std::dynamic_pointer_cast<Clip>(InstancePath::find(
                    std::static_pointer_cast<DisplayObject>(screen_.shared_from_this()),
                    "emailCall/trig")))
                trig->gotoAndStop(2);
            if (auto call = screen_.getChildByName("emailCall")) show(*call);
            break;
        case K::PlayContainer:
            if (auto container = std::dynamic_pointer_cast<PlayerDoorContainer>(clipOf("playerD")))
                container->play_();
            break;
        case K::StopInternRun:
            if (auto intern = player_ ? player_->child<Estagiaria>("estagiaria") : nullptr)
                intern->canRunAnimation = false;
            break;
        case K::HideInternPhone:
            setVisible("mesa_estagiario/phone", false);
            break;
        }
    }
}

void PlayerController::react(Reaction reaction, size_t row) {
    switch (reaction) {
    case Reaction::OpenDoor:
    case Reaction::CloseDoor:
        door(reaction == Reaction::OpenDoor);
        break;
    case Reaction::HideInternPhone:
    case Reaction::ShowInternPhone:
        setVisible("mesa_estagiario/phone", reaction == Reaction::ShowInternPhone);
        break;
    case Reaction::HideManagerPhone:
    case Reaction::ShowManagerPhone:
        setVisible("mesa_gerente/phone", reaction == Reaction::ShowManagerPhone);
        break;
    case Reaction::RestartBoss:
        bossTo(kBossRestartFrame, true);
        break;
    case Reaction::TurnBoss:
        bossTo(kBossTurnedFrame, false);
        break;
    case Reaction::InternDone:
        if (auto intern = player_ ? player_->child<Estagiaria>("estagiaria") : nullptr)
            intern->invisibleAll();
        showAndPlay("playerMan", true);
        break;
    case Reaction::End:
        end();
        break;
    case Reaction::Nothing:
        break;
    default:
        // Both helpers are called, but they answer to different reactions and ignore the rest, so
        // at most one of them acts.
        reactWithDepth(reaction);
        reactLevel3(reaction, row);
    }
}

void PlayerController::reactWithDepth(Reaction reaction) {
    if (reaction == Reaction::PlayerToTop) depth_.toTop(player_);
    if (reaction == Reaction::ChangeIndexes && !isLastLvl_)
        for (const char* name : {"parede_chefe", "mesa_gerente", "cadeira"})
            depth_.toTop(name);
    if (reaction == Reaction::ManagerDeskFront)
        for (const char* name : {"mesa_gerente", "cadeira"})
            depth_.toTop(name);
}

void PlayerController::reactLevel3(Reaction reaction, size_t row) {
    switch (reaction) {
    case Reaction::HangUp:
        // The call pose is hidden before the hang-up pose appears. stopAll() would not do here: it
        // would also drop the subscriptions, and the rest of the sequence would go unheard.
        playerStopAll();
        showAndPlay("desligando", true);
        break;
    case Reaction::ColleagueToDesk:
        depth_.colleagueToDesk(walking_);
        break;
    case Reaction::ColleagueToBoss:
        depth_.colleagueToBoss(walking_);
        break;
    case Reaction::CallOver:
        // Heard once: the call is over, the colleague gets up from his typing.
        if (row < listening_.size()) listening_[row].reset();
        if (!walking_ || !walking_->parent()) break;
        if (auto typing = walking_->parent()->getChildByName("digitando")) typing->visible = false;
        show(*walking_);
        walking_->play();
        break;
    default:
        break;
    }
}

void PlayerController::end() {
    if (!playing_) return;
    // The state is cleared before the event goes out, so a listener may start another sequence at
    // once without having it wiped on return. A second call finds playing_ null and announces
    // nothing.
    playing_ = nullptr;
    listening_.clear();
    dispatchEvent(Constants::SHOW_QUESTION);
}

// A missing part is skipped without a word; a part that is not a Clip is shown but cannot be
// played.
void PlayerController::showAndPlay(const std::string& part, bool play) {
    auto piece = player_ ? InstancePath::find(player_, part) : nullptr;
    if (!piece) return;
    show(*piece);
    if (auto clip = std::dynamic_pointer_cast<Clip>(piece); clip && play) clip->play();
}

// The path starts at the level screen, not at the player as in showAndPlay. shared_from_this()
// needs the screen to be owned by a shared_ptr.
void PlayerController::setVisible(const std::string& path, bool shown) {
    auto root = std::static_pointer_cast<DisplayObject>(screen_.shared_from_this());
    if (auto piece = InstancePath::find(root, path)) piece->visible = shown;
}

void PlayerController::bossTo(int frame, bool play) {
    auto root = std::static_pointer_cast<DisplayObject>(screen_.shared_from_this());
    auto boss = std::dynamic_pointer_cast<Clip>(InstancePath::find(root, "bg/mesa_chefe/chefe"));
    if (!boss) return;
    if (play) {
        boss->gotoAndPlay(frame);
    } else {
        boss->gotoAndStop(frame);
    }
}

void PlayerController::door(bool open) {
    auto root = std::static_pointer_cast<DisplayObject>(screen_.shared_from_this());
    auto* porta = dynamic_cast<BossDoor*>(InstancePath::find(root, "parede_chefe/porta").get());
    if (!porta) return;
    if (open) {
        porta->abrir();
    } else {
        porta->fechar();
    }
}

void PlayerController::playerStopAll() {
    if (auto clip = std::dynamic_pointer_cast<PlayerClip>(player_)) {
        clip->stopAll();
        return;
    }
    // A plain character (a test's): every pose clip back to frame 1 and hidden.
    if (!player_) return;
    for (const DisplayObjectPtr& part : player_->children()) {
        if (auto clip = std::dynamic_pointer_cast<Clip>(part)) clip->gotoAndStop(1);
        part->visible = false;
    }
}

void PlayerController::stopAll() {
    playing_ = nullptr;
    // The subscriptions go before the poses are rewound, so nothing a clip announces while being
    // stopped can reach react(). The pending end of an unplayable sequence is dropped as well, or
    // it could finish the next one early.
    listening_.clear();
    cannotPlay_.reset();
    playerStopAll();
}

void PlayerController::reset() {
    // stopAll() leaves walking_ alone, so the colleague can still be put back below; he is
    // forgotten only after that.
    stopAll();
    if (player_) screen_.reset(*player_);
    if (isLastLvl_) {
        depth_.restoreColleague(walking_);
    } else {
        depth_.restoreAnchors(player_);
    }
    walking_.reset();
}

} // namespace tribolan
