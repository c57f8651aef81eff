/*
 * Builds the table that says on which frames an office clip holds and what it announces there.
 * Small helpers make single actions, shape functions combine them for poses that differ only in
 * their frame numbers, and makeScripts files the results by class name. The scripts and the
 * aliases are static, built on first use and handed out as const references, so clips and
 * factories can keep pointing into them. Looking up a drawn symbol resolves its alias first, then
 * the script.
 */
#include "office/OfficeClipScripts.h"

#include "core/Constants.h"

namespace tribolan {
namespace {

using C = Constants;

/// Frame 1 holds: the pose waits there until it is played.
FrameAction holdFirst() {
    return {1, {}, true, {}};
}
FrameAction at(int frame, std::vector<std::string> announce) {
    return {frame, std::move(announce), false, {}};
}
/// The pose's end: END_ACTION_ANIMATION (after `before`), then hold.
FrameAction endAt(int frame, std::vector<std::string> before = {}) {
    before.push_back(C::END_ACTION_ANIMATION);
    return {frame, std::move(before), true, {}};
}

// The arguments are frames in rising order; for playerDoorF_254 they are 9, 43, 114, 125, 141 and
// 161. Nothing holds between frame 1 and the end, so a single play runs the whole walk. The three
// announcements on the second mark go out in the order listed, and the turn to the intern goes out
// just before the end of the action.
ClipScript doorLvl1(int phone, int up, int open, int indexes, int close, int end) {
    return {{holdFirst(), at(phone, {C::HIDE_PHONE}),
             at(up, {C::FORWARD_CHAIR, C::SHOW_PHONE, C::RESTART_BOSS}),
             at(open, {C::OPEN_DOOR_ANIM}), at(indexes, {C::CHANGE_INDEXES}),
             at(close, {C::CLOSE_DOOR_ANIM}), endAt(end, {C::VIRAR_PARA_ESTAGIARIO})}};
}

// Unlike the level-1 walk, this one has no hold on frame 1, so a clip that is playing runs
// straight through. Frames 27, 42 and 50 are shared by both drawings; only the boss's restart and
// the end differ, 3 and 71 against 4 and 72.
ClipScript doorWalkLvl2(int boss, int end) {
    return {{at(boss, {C::RESTART_BOSS}), at(27, {C::OPEN_DOOR_ANIM}), at(42, {C::CHANGE_INDEXES}),
             at(50, {C::CLOSE_DOOR_ANIM}), endAt(end, {C::VIRAR_PARA_ESTAGIARIO})}};
}

// Frame 47 announces the end without a hold, so the script itself does not stop the clip there.
ClipScript answerAndHangUp(int hide) {
    return {{holdFirst(), at(hide, {C::HIDE_PHONE}), at(42, {C::SHOW_PHONE}),
             at(47, {C::END_ANIMATION_ITEM_QUEUE})}};
}

ClipScript heldPose(int end) {
    return {{holdFirst(), endAt(end)}};
}

/// A walking colleague of level 3. Two announcements on one frame keep the given order.
ClipScript walkToBoss(std::vector<FrameAction> middle, int end) {
    ClipScript script{{at(34, {C::BOSS_CALL})}};
    for (FrameAction& action : middle) {
        bool merged = false;
        for (FrameAction& existing : script.actions) {
            if (existing.frame != action.frame) continue;
            // Actions on one frame become a single entry with the later names appended: for
            // npc_indo_750 frame 160 announces the door closing, then FORWARD_INTERN_BOSS, while
            // npc_indo_687 lists them the other way round on frame 194. Only announcements are
            // merged; a hold or hidden children on the second action would be lost.
            existing.announce.insert(existing.announce.end(), action.announce.begin(),
                                     action.announce.end());
            merged = true;
        }
        if (!merged) script.actions.push_back(std::move(action));
    }
    // The end is added without merging, so its frame should differ from those before it, as 160,
    // 210, 130 and 183 do.
    script.actions.push_back(endAt(end));
    return script;
}

std::map<std::string, ClipScript> makeScripts() {
    std::map<std::string, ClipScript> s;
    s["playerDoorF_254"] = doorLvl1(9, 43, 114, 125, 141, 161);
    s["playerDoorM_197"] = doorLvl1(19, 61, 132, 143, 168, 178);
    s["doorF_517"] = doorWalkLvl2(3, 71);
    s["doorM_429"] = doorWalkLvl2(4, 72);
    s["atendendo_desligando_420"] = answerAndHangUp(17);
    s["atendendo_desligando_538"] = answerAndHangUp(16);
    s["playerEmailF_253"] = heldPose(18);
    s["playerEmailF_392"] = heldPose(19);
    s["playerEmailF_626"] = heldPose(20);
    // These two phone poses announce HIDE_PHONE on the frame where they wait, so holdFirst(),
    // which announces nothing, does not fit them.
    s["playerPhoneF_245"] = {{{1, {C::HIDE_PHONE}, true, {}}, endAt(23)}};
    s["playerPhoneM_186"] = {{{1, {C::HIDE_PHONE}, true, {}}, endAt(44)}};
    s["playerPhoneF_498"] = {{holdFirst(), at(16, {C::HIDE_PHONE}), endAt(33)}};
    s["playerPhoneF_600"] = {{holdFirst(), at(6, {C::HIDE_PHONE}), endAt(31)}};
    s["playerManagerM_217"] = {{holdFirst(), at(10, {C::FORWARD_CHAIR}),
                                at(67, {C::MANAGER_ANIM_MESAS}),
                                at(105, {C::MANAGER_ANIM_MESA_GERENTE}), endAt(113)}};
    s["player_471"] = heldPose(113);
    // Level 3's hang-up puts the handset back on the desk phone on frame 13.
    s["desligandoF_L3"] = {{holdFirst(), at(13, {C::SHOW_PHONE}), {24, {}, true, {}}}};
    // A pose that nobody listens to: it waits on frame 1 and holds on its last.
    s["playerManagerF_L2"] = {{holdFirst(), {40, {}, true, {}}}};
    // Neither animation holds in its script: Estagiaria stops both when she is built and rewinds
    // the current one when this event arrives.
    s["estagiaria_teclando_463"] = {{at(19, {C::END_ANIMATION_ITEM_QUEUE})}};
    s["estagiaria_atendendo_447"] = {{at(79, {C::END_ANIMATION_ITEM_QUEUE})}};
    const std::string table = C::FORWARD_INTERN_TABLE, open = C::OPEN_DOOR_ANIM,
                      boss = C::FORWARD_INTERN_BOSS, close = C::CLOSE_DOOR_ANIM;
    s["npc_indo_643"] =
        walkToBoss({at(78, {table}), at(125, {open}), at(137, {close}), at(139, {boss})}, 160);
    s["npc_indo_687"] =
        walkToBoss({at(71, {table}), at(184, {open}), at(194, {boss}), at(194, {close})}, 210);
    s["npc_indo_712"] =
        walkToBoss({at(57, {table}), at(104, {open}), at(115, {boss}), at(118, {close})}, 130);
    s["npc_indo_750"] =
        walkToBoss({at(65, {table}), at(141, {open}), at(160, {close}), at(160, {boss})}, 183);
    // The two parts of the boss's door of levels 1-2 hold on their last picture.
    s["porta_abrindo_148"] = {{{10, {}, true, {}}}};
    s["porta_fechando_149"] = {{{10, {}, true, {}}}};
    // The level-3 door holds closed on frame 1 and open on frame 10.
    s["c1_triger_porta_chefe_781"] = {{{1, {}, true, {}}, {10, {}, true, {}}}};
    return s;
}

} // namespace

const std::map<std::string, ClipScript>& OfficeClipScripts::byClass() {
    static const std::map<std::string, ClipScript> scripts = makeScripts();
    return scripts;
}

// Each target must be a class name in byClass(), since registration looks it up with at().
const std::map<std::string, std::string>& OfficeClipScripts::symbolAliases() {
    // The male drawing of poses both sexes share, and the female one of the manager pose.
    static const std::map<std::string, std::string> aliases = {
        {"playerEmailM_253", "playerEmailF_253"}, {"playerEmailM_392", "playerEmailF_392"},
        {"playerEmailM_626", "playerEmailF_626"}, {"playerPhoneM_498", "playerPhoneF_498"},
        {"playerPhoneM_600", "playerPhoneF_600"}, {"playerManagerF_217", "playerManagerM_217"},
        {"player_471_M", "player_471"},           {"playerManagerM_L2", "playerManagerF_L2"},
        {"desligandoM_L3", "desligandoF_L3"}};
    return aliases;
}

const ClipScript* OfficeClipScripts::scriptOfSymbol(const std::string& symbol) {
    auto alias = symbolAliases().find(symbol);
    // A symbol that is no alias is taken as a class name itself: playerEmailM_253 leads to the
    // script of playerEmailF_253, which finds its own directly.
    const std::string& name = alias == symbolAliases().end() ? symbol : alias->second;
    auto it = byClass().find(name);
    return it == byClass().end() ? nullptr : &it->second;
}

} // namespace tribolan
