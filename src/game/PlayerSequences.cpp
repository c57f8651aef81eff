/*
 * Builds the table of sequences once, on first use, and looks entries up by level and channel. The
 * helpers assemble it from shared pieces: doorWalk gives the rows common to both door walks, join
 * chains listening rows, and showAndPlay and then put together the start steps. Each entry holds
 * one End row; without it the controller would stay in the sequence and never announce
 * SHOW_QUESTION.
 */
#include "game/PlayerSequences.h"

#include "core/Constants.h"

namespace tribolan {
namespace {

using C = Constants;
using R = Reaction;
using K = StartStep::Kind;

/// The door walk's announcements, heard on `clip` (level 1's pose, level 2's walk).
std::vector<ListenRow> doorWalk(const std::string& clip) {
    return {{clip, C::OPEN_DOOR_ANIM, R::OpenDoor},
            {clip, C::CLOSE_DOOR_ANIM, R::CloseDoor},
            {clip, C::CHANGE_INDEXES, R::ChangeIndexes},
            {clip, C::RESTART_BOSS, R::RestartBoss},
            {clip, C::VIRAR_PARA_ESTAGIARIO, R::TurnBoss}};
}

std::vector<ListenRow> join(std::vector<ListenRow> a, const std::vector<ListenRow>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<StartStep> showAndPlay(const std::string& part) {
    return {{K::Show, part}, {K::Play, part}};
}

// Works on its own copy of the steps: level 2 extends the three steps of kEmail to four, while
// levels 1 and 3 still get three.
std::vector<StartStep> then(std::vector<StartStep> steps, StartStep last) {
    steps.push_back(std::move(last));
    return steps;
}

// The marker is set between showing and playing, so it is in place before the pose moves. As a
// namespace-scope object this list must be initialised before all() first runs, so all() must not
// be called from another file's static initialiser.
const std::vector<StartStep> kEmail = {
    {K::Show, "playerE"}, {K::EmailMarker, ""}, {K::Play, "playerE"}};
const ListenRow kEmailEnd = {"playerE", C::END_ACTION_ANIMATION, R::End};
const StartStep kStopIntern = {K::StopInternRun, ""};

std::vector<Sequence> makeSequences() {
    const int door = C::DOOR, email = C::EMAIL, phone = C::PHONE, manager = C::MANAGER;
    // Some entries chain clips. On level 2 the manager sequence starts playerManager; when
    // estagiaria announces its end, InternDone plays playerMan, and only playerMan's end closes
    // the sequence. On level 3 the end of playerP merely sends the colleague walking, and his own
    // end is the one that counts. The level 2 door listens at three places, but its End comes from
    // the container playerD.
    return {
        {1, door,
         join({{"playerD", C::FORWARD_CHAIR, R::PlayerToTop},
               {"playerD", C::HIDE_PHONE, R::HideInternPhone},
               {"playerD", C::SHOW_PHONE, R::ShowInternPhone}},
              join(doorWalk("playerD"), {{"playerD", C::END_ACTION_ANIMATION, R::End}})),
         showAndPlay("playerD")},
        {2,
         door,
         join({{"playerD", C::END_ACTION_ANIMATION, R::End},
               {"playerD/atendendo_desligando", C::HIDE_PHONE, R::HideManagerPhone},
               {"playerD/atendendo_desligando", C::SHOW_PHONE, R::ShowManagerPhone}},
              doorWalk("playerD/playerDoor")),
         {{K::Show, "playerD"}, {K::PlayContainer, ""}, kStopIntern}},
        {1, email, {kEmailEnd}, kEmail},
        {2, email, {kEmailEnd}, then(kEmail, kStopIntern)},
        {3, email, {kEmailEnd}, kEmail},
        {1,
         phone,
         {{"playerP", C::HIDE_PHONE, R::HideInternPhone},
          {"playerP", C::END_ACTION_ANIMATION, R::End}},
         then(showAndPlay("playerP"), {K::HideInternPhone, ""})},
        {2,
         phone,
         {{"playerP", C::HIDE_PHONE, R::HideManagerPhone},
          {"playerP", C::END_ACTION_ANIMATION, R::End}},
         then(showAndPlay("playerP"), kStopIntern)},
        {3,
         phone,
         {{"playerP", C::HIDE_PHONE, R::HideManagerPhone},
          {"playerP", C::END_ACTION_ANIMATION, R::End}},
         showAndPlay("playerP")},
        {1,
         manager,
         {{"playerMan", C::FORWARD_CHAIR, R::PlayerToTop},
          {"playerMan", C::MANAGER_ANIM_MESAS, R::Nothing},
          {"playerMan", C::MANAGER_ANIM_MESA_GERENTE, R::ManagerDeskFront},
          {"playerMan", C::END_ACTION_ANIMATION, R::End}},
         showAndPlay("playerMan")},
        {2,
         manager,
         {{"playerMan", C::END_ACTION_ANIMATION, R::End},
          {"estagiaria", C::END_ACTION_ANIMATION, R::InternDone}},
         then(showAndPlay("playerManager"), kStopIntern)},
        {3,
         manager,
         {{kWalkingColleague, C::BOSS_CALL, R::HangUp},
          {kWalkingColleague, C::FORWARD_INTERN_TABLE, R::ColleagueToDesk},
          {kWalkingColleague, C::OPEN_DOOR_ANIM, R::OpenDoor},
          {kWalkingColleague, C::FORWARD_INTERN_BOSS, R::ColleagueToBoss},
          {kWalkingColleague, C::CLOSE_DOOR_ANIM, R::CloseDoor},
          {kWalkingColleague, C::END_ACTION_ANIMATION, R::End},
          {"playerP", C::HIDE_PHONE, R::HideManagerPhone},
          {"playerP", C::END_ACTION_ANIMATION, R::CallOver},
          {"desligando", C::SHOW_PHONE, R::ShowManagerPhone}},
         showAndPlay("playerP")},
    };
}

} // namespace

const std::vector<Sequence>& PlayerSequences::all() {
    static const std::vector<Sequence> sequences = makeSequences();
    return sequences;
}

// The first match wins, so a second entry for the same level and channel would never be reached.
// The pointer stays valid for the caller to keep, as the table is static and does not change once
// built.
const Sequence* PlayerSequences::find(int level, int channel) {
    for (const Sequence& sequence : all())
        if (sequence.level == level && sequence.channel == channel) return &sequence;
    return nullptr;
}

} // namespace tribolan
